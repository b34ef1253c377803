// The topic commands when the instance is slow, gone or unhealthy, and the
// colouring of the in-sync lists, run as the host runs them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/lm_support.h"

namespace lumora::testing {
namespace {

using ::testing::HasSubstr;

size_t Count(const std::string& text, const std::string& piece) {
  size_t n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

class TopicFaultsE2E : public SandboxSuite {
 protected:
  static void SetUpTestSuite() { StartShared({"--seed", "empty"}); }

  // A public login against the sandbox with `host` keys changed.
  RunResult Run(const std::vector<std::string>& args, const nlohmann::json& host = nlohmann::json::object(),
                const std::string& endpoint = "") {
    TempHome home;
    LogInPublic(home, Sandbox());
    if (endpoint.empty()) {
      StoreSandboxEndpoints(home, Sandbox());
    } else {
      home.StoreEndpoints(endpoint);
    }
    nlohmann::json config = home.ReadHostConfig();
    config.update(host);
    WriteJsonFile(home.HostConfigPath(), config);
    return RunLumora(args, home.Env());
  }
};

TEST_F(TopicFaultsE2E, TransportFailuresAreReportedOnce) {
  struct Case {
    std::string title;
    FaultSpec fault;  // none when the path is empty
    nlohmann::json host;
    std::string endpoint;
  };
  const Case cases[] = {
      {"a stalled request meets the host's time-out",
       {.path = "/admin/topics", .status = 200, .body = "[]", .stall_ms = 4000}, {{"HTTPTimeout", 1}}, ""},
      // Nothing listens on the discard port of the loopback interface.
      {"a refused connection", {}, nlohmann::json::object(), "http://127.0.0.1:9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    Sandbox().Reset("empty", 3);
    if (!c.fault.path.empty()) Sandbox().Fault(c.fault);
    RunResult r = Run({"topics"}, c.host, c.endpoint);
    EXPECT_EQ(r.stdout_text, "");
    EXPECT_THAT(r.stderr_text, ::testing::StartsWith("FAILED\nLumora API request failed:\n"));
    EXPECT_EQ(Count(r.stderr_text, "FAILED"), 1u);
    EXPECT_EQ(Count(r.stderr_text, "Lumora API request failed"), 1u);
    EXPECT_EQ(r.exit_status, 1);
  }
}

// The demo seed's "payments" (min.insync.replicas 2, three replicas per
// partition) has one partition down to one in-sync replica and one down
// to two; the other four are fully in sync.
TEST_F(TopicFaultsE2E, InSyncListsAreColouredByHowFarTheyFallBehind) {
  Sandbox().Reset("demo");
  RunResult r = Run({"topic", "payments"}, {{"ColorEnabled", "true"}});
  EXPECT_EQ(Count(r.stdout_text, "\x1b[32;1m["), 4u);  // all in sync: green
  EXPECT_EQ(Count(r.stdout_text, "\x1b[33;1m["), 1u);  // short, at the minimum: yellow
  EXPECT_EQ(Count(r.stdout_text, "\x1b[31;1m["), 1u);  // below the minimum: red
  EXPECT_EQ(r.stderr_text, "");
  EXPECT_EQ(r.exit_status, 0);
}

TEST_F(TopicFaultsE2E, TooManyArgumentsShowTheListingsHelp) {
  RunResult r = Run({"topics", "extra"});
  // The help explains the failure: both are on standard error.
  EXPECT_THAT(r.stderr_text, ::testing::StartsWith("FAILED\nIncorrect usage.\n\nNAME:\n  topics - "));
  EXPECT_THAT(r.stderr_text, HasSubstr("--filter"));
  EXPECT_EQ(r.stdout_text, "");
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_TRUE(Sandbox().Journal().empty());
}

}  // namespace
}  // namespace lumora::testing
