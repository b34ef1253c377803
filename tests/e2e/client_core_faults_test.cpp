// The client core where a literal reading goes wrong, run as the host runs
// the plugin: refusals that decode but carry no error keys, token answers
// that would wipe a login, token expiry times at the edge of int64, secrets
// in traced answers, and a host locale without a catalogue.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/lm_support.h"

namespace lumora::testing {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;

const std::string kNotLoggedIn = "FAILED\nNot logged in. Run 'nvcloud login' to log in.\n\n";
const std::string kHostConfig = ".nvcloud/config.json";
const std::string kStore = ".nvcloud/plugins/lumora/config.json";
const std::string kRefresh =
    "POST /identity/token grant_type=refresh_token&refresh_token={refresh}&response_type=cloud_iam";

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

class ClientCoreE2E : public CaseSuite {};

// A refusal whose body decodes but names no error is reported with its
// status and its body as they came.
E2ECase Refused(std::vector<std::string> args, const FaultSpec& fault, std::vector<std::string> requests) {
  return {.title = args[0], .args = std::move(args), .setup = Faulted(fault),
          .err = kFailed + "Lumora API request failed:\nError response from server. Status code: " +
                 std::to_string(fault.status) + "; message: " + fault.body + "\n\n",
          .status = 1, .requests = std::move(requests)};
}

TEST_F(ClientCoreE2E, RefusalWithoutErrorKeysIsReportedWithStatusAndBody) {
  const E2ECase cases[] = {
      Refused({"topic-delete", "orders", "--force"},
              {.path = "/admin/topics/orders", .method = "DELETE", .status = 503, .body = R"({"error":"unavailable"})"},
              {"DELETE /admin/topics/orders"}),
      Refused({"topics"}, {.path = "/admin/topics", .status = 403, .body = "{}"}, {"GET /admin/topics?mode=cli&page=1"}),
      Refused({"topic", "orders"}, {.path = "/admin/topics/orders", .status = 500, .body = R"({"detail":"disk full"})"},
              {"GET /admin/topics/orders?mode=cli"}),
  };
  for (const E2ECase& c : cases) Check(c);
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
    Check({.title = std::to_string(answer.status) + " " + answer.body, .args = {"topics"},
           .setup = Faulted(answer), .err = kNotLoggedIn, .status = 1, .requests = {kRefresh},
           .token_lifetime = -60, .files_kept = {kHostConfig}});
  }
}

// A token whose "exp" is the smallest int64 has long expired; computed as
// exp minus now it would wrap round to the far future and never refresh.
TEST_F(ClientCoreE2E, TokenFromTheStartOfTimeIsRefreshed) {
  const std::string token = Base64Url(R"({"alg":"none"})") + "." +
                            Base64Url(R"({"iam_id":"u","exp":-9223372036854775808})") + ".sig";
  Check({.title = "exp at the smallest int64", .args = {"topics"}, .out = "OK\nNo topics found.\n", .requests = {"POST /identity/token grant_type=refresh_token&refresh_token={refresh}&response_type=cloud_iam", "GET /admin/topics?mode=cli&page=1"},
         .host = {{"IAMToken", "Bearer " + token}},
         .files_after = {{kHostConfig, ::testing::Optional(Not(HasSubstr(token)))}}});
}

// Secrets in an answer's body and headers, traced to standard error and to
// a file: masked whole, with the token's type and lifetime still readable.
TEST_F(ClientCoreE2E, TracedAnswersKeepTheirSecrets) {
  const FaultSpec answer = {
      .path = "/admin/topics", .status = 200,
      .body = R"([{"name":"orders","api_key" : "geoSECRET,1","tls_key":"-----BEGIN KEY-----\nMI,tlsSECRET",)"
              R"("password":"pw\"SECRET","access_token":"atSECRET","token_type":"Bearer","expires_in":3600}])",
      .headers = {{"Truststore-Password", "trustSECRET"}, {"X-Api-Key", "hdrSECRET"}}};
  // The login's own tokens read as "{token}" and "{refresh}" here.
  const ::testing::Matcher<const std::string&> masked =
      AllOf(HasSubstr("Truststore-Password: [PRIVATE DATA HIDDEN]"),
            HasSubstr(R"("token_type":"Bearer","expires_in":3600)"), Not(HasSubstr("SECRET")),
            Not(HasSubstr("{token}")), Not(HasSubstr("{refresh}")));
  const std::string listed =
      R"([{"name":"orders","api_key" : "geoSECRET,1","tls_key":"-----BEGIN KEY-----\nMI,tlsSECRET",)"
      R"("password":"pw\"SECRET","access_token":"atSECRET","token_type":"Bearer","expires_in":3600}])"
      "\n";
  const E2ECase cases[] = {
      {.title = "traced to standard error", .args = {"topics", "--json"}, .setup = Faulted(answer), .out = "[{\"name\":\"orders\",\"api_key\" : \"geoSECRET,1\",\"tls_key\":\"-----BEGIN KEY-----\\nMI,tlsSECRET\",\"password\":\"pw\\\"SECRET\",\"access_token\":\"atSECRET\",\"token_type\":\"Bearer\",\"expires_in\":3600}]\n",
       .requests = {"GET /admin/topics?mode=cli&page=1&per_page=1000"}, .err_matches = masked, .env = {{"NVCLOUD_TRACE", "true"}}},
      {.title = "traced to a file", .args = {"topics", "--json"}, .setup = Faulted(answer), .out = "[{\"name\":\"orders\",\"api_key\" : \"geoSECRET,1\",\"tls_key\":\"-----BEGIN KEY-----\\nMI,tlsSECRET\",\"password\":\"pw\\\"SECRET\",\"access_token\":\"atSECRET\",\"token_type\":\"Bearer\",\"expires_in\":3600}]\n",
       .requests = {"GET /admin/topics?mode=cli&page=1&per_page=1000"}, .env = {{"NVCLOUD_TRACE", "{home}/trace.log"}},
       .files_after = {{"trace.log", ::testing::Optional(masked)}}},
  };
  for (const E2ECase& c : cases) Check(c);
}

std::string Golden(const std::string& name) {
  std::ifstream in(SourceDir() + "/tests/e2e/golden/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A host locale we have no catalogue for no longer ends every run: the
// metadata answer and commands fall back to the system's locale.
TEST_F(ClientCoreE2E, HostLocaleWithoutACatalogueFallsBackToTheSystemLocale) {
  std::vector<E2ECase> cases;
  for (const std::string locale : {"pl_PL", "en-US"}) {
    const nlohmann::json host = {{"Locale", locale}};
    const std::map<std::string, std::string> never_initialised = {{kStore, kUnset}};
    cases.push_back({.title = locale + ": the metadata answer", .args = {"SendMetadata"},
                     .out = Golden("metadata_nvcloud.json"), .files = never_initialised, .host = host});
    cases.push_back({.title = locale + ": a command", .args = {"topics"},
                     .err = "FAILED\nLumora plugin is not initialized with API URL. Run 'orbctl lm init' to initialize "
                            "configuration settings.\n\n",
                     .status = 1, .files = never_initialised, .host = host});
    cases.push_back({.title = locale + ": a command where the system speaks German", .args = {"topics"},
                     .err = "FAILED\nDas Lumora-Plug-in ist nicht mit einer API-URL initialisiert. Führen Sie "
                            "'orbctl lm init' aus, um die Konfigurationseinstellungen zu initialisieren.\n\n",
                     .status = 1, .files = never_initialised, .host = host,
                     .env = {{"LANG", "de_DE.UTF-8"}}});
  }
  for (const E2ECase& c : cases) Check(c);
}

}  // namespace
}  // namespace lumora::testing
