// Answers no sound service gives, run as the host runs the plugin: every one
// ends in a clear failure, in bounded time and memory, with nothing of the
// answer reaching the terminal or the trace that should not.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

#include "support/lm_support.h"

// Faults name only the fields they set.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace lumora::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

const std::string kNotLoggedIn = "FAILED\nNot logged in. Run 'nvcloud login' to log in.\n\n";
// Far above what the plugin needs for any of these runs, also under the
// sanitizers, and far below what the faults used to take.
constexpr long kMemoryCapKb = 600 * 1024;

class HostileAnswersE2E : public SandboxSuite {
 protected:
  static void SetUpTestSuite() { StartShared({"--seed", "empty"}); }

  // A public login against the sandbox (its access token expired when
  // `lifetime` is negative) with `host` keys changed.
  void LogIn(TempHome& home, long long lifetime = 3600, const nlohmann::json& host = nlohmann::json::object()) {
    LogInPublic(home, Sandbox(), lifetime);
    StoreSandboxEndpoints(home, Sandbox());
    nlohmann::json config = home.ReadHostConfig();
    config.update(host);
    WriteJsonFile(home.HostConfigPath(), config);
  }

  RunResult Run(const std::vector<std::string>& args, const EnvVars& env, int timeout_seconds = 30) {
    RunResult r = RunLumoraBounded(args, env, timeout_seconds, kMemoryCapKb);
    EXPECT_FALSE(r.over_memory) << "resident set passed " << kMemoryCapKb << " kB";
    return r;
  }
};

// A token answer the YAML reader used to read as endless empty documents.
TEST_F(HostileAnswersE2E, StrayFlowEntryFromTheTokenServiceFailsInBoundedMemory) {
  for (const std::string body : {",0", ",", ",\n,\n"}) {
    SCOPED_TRACE(body);
    Sandbox().Reset("empty");
    TempHome home;
    LogIn(home, -60);
    Sandbox().Fault({.path = "/identity/token", .status = 200, .body = body, .content_type = "text/plain"});
    const RunResult r = Run({"topics"}, home.Env());
    EXPECT_EQ(r.stdout_text, "");
    EXPECT_EQ(r.stderr_text, kNotLoggedIn);
    EXPECT_EQ(r.exit_status, 1);
  }
}

// A number past the double's range is a decode failure like any other, not
// a library exception text on standard output.
TEST_F(HostileAnswersE2E, NumberOutOfRangeIsADecodeFailure) {
  for (const std::string body : {R"({"name":"orders","partition_count":1e400})",
                                 R"({"name":"orders","partition_count":-4E648})"}) {
    SCOPED_TRACE(body);
    Sandbox().Reset("empty");
    TempHome home;
    LogIn(home);
    Sandbox().Fault({.path = "/admin/topics/orders", .status = 200, .body = body});
    const RunResult r = Run({"topic", "orders"}, home.Env());
    EXPECT_EQ(r.stdout_text, "");
    EXPECT_THAT(r.stderr_text, StartsWith("FAILED\n"));
    EXPECT_THAT(r.stderr_text, HasSubstr("number overflow"));
    EXPECT_THAT(r.stderr_text, ::testing::Not(HasSubstr("json.exception")));
    EXPECT_EQ(r.exit_status, 1);
  }
}

// A token service that never answers: the refresh gives up after the host's
// HTTPTimeout like every other request, and the login stays as it was.
TEST_F(HostileAnswersE2E, SilentTokenServiceEndsAtTheHostsTimeOut) {
  TempHome home;
  LogIn(home, -60, {{"HTTPTimeout", 2}});
  const nlohmann::json before = home.ReadHostConfig();
  Sandbox().Fault({.path = "/identity/token", .status = 0, .stall_ms = 12000});
  const auto start = std::chrono::steady_clock::now();
  const RunResult r = Run({"topics"}, home.Env());
  const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, 8.0);
  EXPECT_EQ(r.stdout_text, "");
  EXPECT_EQ(r.stderr_text, kNotLoggedIn);
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(home.ReadHostConfig(), before);
}

}  // namespace
}  // namespace lumora::testing
