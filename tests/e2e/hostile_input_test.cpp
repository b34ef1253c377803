// Hostile answers, files and command lines, round two: tokens that would
// add headers, ids that would climb out of their path or folder, inputs
// without end and decode errors that would quote a secret. Each run ends in
// a clear failure or does the sound thing, in bounded time and memory.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>

#include "support/lm_support.h"

namespace lumora::testing {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr long kMemoryCapKb = 600 * 1024;

// The requests as "METHOD path?query body", marked " [X-Injected]" when one
// carried the header a line break in a token would add.
std::vector<std::string> Marked(const nlohmann::json& journal) {
  std::vector<std::string> lines = JournalRequests(journal);
  for (size_t i = 0; i < lines.size(); ++i) {
    const nlohmann::json headers = journal[i].value("headers", nlohmann::json::object());
    for (const auto& header : headers.items()) {
      std::string lower = header.key();
      for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      if (lower == "x-injected") lines[i] += " [X-Injected]";
    }
  }
  return lines;
}

// Every run here is bounded in memory and shows which requests carried the
// injected header.
E2ECase Bounded(E2ECase c) {
  c.max_rss_kb = kMemoryCapKb;
  c.journal_lines = Marked;
  return c;
}

class HostileInputE2E : public CaseSuite {};

// A token with a line break would add a header to every request: an IAM
// refresh answer holding one is neither stored nor sent, and the private
// platform's access token, read from its CLI's files, makes the
// configuration unusable.
TEST_F(HostileInputE2E, TokensWithALineBreakAreNeitherStoredNorSent) {
  const std::string refreshed =
      R"({"access_token":"abc\r\nX-Injected: 1","refresh_token":"r2","token_type":"Bearer",)"
      R"("expires_in":3600,"expiration":4102444800})";
  const nlohmann::json orbctl_config = {{"access-token", "tok\r\nX-Injected: 1"}, {"SSLDisabled", true}};
  const E2ECase cases[] = {
      Bounded({.title = "a refreshed token", .args = {"topics"},
               .setup = Faulted({.path = "/identity/token", .status = 200, .body = refreshed}),
               .err = "FAILED\nNot logged in. Run 'nvcloud login' to log in.\n\n", .status = 1, .requests = {"POST /identity/token grant_type=refresh_token&refresh_token={refresh}&response_type=cloud_iam"},
               .token_lifetime = -60, .files_kept = {".nvcloud/config.json"}}),
      Bounded({.title = "the private platform's access token", .args = {"topics"}, .err = "FAILED\nThere was a problem loading the local Orvis Common Services configuration:\n"
                                                                                          "the access-token in {home}/.orbctl holds a control character\n\n",
                                                                                          .status = 1,
               .cli = kPrivateCLI, .files = {{".orbctl/config.json", orbctl_config.dump(2) + "\n"}}}),
  };
  for (const E2ECase& c : cases) Check(c);
}

// "." and ".." as an entity name stay one path segment instead of being
// folded into another resource. The sandbox journals the path decoded: the
// name arrived as one segment.
TEST_F(HostileInputE2E, DotEntityNamesStayOneSegment) {
  for (const std::string name : {"..", "."}) {
    Check(Bounded({.title = name,
                   .args = {"entity-config", "--client", name, "--config", "producer_byte_rate=1024"},
                   .out = "Entity configuration updated.\nOK\n",
                   .requests = {"PATCH /admin/entities/clients/" + name +
                                R"(/configs [{"name":"producer_byte_rate","value":"1024"}])"},
                   .cli = kPrivateCLI}));
  }
}

// A malformed answer is reported by position: the text it stopped in may be
// a secret the command never shows.
TEST_F(HostileInputE2E, DecodeErrorsDoNotQuoteTheAnswer) {
  Check(Bounded({.title = "a string cut short", .args = {"topic", "orders"},
                 .setup = Faulted({.path = "/admin/topics/orders", .status = 200,
                                   .body = R"({"name":"orders","password":"SEKRIT-1)"}),
                 .err = "FAILED\nLumora API request failed:\n"
                        "parse error at line 1, column 38: syntax error while parsing value - invalid string: missing "
                        "closing quote\n\n", .status = 1, .requests = {"GET /admin/topics/orders?mode=cli"}}));
}

// Inputs are files of bounded size or standard input: a device is not read
// without end.
TEST_F(HostileInputE2E, EndlessInputFilesAreRefused) {
  const nlohmann::json endpoints = {
      {"endpoints", {{"api-url", "{base}"}, {"schema-reg-url", "{base}"}, {"clientauth-url", "{base}/clientauth"}}}};
  const std::string schema_unread = "FAILED\nUnable to read schema in the supplied file:\n"
                                    "read /dev/zero: not a regular file\n\n";
  const E2ECase cases[] = {
      {.title = "schema-add", .args = {"schema-add", "--name", "s", "--file", "/dev/zero"}, .err = schema_unread},
      {.title = "schema-verify", .args = {"schema-verify", "--name", "s", "--file", "/dev/zero"}, .err = schema_unread},
      {.title = "sign-clientauth-csr",
       .args = {"sign-clientauth-csr", "--api-key", "k", "--in", "/dev/zero", "--out", "{home}/signed.pem"},
       .err = "FAILED\nUnable to read from input file /dev/zero. Error: read /dev/zero: not a regular file\n\n"},
  };
  for (E2ECase c : cases) {
    c.status = 1;
    c.cli = kPrivateCLI;
    c.store = endpoints;
    c.files_after = {{"signed.pem", Absent()}};
    Check(Bounded(c));
  }
}

// Traces show a server's control characters written visibly, as the normal
// output does, and a binary body as its size and type.
TEST_F(HostileInputE2E, TracesEscapeControlsAndSummariseBinaryBodies) {
  const E2ECase cases[] = {
      Bounded({.title = "controls in the body and a header", .args = {"topic", "orders"},
               .setup = Faulted({.path = "/admin/topics/orders", .status = 200,
                                 .body = "{\"name\":\"orders\",\"note\":\"\x1b]0;pwned\x07\x1b[2J\"}",
                                 .headers = {{"X-Note", "\x1b[8mhidden"}}}),
               .status = 1, .requests = {"GET /admin/topics/orders?mode=cli"},
               .err_matches = AllOf(HasSubstr(R"(\x1b]0;pwned\x07\x1b[2J)"), HasSubstr(R"(X-Note: \x1b[8mhidden)"),
                                    Not(HasSubstr("\x1b"))),
               .env = {{"NVCLOUD_TRACE", "true"}}}),
      Bounded({.title = "a binary body", .args = {"topic", "orders"},
               .setup = Faulted({.path = "/admin/topics/orders", .status = 200,
                                 .body = std::string("0\x00\x01\x02PKCS", 8), .content_type = "application/x-pkcs12"}),
               .status = 1, .requests = {"GET /admin/topics/orders?mode=cli"},
               .err_matches = AllOf(HasSubstr("[BINARY CONTENT: 8 BYTES, application/x-pkcs12]"),
                                    Not(HasSubstr("PKCS")), Not(HasSubstr(std::string(1, '\0')))),
               .env = {{"NVCLOUD_TRACE", "true"}}}),
  };
  for (const E2ECase& c : cases) Check(c);
}

}  // namespace
}  // namespace lumora::testing
