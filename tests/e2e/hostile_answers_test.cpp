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

// Whatever the other values of a traced answer hold, the password under its
// key is masked.
TEST_F(HostileAnswersE2E, TracedPasswordsStayHiddenWhateverTheOtherValuesHold) {
  const std::string bodies[] = {
      "{\n  \"name\": \"orders\",\n  \"docs\": \"https://h.example/doc?token=abc\",\n  \"password\": \"hunter2-SECRET-1\"\n}",
      R"({"name":"orders","tags":["k",":"],"password":"hunter2-SECRET-2"})",
      R"({"name":"orders","password":"MyPa55-secret=rest"})",
  };
  TempHome home;
  LogIn(home);
  EnvVars env = home.Env();
  env["NVCLOUD_TRACE"] = "true";
  for (const std::string& body : bodies) {
    SCOPED_TRACE(body);
    Sandbox().Fault({.path = "/admin/topics/orders", .status = 200, .body = body});
    const RunResult r = Run({"topic", "orders"}, env);
    EXPECT_EQ(r.exit_status, 0) << r.stderr_text;
    EXPECT_THAT(r.stderr_text, HasSubstr("[PRIVATE DATA HIDDEN]"));
    for (const char* secret : {"hunter2", "SECRET", "MyPa55"}) {
      EXPECT_EQ(r.stderr_text.find(secret), std::string::npos) << secret << " in:\n" << r.stderr_text;
    }
  }
}

// Control sequences in a server's message or data are shown, not obeyed:
// no window title set, no screen cleared, no text hidden. --json output
// stays the server's text.
TEST_F(HostileAnswersE2E, ControlSequencesFromTheServerAreShownEscaped) {
  TempHome home;
  LogIn(home);
  Sandbox().Fault({.path = "/admin/topics/orders", .status = 400,
                   .body = R"({"error_code":40002,"message":"bad \u001b]0;pwned\u0007 \u001b[2J"})"});
  const RunResult refused = Run({"topic", "orders"}, home.Env());
  EXPECT_EQ(refused.stdout_text, "");
  EXPECT_THAT(refused.stderr_text, HasSubstr(R"(bad \x1b]0;pwned\x07 \x1b[2J)"));
  EXPECT_EQ(refused.stderr_text.find('\x1b'), std::string::npos) << refused.stderr_text;
  EXPECT_EQ(refused.exit_status, 1);

  const std::string listing = R"(["a\u001b[8mhidden","nul\u0000\u009b"])";
  Sandbox().Fault({.path = "/admin/topics", .method = "GET", .status = 200, .body = listing, .count = 2});
  const RunResult listed = Run({"topics"}, home.Env());
  EXPECT_EQ(listed.exit_status, 0) << listed.stderr_text;
  EXPECT_THAT(listed.stdout_text, HasSubstr(R"(a\x1b[8mhidden)"));
  EXPECT_THAT(listed.stdout_text, HasSubstr(R"(nul\x00\u009b)"));
  EXPECT_EQ(listed.stdout_text.find('\x1b'), std::string::npos) << listed.stdout_text;
  const RunResult json = Run({"topics", "--json"}, home.Env());
  EXPECT_EQ(json.exit_status, 0) << json.stderr_text;
  EXPECT_EQ(json.stdout_text.find(R"(\x1b)"), std::string::npos) << json.stdout_text;
}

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

// A write answered with a redirect that would turn it into a read is a
// failure naming the status and the Location, and nothing else is sent;
// 307 and 308 resend the write whole.
TEST_F(HostileAnswersE2E, WriteRedirectedToAReadFailsInsteadOfReportingSuccess) {
  struct Case {
    std::vector<std::string> args;
    std::string method, path;
    int status;
  };
  const Case cases[] = {
      {{"topic-create", "newtopic"}, "POST", "/admin/topics", 301},
      {{"topic-create", "newtopic"}, "POST", "/admin/topics", 302},
      {{"topic-create", "newtopic"}, "POST", "/admin/topics", 303},
      {{"topic-partitions-set", "orders", "-p", "2"}, "PATCH", "/admin/topics/orders", 301},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + std::to_string(c.status));
    Sandbox().Reset("empty");
    TempHome home;
    LogIn(home);
    const std::string location = Sandbox().BaseUrl() + c.path;
    Sandbox().Fault({.path = c.path, .method = c.method, .status = c.status, .body = "",
                     .headers = {{"Location", location}}});
    const RunResult r = Run(c.args, home.Env());
    EXPECT_EQ(r.stdout_text, "");
    EXPECT_THAT(r.stderr_text, StartsWith("FAILED\n"));
    EXPECT_THAT(r.stderr_text, HasSubstr(std::to_string(c.status) + " "));
    EXPECT_THAT(r.stderr_text, HasSubstr("Location " + location));
    EXPECT_EQ(r.exit_status, 1);
    const nlohmann::json journal = Sandbox().Journal();
    ASSERT_EQ(journal.size(), 1u) << journal.dump();
    EXPECT_EQ(journal[0].value("method", ""), c.method);
  }

  for (int status : {307, 308}) {
    SCOPED_TRACE(status);
    Sandbox().Reset("empty");
    TempHome home;
    LogIn(home);
    Sandbox().Fault({.path = "/admin/topics", .method = "POST", .status = status, .body = "",
                     .headers = {{"Location", Sandbox().BaseUrl() + "/admin/topics"}}});
    const RunResult r = Run({"topic-create", "newtopic"}, home.Env());
    EXPECT_EQ(r.stdout_text, "Created topic newtopic\nOK\n");
    EXPECT_EQ(r.exit_status, 0) << r.stderr_text;
    const nlohmann::json journal = Sandbox().Journal();
    ASSERT_EQ(journal.size(), 2u) << journal.dump();
    EXPECT_EQ(journal[1].value("method", ""), "POST");
    EXPECT_EQ(journal[1].value("body", ""), journal[0].value("body", ""));
  }
}

// An answer far larger than any admin answer is refused without holding it;
// a large one within the bound is traced only in part.
TEST_F(HostileAnswersE2E, OversizedAnswerIsRefusedInBoundedMemory) {
  TempHome home;
  LogIn(home);
  Sandbox().Fault({.path = "/admin/topics/orders", .status = 200, .body = R"({"name":"orders"})",
                   .pad_bytes = 48LL << 20});
  // The sanitizers' shadow memory and quarantine of freed blocks add to any
  // resident set; the normal build holds the tight bound.
#if defined(__SANITIZE_ADDRESS__)
  const long cap_mb = 640;
#else
  const long cap_mb = 200;
#endif
  const RunResult big = RunLumoraBounded({"topic", "orders"}, home.Env(), 60, cap_mb * 1024);
  EXPECT_FALSE(big.over_memory) << "resident set passed " << cap_mb << " MB";
  EXPECT_EQ(big.stdout_text, "");
  EXPECT_THAT(big.stderr_text, StartsWith("FAILED\n"));
  EXPECT_THAT(big.stderr_text, HasSubstr("the answer is larger than 32 MiB"));
  EXPECT_EQ(big.exit_status, 1);
}

TEST_F(HostileAnswersE2E, LargeAnswerIsTracedInPart) {
  TempHome home;
  LogIn(home);
  Sandbox().Fault({.path = "/admin/topics/orders", .status = 200, .body = R"({"name":"orders","password":"pw-SECRET")",
                   .pad_bytes = 1 << 20});
  EnvVars env = home.Env();
  env["NVCLOUD_TRACE"] = "true";
  const RunResult traced = Run({"topic", "orders", "--json"}, env);
  EXPECT_LT(traced.stderr_text.size(), size_t{200} << 10);
  EXPECT_THAT(traced.stderr_text, HasSubstr(" MORE BYTES NOT SHOWN]")) << traced.stderr_text.substr(0, 3000);
  EXPECT_EQ(traced.stderr_text.find("SECRET"), std::string::npos);
}

}  // namespace
}  // namespace lumora::testing
