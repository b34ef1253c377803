// The four consumer group commands, run as the host runs them, against the
// sandbox: listing, the lag table, offset resets and deletion.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "e2e/table_text.h"
#include "support/lm_support.h"

namespace lumora::testing {
namespace {

// Eight columns for every lag table. A partition with no assigned member leaves the last three
// cells (Client, Consumer, Host) empty.
const std::vector<std::string> kLagHeader = {"Topic", "Partition", "Current offset", "End offset",
                                             "Offset lag", "Client", "Consumer", "Host"};

// Builds the text the `group` command prints before its lag table: a title line with the id, then
// a two-column Group ID/State table, then a blank line. Every expected `group` output below starts
// with this.
std::string GroupHeader(const std::string& id, const std::string& state) {
  return "Details for consumer group " + id + "\n" + Table({{"Group ID", "State"}, {id, state}}) + "\n";
}

// The demo seed's inventory-sync: no members, half of every partition
// still to read.
const std::string kInventorySync =
    GroupHeader("inventory-sync", "Empty") + Table({kLagHeader,
                                                    {"inventory", "0", "38500", "77000", "38500", "", "", ""},
                                                    {"inventory", "1", "38519", "77037", "38518", "", "", ""},
                                                    {"inventory", "2", "38537", "77074", "38537", "", "", ""},
                                                    {"inventory", "3", "38556", "77111", "38555", "", "", ""}}) +
    "OK\n";

// A GroupDetail the service might send: a fault answering 200 with `body`.
CaseSetup Answering(const std::string& path, const std::string& body) {
  // The lambda captures `path` and `body` by value, so the setup still holds its data when a case
  // runs it long after `Answering` has returned.
  return [path, body](const SandboxProcess& sb) {
    // The sandbox is reseeded with the demo data before the fault is added. Every other path then
    // answers as seeded, and only `path` gives the crafted answer.
    sb.Reset("demo");
    // Status 200 makes the client read `body` as an ordinary answer. Unusual group details can
    // then be rendered without seeding them into the sandbox.
    sb.Fault({.path = path, .status = 200, .body = body});
  };
}

// A home logged in to the sandbox, for commands that build on each other.
struct Session {
  // Every run passes this home's environment, so the login and the stored endpoints carry over
  // from one command to the next.
  TempHome home;
  // Logs in first and then stores the sandbox endpoints, so a new Session can run commands at
  // once.
  explicit Session(const SandboxProcess& sb) {
    LogInPublic(home, sb);
    StoreSandboxEndpoints(home, sb);
  }
  // `stdin_text` defaults to empty, so a confirmation prompt sees closed input unless a test
  // supplies an answer.
  RunResult Run(const std::vector<std::string>& args, const std::string& stdin_text = "") {
    return RunLumora(args, home.Env(), stdin_text);
  }
};

class GroupsE2E : public CaseSuite {};

TEST_F(GroupsE2E, Listing) {
  // The demo seed holds eight groups, listed in name order in a single Group ID column.
  const std::string all = Table({{"Group ID"}, {"analytics-etl"}, {"audit-archiver"}, {"fraud-detector"},
                                 {"inventory-sync"}, {"notification-sender"}, {"order-service"},
                                 {"payment-processor"}, {"shipping-tracker"}});
  // With a per-page default of 5, the eight demo groups come back as two pages of 5 and 3. This
  // tests that the listing follows the server's pages.
  auto five_per_page = Both(Seeded("demo"), [](const SandboxProcess& sb) { sb.Settings({{"default_per_page", 5}}); });
  const std::string first = Table({{"Group ID"}, {"analytics-etl"}, {"audit-archiver"}, {"fraud-detector"},
                                   {"inventory-sync"}, {"notification-sender"}});
  // Positional cases fill title, args, stdin, setup, out, err, status and requests in that order.
  // On the second page the header cell is empty, so its rows continue the first table. The `*-s*`
  // filter goes out percent-encoded as `%2A-s%2A`. A null setup leaves no groups. With --json,
  // per_page=1000 is sent, so the 5-per-page setting still yields one request. A usage error sends
  // nothing.
  const E2ECase cases[] = {
      {"one page", {"groups"}, "", Seeded("demo"), all + "OK\n", "", 0, {"GET /admin/consumergroups?page=1"}},
      {.title = "one page, private",
       .args = {"groups"},
       .setup = Seeded("demo"),
       .out = all + "OK\n",
       .requests = {"GET /admin/consumergroups?page=1"},
       .cli = kPrivateCLI},
      {"two pages through a pipe: no question", {"groups"}, "n\n", five_per_page,
       first + Table({{""}, {"order-service"}, {"payment-processor"}, {"shipping-tracker"}}) + "OK\n",
       "", 0, {"GET /admin/consumergroups?page=1", "GET /admin/consumergroups?page=2"}},
      {"filter goes to the server unchanged", {"groups", "-f", "*-s*"}, "", Seeded("demo"),
       Table({{"Group ID"}, {"inventory-sync"}, {"notification-sender"}, {"order-service"}}) + "OK\n", "", 0,
       {"GET /admin/consumergroups?group_filter=%2A-s%2A&page=1"}},
      {"no groups", {"groups"}, "", nullptr, "OK\nNo consumer groups found.\n", "", 0,
       {"GET /admin/consumergroups?page=1"}},
      {"JSON is the server's body, one request for up to 1000", {"groups", "--json", "--filter", "/^a/"}, "",
       five_per_page, R"(["analytics-etl","audit-archiver"])" "\n", "", 0,
       {"GET /admin/consumergroups?group_filter=%2F%5Ea%2F&page=1&per_page=1000"}},
      {"a positional argument is a usage failure", {"groups", "extra"}, "", Seeded("demo"), "",
       kFailed + "Incorrect usage.\n\n" + HelpOf("groups"), 1, {}},
      {"server error on the first page", {"groups"}, "",
       [](const SandboxProcess& sb) {
         // The plain-text body appears verbatim after "message:" in the expected failure.
         sb.Fault({.path = "/admin/consumergroups", .status = 500, .body = "broker unavailable",
                   .content_type = "text/plain"});
       },
       "", kFailed + "Lumora API request failed:\nError response from server. Status code: 500; message: broker "
                     "unavailable\n\n",
       1, {"GET /admin/consumergroups?page=1"}},
  };
  // Each case is checked in array order. Any difference in output, exit status or the requests
  // seen fails that case.
  for (const E2ECase& c : cases) Check(c);
}

TEST_F(GroupsE2E, ShowingAGroup) {
  // One member holds all four partitions, so the same client and consumer ids fill every row of
  // the expected table.
  const std::string shipments_client = "shipping-tracker-client";
  const std::string shipments_consumer = "shipping-tracker-client-1-5f0c1a2b-1000";
  // Every shipping-tracker partition has its current offset equal to its end offset, so each lag
  // is 0.
  const std::string shipping = GroupHeader("shipping-tracker", "Stable") +
                               Table({kLagHeader,
                                      {"shipments", "0", "36000", "36000", "0", shipments_client, shipments_consumer,
                                       "/10.40.1.17"},
                                      {"shipments", "1", "36037", "36037", "0", shipments_client, shipments_consumer,
                                       "/10.40.1.17"},
                                      {"shipments", "2", "36074", "36074", "0", shipments_client, shipments_consumer,
                                       "/10.40.1.17"},
                                      {"shipments", "3", "36111", "36111", "0", shipments_client, shipments_consumer,
                                       "/10.40.1.17"}}) +
                               "OK\n";
  // Offsets out of order and partitions past 9: rows by topic, then by
  // partition as a number. Partition 2 of "b" has an offset but no member;
  // partition 3 is assigned (twice: the later member wins) but has no
  // offset yet. Lags past the range of an offset stay exact.
  const std::string mixed_body = R"({"group_id":"mixed","state":"PreparingRebalance",
      "members":[{"consumer_id":"c-1","client_id":"app","host":"/10.0.0.1","assignments":[{"topic":"b","partition":10},{"topic":"b","partition":3}]},
                 {"consumer_id":"c-2","client_id":"app","host":"/10.0.0.2","assignments":[{"topic":"b","partition":3}]}],
      "offsets":[{"topic":"b","partition":10,"current_offset":5,"end_offset":9},
                 {"topic":"b","partition":2,"current_offset":7,"end_offset":7},
                 {"topic":"a","partition":1,"current_offset":0,"end_offset":12},
                 {"topic":"c","partition":1,"current_offset":5,"end_offset":3},
                 {"topic":"c","partition":0,"current_offset":-1,"end_offset":9223372036854775807}]})";
  // Trace of the rows. Topic a comes before b and c. Within b, partitions run 2, 3, 10 as numbers;
  // string order would put "10" before "2". b/3 has no offset, so current and lag are blank and
  // end is 0; its member is c-2, the later one. b/10 lags 9−5=4. c/0 lags
  // 9223372036854775807−(−1)=9223372036854775808, one past the signed 64-bit maximum, printed
  // exactly. c/1 lags 3−5=−2, shown negative.
  const std::string mixed = GroupHeader("mixed", "PreparingRebalance") +
                            Table({kLagHeader,
                                   {"a", "1", "0", "12", "12", "", "", ""},
                                   {"b", "2", "7", "7", "0", "", "", ""},
                                   {"b", "3", "", "0", "", "app", "c-2", "/10.0.0.2"},
                                   {"b", "10", "5", "9", "4", "app", "c-1", "/10.0.0.1"},
                                   {"c", "0", "-1", "9223372036854775807", "9223372036854775808", "", "", ""},
                                   {"c", "1", "5", "3", "-2", "", "", ""}}) +
                            "OK\n";
  // A stray positional after --group is ignored, not a usage failure. "a b?c" reaches the server
  // as one path segment, so the space and "?" start no query. A missing id fails without the help
  // text that group-delete appends.
  const E2ECase cases[] = {
      {"members and offsets", {"group", "shipping-tracker"}, "", Seeded("demo"), shipping, "", 0,
       {"GET /admin/consumergroups/shipping-tracker"}},
      {.title = "--group, private",
       .args = {"group", "--group", "inventory-sync", "ignored"},
       .setup = Seeded("demo"),
       .out = kInventorySync,
       .requests = {"GET /admin/consumergroups/inventory-sync"},
       .cli = kPrivateCLI},
      {"rows sorted; unassigned and uncommitted partitions", {"group", "mixed"}, "",
       Answering("/admin/consumergroups/mixed", mixed_body), mixed, "", 0, {"GET /admin/consumergroups/mixed"}},
      {"neither offsets nor members", {"group", "idle"}, "",
       Answering("/admin/consumergroups/idle", R"({"group_id":"idle","state":"Empty","members":[],"offsets":[]})"),
       GroupHeader("idle", "Empty") + Table({kLagHeader}) + "OK\n", "", 0, {"GET /admin/consumergroups/idle"}},
      {"JSON is the server's body", {"group", "idle", "--json"}, "",
       Answering("/admin/consumergroups/idle", R"({"group_id":"idle","state":"Empty"})"),
       R"({"group_id":"idle","state":"Empty"})" "\n", "", 0, {"GET /admin/consumergroups/idle"}},
      {"the id is one path segment", {"group", "a b?c"}, "", Seeded("demo"), "",
       kFailed + "Lumora API request failed:\nError response from server. Status code: 40402. Consumer group "
                 "'a b?c' not found.\n\n",
       1, {"GET /admin/consumergroups/a b?c"}, kPrivateCLI},
      {"no id: a failure without help", {"group"}, "", Seeded("demo"), "",
       kFailed + "Consumer group ID is required. Please specify the consumer group ID, with or without a preceding "
                 "'--group' flag.\n\n",
       1, {}},
      {.title = "unknown group",
       .args = {"group", "nope"},
       .setup = Seeded("demo"),
       .err = kFailed + "Lumora API request failed:\nError response from server. Status code: 40402. Consumer group "
                        "'nope' not found.\n\n",
       .status = 1,
       .requests = {"GET /admin/consumergroups/nope"},
       .cli = kPrivateCLI},
  };
  for (const E2ECase& c : cases) Check(c);
}

// Each of these requests is refused before anything is sent to the service.
TEST_F(GroupsE2E, ResetRefusesIncompleteRequestsWithHelp) {
  const std::string help = HelpOf("group-reset");
  // Builds a refused case: demo seed, nothing on stdout, then FAILED, the message, a blank line
  // and the command's help on stderr, with exit status 1 and no requests.
  auto refused = [&](std::string title, std::vector<std::string> args, std::string message) {
    return E2ECase{title, args, "", Seeded("demo"), "", kFailed + message + "\n\n" + help, 1, {}};
  };
  // The mode check is case-insensitive: "DateTime" is accepted later, while "Sideways" is echoed
  // exactly as typed.
  const std::string modes = "Use one of 'earliest', 'latest' or 'datetime'.";
  // Each datetime case below breaks the pattern differently: no zone, 29 February in the non-leap
  // year 2021, hour 24, a "." with no digits, and an offset of +0100 without its colon.
  const std::string iso = "Datetime value must conform to ISO8601 format 'YYYY-MM-DDTHH:mm:SS.sss[±hh:mm|Z]'.";
  // The first case lacks both a group and a mode, yet only the group is reported, so the group
  // check runs before the mode check.
  const E2ECase cases[] = {
      refused("no group, reported before the missing mode", {"group-reset", "--all-topics"},
              "Consumer group ID is required. Please specify the consumer group ID, with or without a preceding "
              "'--group' flag."),
      refused("neither topic nor all topics", {"group-reset", "g", "-m", "latest"},
              "One of '--topic' or '--all-topics' flags must be specified, but not both."),
      refused("both topic and all topics", {"group-reset", "g", "-t", "t", "-a", "-m", "latest"},
              "One of '--topic' or '--all-topics' flags must be specified, but not both."),
      refused("no mode", {"group-reset", "g", "-a"}, "'--mode' flag is required."),
      refused("unknown mode echoed as typed", {"group-reset", "g", "-a", "-m", "Sideways"},
              "Mode 'Sideways' is incorrect. " + modes),
      refused("datetime without value", {"group-reset", "g", "-a", "-m", "DateTime"},
              "'--value' flag is required for mode 'DateTime'"),
      refused("datetime without zone", {"group-reset", "g", "-a", "-m", "datetime", "-v", "2020-01-31T10:00:00"}, iso),
      refused("datetime, day past the month", {"group-reset", "g", "-a", "-m", "datetime", "-v", "2021-02-29T10:00:00Z"},
              iso),
      refused("datetime, hour 24", {"group-reset", "g", "-a", "-m", "datetime", "-v", "2020-01-31T24:00:00Z"}, iso),
      refused("datetime, empty fraction", {"group-reset", "g", "-a", "-m", "datetime", "-v", "2020-01-31T10:00:00.Z"},
              iso),
      refused("datetime, offset without colon",
              {"group-reset", "g", "-a", "-m", "datetime", "-v", "2020-01-31T10:00:00+0100"}, iso),
  };
  // Each refused case is checked in array order against the expected failure text and exit status.
  for (const E2ECase& c : cases) Check(c);
}

TEST_F(GroupsE2E, ResetPreviewsOrExecutes) {
  // This banner heads the table whenever the reset was not executed.
  const std::string preview = "*** PREVIEW ONLY - use '--execute' to execute the changes ***\n";
  // The latest offsets equal the demo end offsets shown in kInventorySync, for example partition 1
  // at 77037.
  const std::string latest = Table({{"Topic", "Partition", "New offset"},
                                    {"inventory", "0", "77000"},
                                    {"inventory", "1", "77037"},
                                    {"inventory", "2", "77074"},
                                    {"inventory", "3", "77111"}}) +
                             "OK\n";
  const std::string earliest = Table({{"Topic", "Partition", "New offset"},
                                      {"inventory", "0", "0"},
                                      {"inventory", "1", "0"},
                                      {"inventory", "2", "0"},
                                      {"inventory", "3", "0"}}) +
                               "OK\n";
  // When input closes without an answer, only this question is printed, and the run stays a
  // preview.
  const std::string question = "Do you want to commit the changes for group 'inventory-sync'? [y/N]> ";
  // Each request is logged as method, path, a space, then the JSON body. The body holds only what
  // was given: no topic with -a, a value even for earliest, and "execute" only when committing.
  const std::string patch = "PATCH /admin/consumergroups/inventory-sync ";
  // A PATCH is sent in every case, and its answer supplies the table even for a preview. --dry-run
  // overrides --execute, so no execute key is sent. A datetime in 2000 falls before the seeded
  // data and yields the earliest offsets; one in 2999 yields the latest. --json prints the
  // server's array and omits the preview banner.
  const E2ECase cases[] = {
      {"capital mode sent lower-case; dry run wins over execute",
       {"group-reset", "inventory-sync", "-a", "--mode", "LATEST", "--dry-run", "--execute"}, "", Seeded("demo"),
       preview + latest, "", 0, {patch + R"({"mode":"latest"})"}},
      {"answering no previews", {"group-reset", "-g", "inventory-sync", "-t", "inventory", "-m", "latest"}, "n\n",
       Seeded("demo"), question + "n\n" + preview + latest, "", 0,
       {patch + R"({"topic":"inventory","mode":"latest"})"}},
      {"closed input keeps it a preview", {"group-reset", "inventory-sync", "-t", "inventory", "-m", "Earliest",
                                            "-v", "kept"},
       "", Seeded("demo"), question + preview + earliest, "", 0,
       {patch + R"({"topic":"inventory","mode":"earliest","value":"kept"})"}},
      {.title = "answering yes executes, private",
       .args = {"group-reset", "inventory-sync", "-a", "-m", "earliest"},
       .stdin_text = "y\n",
       .setup = Seeded("demo"),
       .out = question + "y\n" + earliest,
       .requests = {patch + R"({"mode":"earliest","execute":true})"},
       .cli = kPrivateCLI},
      {"datetime with a fraction, passed on as typed",
       {"group-reset", "inventory-sync", "-a", "-m", "datetime", "-v", "2000-01-31T10:00:00.123+02:00", "--dry-run"},
       "", Seeded("demo"), preview + earliest, "", 0,
       {patch + R"({"mode":"datetime","value":"2000-01-31T10:00:00.123+02:00"})"}},
      {"datetime in the far future reaches the end",
       {"group-reset", "inventory-sync", "-a", "-m", "datetime", "-v", "2999-12-31T23:59:59Z", "--dry-run"}, "",
       Seeded("demo"), preview + latest, "", 0, {patch + R"({"mode":"datetime","value":"2999-12-31T23:59:59Z"})"}},
      {"JSON is the server's body, no preview line",
       {"group-reset", "inventory-sync", "-t", "inventory", "-m", "earliest", "--dry-run", "--json"}, "",
       Seeded("demo"),
       R"([{"topic":"inventory","partition":0,"offset":0},{"topic":"inventory","partition":1,"offset":0},)"
       R"({"topic":"inventory","partition":2,"offset":0},{"topic":"inventory","partition":3,"offset":0}])" "\n",
       "", 0, {patch + R"({"topic":"inventory","mode":"earliest"})"}},
      {.title = "a group with members cannot be reset",
       .args = {"group-reset", "shipping-tracker", "-a", "-m", "latest", "--execute"},
       .setup = Seeded("demo"),
       .err = kFailed + "Lumora API request failed:\nError response from server. Status code: 40901. Consumer group "
                        "'shipping-tracker' has active members; stop them before resetting offsets.\n\n",
       .status = 1,
       .requests = {R"(PATCH /admin/consumergroups/shipping-tracker {"mode":"latest","execute":true})"},
       .cli = kPrivateCLI},
      {.title = "unknown topic",
       .args = {"group-reset", "inventory-sync", "-t", "nope", "-m", "latest", "--dry-run"},
       .setup = Seeded("demo"),
       .err = kFailed + "Lumora API request failed:\nError response from server. Status code: 40401. Topic 'nope' "
                        "not found.\n\n",
       .status = 1,
       .requests = {patch + R"({"topic":"nope","mode":"latest"})"},
       .cli = kPrivateCLI},
  };
  // Each case is checked in array order, including the PATCH body it must send.
  for (const E2ECase& c : cases) Check(c);
}

// What the user sees afterwards: a dry run leaves the lag alone, an
// executed reset moves the committed offsets and with them the lag.
TEST_F(GroupsE2E, OnlyAnExecutedResetMovesTheLag) {
  // The one shared sandbox is reseeded, so this test starts from the demo offsets whatever earlier
  // tests changed.
  auto& sb = Sandbox();
  sb.Reset("demo");
  // A single Session keeps the same login for all four runs, so each command sees the effects of
  // the ones before it.
  Session session(sb);
  RunResult dry = session.Run({"group-reset", "inventory-sync", "-a", "-m", "latest", "--dry-run"});
  ASSERT_EQ(dry.exit_status, 0) << dry.stderr_text;
  // After the dry run, the lag table must be unchanged and still match the demo seed.
  EXPECT_EQ(session.Run({"group", "inventory-sync"}).stdout_text, kInventorySync);

  RunResult executed = session.Run({"group-reset", "inventory-sync", "-a", "-m", "latest", "--execute"});
  ASSERT_EQ(executed.exit_status, 0) << executed.stderr_text;
  // An executed reset prints its table without the preview banner.
  EXPECT_THAT(executed.stdout_text, ::testing::Not(::testing::HasSubstr("PREVIEW")));
  // After executing a reset to latest, each current offset equals its end offset, so every lag is
  // 0. The group stays Empty because it has no members.
  EXPECT_EQ(session.Run({"group", "inventory-sync"}).stdout_text,
            GroupHeader("inventory-sync", "Empty") + Table({kLagHeader,
                                                            {"inventory", "0", "77000", "77000", "0", "", "", ""},
                                                            {"inventory", "1", "77037", "77037", "0", "", "", ""},
                                                            {"inventory", "2", "77074", "77074", "0", "", "", ""},
                                                            {"inventory", "3", "77111", "77111", "0", "", "", ""}}) +
                "OK\n");
}

TEST_F(GroupsE2E, Deleting) {
  const std::string question = "Really delete consumer group 'inventory-sync'? [y/N]> ";
  // Printed to stdout on success, whether it came through --force or through a "y" answer.
  const std::string deleted = "Consumer group inventory-sync deleted successfully.\nOK\n";
  // --force skips the question. Answering "n" writes "Delete canceled." to stderr and sends no
  // DELETE, yet exits 0. A missing id fails with the help appended. A group that still has members
  // gets a 40901 from the service, and an unknown group gets a 40402.
  const E2ECase cases[] = {
      {"--force asks nothing", {"group-delete", "inventory-sync", "--force"}, "", Seeded("demo"), deleted, "", 0,
       {"DELETE /admin/consumergroups/inventory-sync"}},
      {.title = "answered yes, private",
       .args = {"group-delete", "-g", "inventory-sync"},
       .stdin_text = "y\n",
       .setup = Seeded("demo"),
       .out = question + "y\n" + deleted,
       .requests = {"DELETE /admin/consumergroups/inventory-sync"},
       .cli = kPrivateCLI},
      {"answered no: a warning, not a failure", {"group-delete", "inventory-sync"}, "n\n", Seeded("demo"),
       question + "n\n", "Delete canceled.\n", 0, {}},
      {"no id: failure and help", {"group-delete", "-f"}, "", Seeded("demo"), "",
       kFailed + "Consumer group ID is required. Please specify the consumer group ID, with or without a preceding "
                 "'--group' flag.\n\n" + HelpOf("group-delete"),
       1, {}},
      {.title = "a group with members stays",
       .args = {"group-delete", "order-service", "-f"},
       .setup = Seeded("demo"),
       .err = kFailed + "Lumora API request failed:\nError response from server. Status code: 40901. Consumer group "
                        "'order-service' is not empty.\n\n",
       .status = 1,
       .requests = {"DELETE /admin/consumergroups/order-service"},
       .cli = kPrivateCLI},
      {.title = "unknown group",
       .args = {"group-delete", "nope", "-f"},
       .setup = Seeded("demo"),
       .err = kFailed + "Lumora API request failed:\nError response from server. Status code: 40402. Consumer group "
                        "'nope' not found.\n\n",
       .status = 1,
       .requests = {"DELETE /admin/consumergroups/nope"},
       .cli = kPrivateCLI},
  };
  // Each case is checked in array order, including the DELETE request it must or must not send.
  for (const E2ECase& c : cases) Check(c);
}

}  // namespace
}  // namespace lumora::testing
