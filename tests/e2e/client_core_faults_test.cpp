// The client core where a literal reading goes wrong, run as the host runs
// the plugin: refusals that decode but carry no error keys, token answers
// that would wipe a login, token expiry times at the edge of int64, secrets
// in traced answers, and a host locale without a catalogue.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/lm_support.h"

namespace lumora::testing {
namespace {

using ::testing::HasSubstr;

const std::string kFailed = "FAILED\n";
const std::string kNotLoggedIn = "FAILED\nNot logged in. Run 'nvcloud login' to log in.\n\n";

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Base64Url(const std::string& bytes) {
  static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string out;
  unsigned value = 0;
  int bits = 0;
  for (unsigned char c : bytes) {
    value = (value << 8) | c;
    bits += 8;
    while (bits >= 6) out += alphabet[(value >> (bits -= 6)) & 63];
  }
  if (bits > 0) out += alphabet[(value << (6 - bits)) & 63];
  return out;
}

size_t CallsTo(const nlohmann::json& journal, const std::string& path) {
  size_t n = 0;
  for (const auto& e : journal) n += e.value("path", "") == path ? 1 : 0;
  return n;
}

class ClientCoreE2E : public SandboxSuite {
 protected:
  static void SetUpTestSuite() { StartShared({"--seed", "empty"}); }
};

TEST_F(ClientCoreE2E, RefusalWithoutErrorKeysIsReportedWithStatusAndBody) {
  struct Case {
    std::vector<std::string> args;
    FaultSpec fault;
  };
  const Case cases[] = {
      {{"topic-delete", "orders", "--force"},
       {.path = "/admin/topics/orders", .method = "DELETE", .status = 503, .body = R"({"error":"unavailable"})"}},
      {{"topics"}, {.path = "/admin/topics", .status = 403, .body = "{}"}},
      {{"topic", "orders"}, {.path = "/admin/topics/orders", .status = 500, .body = R"({"detail":"disk full"})"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    Sandbox().Reset("empty");
    Sandbox().Fault(c.fault);
    TempHome home;
    LogInPublic(home, Sandbox());
    StoreSandboxEndpoints(home, Sandbox());
    const RunResult r = RunLumora(c.args, home.Env());
    EXPECT_EQ(r.stdout_text, "");
    EXPECT_EQ(r.stderr_text, kFailed + "Lumora API request failed:\nError response from server. Status code: " +
                                 std::to_string(c.fault.status) + "; message: " + c.fault.body + "\n\n");
    EXPECT_EQ(r.exit_status, 1);
  }
}

// Whatever the token service answers, a refresh either stores a whole new
// pair or stores nothing: the user's refresh token must survive a proxy
// that answers 200 with an empty object.
TEST_F(ClientCoreE2E, FailedRefreshLeavesTheLoginAlone) {
  const FaultSpec answers[] = {
      {.path = "/identity/token", .status = 200, .body = "{}"},
      {.path = "/identity/token", .status = 200, .body = R"({"access_token":"a.b.c","token_type":"Bearer"})"},
      {.path = "/identity/token", .status = 200, .body = R"({"refresh_token":"r1","token_type":"Bearer"})"},
      {.path = "/identity/token", .status = 503, .body = R"({"status":"down"})"},
      {.path = "/identity/token", .status = 502, .body = "bad gateway", .content_type = "text/plain"},
  };
  for (const FaultSpec& answer : answers) {
    SCOPED_TRACE(std::to_string(answer.status) + " " + answer.body);
    Sandbox().Reset("empty");
    TempHome home;
    LogInPublic(home, Sandbox(), -60);
    StoreSandboxEndpoints(home, Sandbox());
    const std::string before = Slurp(home.HostConfigPath());
    Sandbox().Fault(answer);
    const RunResult r = RunLumora({"topics"}, home.Env());
    EXPECT_EQ(r.stdout_text, "");
    EXPECT_EQ(r.stderr_text, kNotLoggedIn);
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(Slurp(home.HostConfigPath()), before);
  }
}

// A token whose "exp" is the smallest int64 has long expired; computed as
// exp minus now it would wrap round to the far future and never refresh.
TEST_F(ClientCoreE2E, TokenFromTheStartOfTimeIsRefreshed) {
  const IssuedToken issued = Sandbox().IssueToken(3600);
  const std::string token = Base64Url(R"({"alg":"none"})") + "." +
                            Base64Url(R"({"iam_id":"u","exp":-9223372036854775808})") + ".sig";
  TempHome home;
  HostConfig host;
  host.iam_token = "Bearer " + token;
  host.iam_refresh_token = issued.refresh_token;
  host.iam_endpoint = Sandbox().BaseUrl();
  home.WriteHostConfig(host);
  StoreSandboxEndpoints(home, Sandbox());
  Sandbox().ClearJournal();
  const RunResult r = RunLumora({"topics"}, home.Env());
  EXPECT_EQ(r.exit_status, 0) << r.stderr_text;
  EXPECT_EQ(CallsTo(Sandbox().Journal(), "/identity/token"), 1u);
  EXPECT_NE(home.ReadHostConfig().value("IAMToken", ""), host.iam_token);
}

// Secrets in an answer's body and headers, traced to standard error and to
// a file: masked whole, with the token's type and lifetime still readable.
TEST_F(ClientCoreE2E, TracedAnswersKeepTheirSecrets) {
  const nlohmann::json fault = {
      {"path", "/admin/topics"},
      {"status", 200},
      {"body", R"([{"name":"orders","api_key" : "geoSECRET,1","tls_key":"-----BEGIN KEY-----\nMI,tlsSECRET",)"
               R"("password":"pw\"SECRET","access_token":"atSECRET","token_type":"Bearer","expires_in":3600}])"},
      {"headers", {{"Truststore-Password", "trustSECRET"}, {"X-Api-Key", "hdrSECRET"}}},
  };
  TempHome home;
  const IssuedToken login = LogInPublic(home, Sandbox());
  StoreSandboxEndpoints(home, Sandbox());
  const std::string file = home.Dir() + "/trace.log";
  for (const std::string& trace : {std::string("true"), file}) {
    SCOPED_TRACE(trace);
    ASSERT_EQ(Sandbox().Call("POST", "/_sandbox/faults", fault.dump()).status, 200);
    EnvVars env = home.Env();
    env["NVCLOUD_TRACE"] = trace;
    const RunResult r = RunLumora({"topics", "--json"}, env);
    EXPECT_EQ(r.exit_status, 0) << r.stderr_text;
    const std::string traced = trace == "true" ? r.stderr_text : Slurp(file);
    EXPECT_THAT(traced, HasSubstr("Truststore-Password: [PRIVATE DATA HIDDEN]"));
    EXPECT_THAT(traced, HasSubstr(R"("token_type":"Bearer","expires_in":3600)"));
    for (const std::string& secret : {std::string("SECRET"), login.access_token, login.refresh_token}) {
      EXPECT_EQ(traced.find(secret), std::string::npos) << secret << " in:\n" << traced;
    }
  }
}

// A host locale we have no catalogue for no longer ends every run: the
// metadata answer and commands fall back to the system's locale.
TEST_F(ClientCoreE2E, HostLocaleWithoutACatalogueFallsBackToTheSystemLocale) {
  // The CLI name in the text is the dispatcher's business; the language is ours.
  const auto english = ::testing::AllOf(
      ::testing::StartsWith(kFailed + "Lumora plugin is not initialized with API URL. Run '"),
      ::testing::EndsWith(" lm init' to initialize configuration settings.\n\n"));
  for (const std::string locale : {"pl_PL", "en-US"}) {
    SCOPED_TRACE(locale);
    TempHome home;
    HostConfig host;
    host.locale = locale;
    host.iam_token = Sandbox().IssueToken().Bearer();
    home.WriteHostConfig(host);

    const RunResult metadata = RunLumora({"SendMetadata"}, home.Env());
    EXPECT_EQ(metadata.exit_status, 0) << metadata.stderr_text;
    const nlohmann::json answer = nlohmann::json::parse(metadata.stdout_text, nullptr, false);
    ASSERT_TRUE(answer.is_object()) << metadata.stdout_text.substr(0, 200);
    EXPECT_EQ(answer.value("Name", ""), "lumora");
    EXPECT_EQ(answer["Namespaces"][0].value("Description", ""), "Manage Norvane Lumora");

    const RunResult plain = RunLumora({"topics"}, home.Env());
    EXPECT_THAT(plain.stderr_text, english);
    EXPECT_EQ(plain.exit_status, 1);

    EnvVars german = home.Env();
    german["LANG"] = "de_DE.UTF-8";
    const RunResult detected = RunLumora({"topics"}, german);
    EXPECT_THAT(detected.stderr_text, ::testing::Not(english));
    EXPECT_THAT(detected.stderr_text, HasSubstr(" lm init'"));
    EXPECT_EQ(detected.exit_status, 1);
  }
}

}  // namespace
}  // namespace lumora::testing
