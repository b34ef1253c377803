// Answers that carry a secret where only their structure says so, run as
// the host runs the plugin with the HTTP trace on (NVCLOUD_TRACE) and with
// the diagnostic log on (--trace info): the secret reaches neither stream,
// and data that merely reads like a secret ("token=abc" as a name) is shown
// as it is.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/lm_support.h"

namespace lumora::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr const char* kMask = "[PRIVATE DATA HIDDEN]";

struct Leak {
  std::string title;
  FaultSpec answer;
  std::string secret;  // must show nowhere
  std::string shown;   // what each log shows in its place
};

// The listing's answer, status 200, as `type` with `body` and `headers`.
FaultSpec Listing(const std::string& type, const std::string& body,
                  std::map<std::string, std::string> headers = {}) {
  return {.path = "/strimzi/kafkauser", .method = "GET", .status = 200, .body = body, .content_type = type,
          .headers = std::move(headers)};
}

std::vector<Leak> Leaks() {
  return {
      {"YAML, the value on the line after its key",
       Listing("application/yaml", "- name: app\n  password:\n    hunter2-NEXT-LINE\n  user: u\n"), "hunter2-NEXT-LINE",
       std::string("  password:\n    ") + kMask + "\n  user: u"},
      {"YAML block scalar", Listing("application/yaml", "name: app\nsecret: |\n  hunter2-BLOCK\n  more\nuser: u\n"),
       "hunter2-BLOCK", std::string("secret: ") + kMask + "\nuser: u"},
      {"YAML list under a secret key",
       Listing("text/yaml", "name: app\ntokens:\n- hunter2-LIST-1\n- hunter2-LIST-2\nuser: u\n"), "hunter2-LIST",
       std::string("tokens:\n") + kMask + "\nuser: u"},
      {"form with a percent-encoded name",
       Listing("application/x-www-form-urlencoded", "name=app&api%5Fkey=hunter2-FORM&x=1"), "hunter2-FORM",
       std::string("name=app&api%5Fkey=") + kMask + "&x=1"},
      {"Location with a password in its userinfo",
       Listing("application/json", "[]", {{"Location", "https://app:hunter2-USERINFO@h.example/x?a=1"}}),
       "hunter2-USERINFO", std::string("https://app:") + kMask + "@h.example/x?a=1"},
      // "app:hunter2-BASIC" in base64.
      {"Basic credential in a JSON string",
       Listing("application/json", R"({"note":"Basic YXBwOmh1bnRlcjItQkFTSUM="})"), "YXBwOmh1bnRlcjItQkFTSUM",
       std::string(R"({"note":"Basic )") + kMask + R"("})"},
      {"WWW-Authenticate with a token parameter",
       Listing("application/json", "[]", {{"WWW-Authenticate", "Bearer token=hunter2-CHALLENGE"}}), "hunter2-CHALLENGE",
       std::string("Bearer token=") + kMask},
      {"a carriage return inside a form value",
       Listing("application/x-www-form-urlencoded", "name=app&password=hun\rter2-CR"), "ter2-CR",
       std::string("name=app&password=") + kMask},
  };
}

class TraceMaskingE2E : public CaseSuite {
 protected:
  // The listing run once with the HTTP trace on standard error and once with
  // the diagnostic log (on standard error).
  std::pair<RunResult, RunResult> Traced(const FaultSpec& answer) {
    auto& sb = Sandbox();
    sb.Reset("empty");
    sb.Settings({{"auth", "private"}});
    TempHome home;
    LogInPrivate(home, sb);
    StoreSandboxEndpoints(home, sb);
    EnvVars trace_env = home.Env();
    trace_env["NVCLOUD_TRACE"] = "true";
    sb.Fault(answer);
    RunResult trace = RunLumora({"kafka-users"}, trace_env, "");
    sb.Fault(answer);
    RunResult log = RunLumora({"kafka-users", "--trace", "info"}, home.Env(), "");
    return {trace, log};
  }
};

TEST_F(TraceMaskingE2E, SecretsKnownByTheirStructureAreMaskedInBothLogs) {
  for (const Leak& leak : Leaks()) {
    SCOPED_TRACE(leak.title);
    const auto [trace, log] = Traced(leak.answer);
    EXPECT_THAT(trace.stderr_text, HasSubstr("\nRESPONSE: ")) << "the trace ran";
    EXPECT_THAT(trace.stderr_text, HasSubstr(leak.shown));
    EXPECT_THAT(log.stderr_text, HasSubstr("Result 200:")) << "the log ran";
    EXPECT_THAT(log.stderr_text, HasSubstr(leak.shown));
    for (const RunResult* r : {&trace, &log}) {
      EXPECT_THAT(r->stdout_text + r->stderr_text, Not(HasSubstr(leak.secret)))
          << r->stdout_text << "\n---\n" << r->stderr_text;
    }
  }
}

// A name or a description that holds "token=" or "password" is data, and
// both logs show it as the user would see it; the URL beside it is masked as
// a URL.
TEST_F(TraceMaskingE2E, DataThatReadsLikeASecretIsShownAsItIs) {
  const std::string body =
      R"([{"name":"token=abc","authentication":"tls","authorization":"simple",)"
      R"("description":"set password=x to reset","docs":"https://h.example/d?access_token=hunter2-QUERY&page=2"}])";
  const auto [trace, log] = Traced(Listing("application/json", body));
  const std::string shown =
      R"([{"name":"token=abc","authentication":"tls","authorization":"simple",)"
      R"("description":"set password=x to reset","docs":"https://h.example/d?access_token=[PRIVATE DATA HIDDEN]&page=2"}])";
  EXPECT_EQ(trace.exit_status, 0) << trace.stderr_text;
  EXPECT_EQ(trace.stdout_text,
            "KafkaUser name   Authentication   Authorization   \ntoken=abc        tls              simple   \nOK\n");
  EXPECT_THAT(trace.stderr_text, HasSubstr("\r\n\r\n" + shown + "\n"));
  EXPECT_EQ(log.exit_status, 0) << log.stderr_text;
  EXPECT_EQ(log.stdout_text, trace.stdout_text);
  EXPECT_THAT(log.stderr_text, HasSubstr("Result 200:" + shown + "\n"));
  for (const RunResult* r : {&trace, &log}) EXPECT_THAT(r->stdout_text + r->stderr_text, Not(HasSubstr("hunter2")));
}

}  // namespace
}  // namespace lumora::testing
