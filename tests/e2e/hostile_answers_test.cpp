// Answers no sound service gives, run as the host runs the plugin: every one
// ends in a clear failure, in bounded time and memory, with nothing of the
// answer reaching the terminal or the trace that should not.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

#include "support/lm_support.h"

namespace lumora::testing {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;

const std::string kNotLoggedIn = "FAILED\nNot logged in. Run 'nvcloud login' to log in.\n\n";
// Far above what the plugin needs for any of these runs, also under the
// sanitizers, and far below what the faults used to take.
constexpr long kMemoryCapKb = 600 * 1024;

// Every case here is bounded in memory.
E2ECase Bounded(E2ECase c) {
  c.max_rss_kb = kMemoryCapKb;
  return c;
}

class HostileAnswersE2E : public CaseSuite {};

// Whatever the other values of a traced answer hold, the password under its
// key is masked.
TEST_F(HostileAnswersE2E, TracedPasswordsStayHiddenWhateverTheOtherValuesHold) {
  const std::string bodies[] = {
      "{\n  \"name\": \"orders\",\n"
      "  \"docs\": \"https://h.example/doc?token=abc\",\n"
      "  \"password\": \"hunter2-SECRET-1\"\n"
      "}",
      R"({"name":"orders","tags":["k",":"],"password":"hunter2-SECRET-2"})",
      R"({"name":"orders","password":"MyPa55-secret=rest"})",
  };
  const std::string details =
      "Details for topic orders\nTopic name   Internal?   Partition count   Replication factor   \n"
      "orders       false       0                 0   \n\nPartition details for topic orders\n"
      "Partition ID   Leader   Replicas   In-sync   \n\nNo configuration parameters for topic orders\nOK\n";
  for (const std::string& body : bodies) {
    Check(Bounded({.title = body, .args = {"topic", "orders"},
                   .setup = Faulted({.path = "/admin/topics/orders", .status = 200, .body = body}), .out = details,
                   .requests = {"GET /admin/topics/orders?mode=cli"},
                   .err_matches = AllOf(HasSubstr("[PRIVATE DATA HIDDEN]"), Not(HasSubstr("hunter2")),
                                        Not(HasSubstr("SECRET")), Not(HasSubstr("MyPa55"))),
                   .env = {{"NVCLOUD_TRACE", "true"}}}));
  }
}

// Control sequences in a server's message or data are shown, not obeyed:
// no window title set, no screen cleared, no text hidden. --json output
// stays the server's text.
TEST_F(HostileAnswersE2E, ControlSequencesFromTheServerAreShownEscaped) {
  const FaultSpec listing = {.path = "/admin/topics", .method = "GET", .status = 200,
                             .body = R"(["a\u001b[8mhidden","nul\u0000\u009b"])"};
  const E2ECase cases[] = {
      Bounded({.title = "a refusal's message", .args = {"topic", "orders"},
               .setup = Faulted({.path = "/admin/topics/orders", .status = 400,
                                 .body = R"({"error_code":40002,"message":"bad \u001b]0;pwned\u0007 \u001b[2J"})"}),
               .err = "FAILED\nLumora API request failed:\n"
                      "Error response from server. Status code: 40002. bad \\x1b]0;pwned\\x07 \\x1b[2J\n\n",
                      .status = 1, .requests = {"GET /admin/topics/orders?mode=cli"}}),
      Bounded({.title = "a listing", .args = {"topics"}, .setup = Faulted(listing),
               .out = "Topic name   \na\\x1b[8mhidden   \nnul\\x00\\u009b   \nOK\n",
               .requests = {"GET /admin/topics?mode=cli&page=1"}}),
      Bounded({.title = "a listing as JSON", .args = {"topics", "--json"}, .setup = Faulted(listing),
               .out = R"(["a\u001b[8mhidden","nul\u0000\u009b"])" "\n",
               .requests = {"GET /admin/topics?mode=cli&page=1&per_page=1000"}}),
  };
  for (const E2ECase& c : cases) Check(c);
}

// Token answers the YAML reader used to read as endless empty documents,
// and numbers past the double's range, are decode failures like any other:
// no endless memory, no library exception text.
TEST_F(HostileAnswersE2E, UnreadableAnswersAreDecodeFailures) {
  std::vector<E2ECase> cases;
  for (const std::string body : {",0", ",", ",\n,\n"}) {
    cases.push_back(Bounded({.title = "token answer " + body, .args = {"topics"},
                             .setup = Faulted({.path = "/identity/token", .status = 200, .body = body,
                                               .content_type = "text/plain"}),
                             .err = kNotLoggedIn, .status = 1,
                             .requests = {"POST /identity/token grant_type=refresh_token&refresh_token={refresh}"
                                          "&response_type=cloud_iam"},
                             .token_lifetime = -60}));
  }
  for (const std::string number : {"1e400", "-4E648"}) {
    cases.push_back(Bounded({.title = number, .args = {"topic", "orders"},
                             .setup = Faulted({.path = "/admin/topics/orders", .status = 200,
                                               .body = R"({"name":"orders","partition_count":)" + number + "}"}),
                             .err = "FAILED\nLumora API request failed:\nnumber overflow parsing '" + number + "'\n\n",
                             .status = 1, .requests = {"GET /admin/topics/orders?mode=cli"}}));
  }
  for (const E2ECase& c : cases) Check(c);
}

// A token service that never answers: the refresh gives up after the host's
// HTTPTimeout like every other request, and the login stays as it was.
// Measured here: how long the run takes.
TEST_F(HostileAnswersE2E, SilentTokenServiceEndsAtTheHostsTimeOut) {
  TempHome home;
  LogInPublic(home, Sandbox(), -60);
  StoreSandboxEndpoints(home, Sandbox());
  nlohmann::json host = home.ReadHostConfig();
  host["HTTPTimeout"] = 2;
  WriteJsonFile(home.HostConfigPath(), host);
  Sandbox().Fault({.path = "/identity/token", .status = 0, .stall_ms = 12000});
  const auto start = std::chrono::steady_clock::now();
  const RunResult r = RunLumoraBounded({"topics"}, home.Env(), 30, kMemoryCapKb);
  const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, 8.0);
  EXPECT_FALSE(r.over_memory) << "resident set passed " << kMemoryCapKb << " kB";
  EXPECT_EQ(r.stdout_text, "");
  EXPECT_EQ(r.stderr_text, kNotLoggedIn);
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(home.ReadHostConfig(), host);
}

// A write answered `status` with a Location of the same path.
CaseSetup Redirected(const std::string& method, const std::string& path, int status) {
  return [=](const SandboxProcess& sb) {
    sb.Fault({.path = path, .method = method, .status = status, .body = "",
              .headers = {{"Location", sb.BaseUrl() + path}}});
  };
}

// A write answered with a redirect that would turn it into a read is a
// failure naming the status and the Location, and nothing else is sent;
// 307 and 308 resend the write whole.
TEST_F(HostileAnswersE2E, WriteRedirectedToAReadFailsInsteadOfReportingSuccess) {
  const std::string create = R"(POST /admin/topics {"name":"newtopic"})";
  const E2ECase cases[] = {
      Bounded({.title = "create, 301", .args = {"topic-create", "newtopic"},
               .setup = Redirected("POST", "/admin/topics", 301), .err = "FAILED\nLumora API request failed:\n"
                                                                         "Post \"{base}/admin/topics\": the server answered 301 Moved Permanently with Location {base}/admin/topics; "
                                                                         "a POST request does not follow it\n\n",
                                                                         .status = 1, .requests = {create}}),
      Bounded({.title = "create, 302", .args = {"topic-create", "newtopic"},
               .setup = Redirected("POST", "/admin/topics", 302), .err = "FAILED\nLumora API request failed:\n"
                                                                         "Post \"{base}/admin/topics\": the server answered 302 Found with Location {base}/admin/topics; "
                                                                         "a POST request does not follow it\n\n",
                                                                         .status = 1, .requests = {create}}),
      Bounded({.title = "create, 303", .args = {"topic-create", "newtopic"},
               .setup = Redirected("POST", "/admin/topics", 303), .err = "FAILED\nLumora API request failed:\n"
                                                                         "Post \"{base}/admin/topics\": the server answered 303 See Other with Location {base}/admin/topics; "
                                                                         "a POST request does not follow it\n\n",
                                                                         .status = 1, .requests = {create}}),
      Bounded({.title = "partitions, 301", .args = {"topic-partitions-set", "orders", "-p", "2"},
               .setup = Redirected("PATCH", "/admin/topics/orders", 301), .err = "FAILED\nLumora API request failed:\n"
                                                                                 "Patch \"{base}/admin/topics/orders\": the server answered 301 Moved Permanently with Location "
                                                                                 "{base}/admin/topics/orders; a PATCH request does not follow it\n\n",
                                                                                 .status = 1,
               .requests = {"PATCH /admin/topics/orders {\"new_total_partition_count\":2}"}}),
      Bounded({.title = "create, 307", .args = {"topic-create", "newtopic"},
               .setup = Redirected("POST", "/admin/topics", 307), .out = "Created topic newtopic\nOK\n",
               .requests = {create, create}}),
      Bounded({.title = "create, 308", .args = {"topic-create", "newtopic"},
               .setup = Redirected("POST", "/admin/topics", 308), .out = "Created topic newtopic\nOK\n",
               .requests = {create, create}}),
  };
  for (const E2ECase& c : cases) Check(c);
}

// An answer far larger than any admin answer is refused without holding it;
// a large one within the bound is traced only in part.
TEST_F(HostileAnswersE2E, OversizedAnswerIsRefusedInBoundedMemory) {
  // The sanitizers' shadow memory and quarantine of freed blocks add to any
  // resident set; the normal build holds the tight bound.
#if defined(__SANITIZE_ADDRESS__)
  const long cap_mb = 640;
#else
  const long cap_mb = 200;
#endif
  Check({.title = "48 MiB of padding", .args = {"topic", "orders"},
         .setup = Faulted({.path = "/admin/topics/orders", .status = 200, .body = R"({"name":"orders"})",
                           .pad_bytes = 48LL << 20}),
         .err = "FAILED\nLumora API request failed:\n"
                "Get \"{base}/admin/topics/orders?mode=cli\": the answer is larger than 32 MiB; it was not read "
                "further\n\n",
                .status = 1, .requests = {"GET /admin/topics/orders?mode=cli"}, .max_rss_kb = cap_mb * 1024});
}

TEST_F(HostileAnswersE2E, LargeAnswerIsTracedInPart) {
  Check(Bounded({.title = "a mebibyte of padding", .args = {"topic", "orders", "--json"},
                 .setup = Faulted({.path = "/admin/topics/orders", .status = 200,
                                   .body = R"({"name":"orders","password":"pw-SECRET")", .pad_bytes = 1 << 20}),
                 // --json shows the server's text as it came.
                 .out = R"({"name":"orders","password":"pw-SECRET")" + std::string(1 << 20, ' ') + "\n",
                 .requests = {"GET /admin/topics/orders?mode=cli"},
                 .err_matches = AllOf(::testing::SizeIs(::testing::Lt(size_t{200} << 10)),
                                      HasSubstr(" MORE BYTES NOT SHOWN]"), Not(HasSubstr("SECRET"))),
                 .env = {{"NVCLOUD_TRACE", "true"}}}));
}

}  // namespace
}  // namespace lumora::testing
