// The ACL listing of operator-based installations against the sandbox's
// demo bindings (sandbox/demo_acls.h): literal and prefixed topic and group
// bindings, a literal wildcard topic binding, a transactional id, the cluster
// and a delegation token.
#include <algorithm>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "e2e/installation_case.h"
#include "sandbox/demo_acls.h"
#include "support/lm_support.h"

namespace lumora::testing {
namespace {

// The "demo" seed holds the bindings that Table indexes in sandbox::kDemoAcls, in the order the
// listing returns them.
const CaseSetup kDemo = Seeded("demo");

// With a count of 4, the ten demo bindings come back as pages of 4, 4 and 2, as the paging case
// expects.
CaseSetup PerPage(int count) {
  return Both(kDemo, [count](const SandboxProcess& sb) { sb.Settings({{"default_per_page", count}}); });
}

class AclsE2E : public CaseSuite {
 protected:
  // Every case here runs on the private CLI against an operator-based installation, whatever cli
  // the case held before.
  void Operator(E2ECase c) {
    c.cli = kPrivateCLI;
    CheckOn(Sandbox(), Installation::kOperatorBased, c);
  }
};

// A demo binding as a row of the table, in the table's column order.
std::vector<std::string> Row(const sandbox::AclBinding& b) {
  // The order must match Table's header row, because the widths are worked out column by column.
  return {b.resource_type, b.name, b.pattern_type, b.principal, b.host, b.operation, b.permission_type};
}

// One page as the terminal table lays it out: each column as wide as its
// widest cell, three blanks after every cell.
std::string Table(std::initializer_list<int> indexes) {
  // The header row counts toward the widths, so a column is never narrower than its title.
  std::vector<std::vector<std::string>> rows = {
      {"Resource type", "Name", "Pattern type", "Principal", "Host", "Operation", "Permission type"}};
  // at() throws for an index past the demo list rather than reading beyond it.
  for (int i : indexes) rows.push_back(Row(sandbox::kDemoAcls.at(static_cast<size_t>(i))));
  std::vector<size_t> widths(rows[0].size(), 0);
  for (const auto& row : rows) {
    // For example, "Host" sets its column to 4 even when every host cell is "*".
    for (size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], row[c].size());
  }
  std::string text;
  for (const auto& row : rows) {
    for (size_t c = 0; c < row.size(); ++c) {
      // Every cell, the last one included, is followed by three blanks.
      text += row[c] + "   ";
      // Padding is added only for columns before the last one, so each row ends in cell plus three
      // blanks ("allow   "). For a column 13 wide ("Resource type") holding "topic", the cell gets
      // 3 + 8 blanks.
      if (c + 1 < row.size()) text += std::string(widths[c] - row[c].size(), ' ');
    }
    // Each call repeats the header, so several pages compare as concatenated Tables.
    text += "\n";
  }
  return text;
}

TEST_F(AclsE2E, ListingAndPaging) {
  // Cases are positional: title, arguments, standard input, setup, standard output, standard
  // error, exit status, requests. The paging case answers "n" on standard input yet gets all three
  // pages, so nothing is asked when not on a terminal. JSON sends per_page=1000 despite a page
  // size of 4.
  const E2ECase cases[] = {
      {"everything on one page", {"acls"}, "", kDemo, Table({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}) + "OK\n", "", 0,
       {"GET /admin/acls?page=1"}},
      {"every page under its own header, no question in a pipe", {"acls"}, "n\n", PerPage(4),
       Table({0, 1, 2, 3}) + Table({4, 5, 6, 7}) + Table({8, 9}) + "OK\n",
       "", 0, {"GET /admin/acls?page=1", "GET /admin/acls?page=2", "GET /admin/acls?page=3"}},
      {"none", {"acls"}, "", nullptr, "OK\nNo ACLs found.\n", "", 0, {"GET /admin/acls?page=1"}},
      {"JSON asks for one large page", {"acls", "--principal", "User:auditor", "--json"}, "", PerPage(4),
       R"([{"pattern":{"resource_type":"topic","name":"*","pattern_type":"literal"},"entry":{"principal":"User:auditor","host":"*","operation":"describe","permission_type":"allow"}}])" "\n",
       "", 0, {"GET /admin/acls?page=1&per_page=1000&principal=User%3Aauditor"}},
      {"a page that fails after the first", {"acls"}, "",
       Both(PerPage(4), [](const SandboxProcess& sb) {
         // Together these two faults let page 1 through and fail page 2 with a 500, as the journal
         // and output below expect. Page 1's table is still printed before the failure.
         sb.Fault({.path = "/admin/acls", .status = 0, .count = 1, .stall_ms = 1});
         // The body's error_code, 50000, is what the message calls the status code, not the HTTP
         // 500.
         sb.Fault({.path = "/admin/acls", .status = 500, .body = R"({"error_code":50000,"message":"Broker timeout"})"});
       }),
       Table({0, 1, 2, 3}),
       kFailed + "Lumora API request failed:\nError response from server. Status code: 50000. Broker timeout\n\n", 1,
       {"GET /admin/acls?page=1", "GET /admin/acls?page=2"}},
  };
  for (const E2ECase& c : cases) Operator(c);
}

TEST_F(AclsE2E, Filters) {
  // Query parameters after page appear in alphabetical order, and a principal is percent-encoded.
  // An empty filter value is dropped. Two resource-type filters are refused before any request, so
  // the request list is empty.
  const E2ECase cases[] = {
      {"one topic", {"acls", "--topic", "orders"}, "", kDemo, Table({0, 1}) + "OK\n", "", 0,
       {"GET /admin/acls?page=1&resource_name=orders&resource_type=topic"}},
      {"what applies to a topic", {"acls", "-t", "orders-eu", "--match"}, "", kDemo, Table({2, 3}) + "OK\n",
       "", 0, {"GET /admin/acls?page=1&resource_name=orders-eu&resource_pattern_type=match&resource_type=topic"}},
      {"the cluster, without a name", {"acls", "-c"}, "", kDemo, Table({7, 8}) + "OK\n", "", 0,
       {"GET /admin/acls?page=1&resource_type=cluster"}},
      {"a group", {"acls", "-g", "billing"}, "", kDemo, Table({4}) + "OK\n", "", 0,
       {"GET /admin/acls?page=1&resource_name=billing&resource_type=group"}},
      {"a transactional id", {"acls", "-x", "order-tx"}, "", kDemo, Table({6}) + "OK\n", "", 0,
       {"GET /admin/acls?page=1&resource_name=order-tx&resource_type=transactional_id"}},
      {"a delegation token", {"acls", "-d", "token-1"}, "", kDemo,
       "Resource type      Name      Pattern type   Principal    Host   Operation   Permission type   \n"
       "delegation_token   token-1   literal        User:admin   *      describe    allow   \nOK\n",
       "", 0, {"GET /admin/acls?page=1&resource_name=token-1&resource_type=delegation_token"}},
      {"a principal and a type", {"acls", "-p", "User:alice", "-c"}, "", kDemo,
       "Resource type   Name            Pattern type   Principal    Host       Operation   Permission type   \n"
       "cluster         kafka-cluster   literal        User:alice   10.0.0.7   alter       deny   \nOK\n",
       "", 0, {"GET /admin/acls?page=1&principal=User%3Aalice&resource_type=cluster"}},
      {"an empty filter counts as not given", {"acls", "--topic", "", "--group", "order-"}, "", kDemo,
       "Resource type   Name     Pattern type   Principal            Host   Operation   Permission type   \n"
       "group           order-   prefixed       User:order-service   *      read        allow   \nOK\n",
       "", 0, {"GET /admin/acls?page=1&resource_name=order-&resource_type=group"}},
      {"at most one resource type", {"acls", "--topic", "orders", "--group", "billing"}, "", kDemo, "",
       kFailed + "Specify at most one resource type filter.\n\n", 1, {}},
      {"the cluster and a topic", {"acls", "-c", "-t", "orders"}, "", kDemo, "",
       kFailed + "Specify at most one resource type filter.\n\n", 1, {}},
  };
  for (const E2ECase& c : cases) Operator(c);
}

// Older installations have no ACL listing: only the version message,
// whatever the options.
TEST_F(AclsE2E, NeedsAnOperatorBasedInstallation) {
  const std::string refused = kFailed + "This command is supported in Lumora v10.0 and later.\n\n";
  for (const auto& args : {std::vector<std::string>{"acls"}, std::vector<std::string>{"acls", "-t", "a", "-g", "b"},
                           std::vector<std::string>{"acls", "extra"}}) {
    // The empty request list means the refusal sends nothing to the sandbox.
    CheckOn(Sandbox(), Installation::kOlder, {"older", args, "", kDemo, "", refused, 1, {}, kPrivateCLI});
  }
}

TEST_F(AclsE2E, FailuresAreReportedOnce) {
  // Bodies without error keys report the HTTP status and the raw body. Bodies with error_code and
  // message report those two instead.
  const E2ECase cases[] = {
      // Reported with its status and body, as every refusal without error
      // keys is in this client.
      {"403 without error keys", {"acls"}, "",
       [](const SandboxProcess& sb) { sb.Fault({.path = "/admin/acls", .status = 403, .body = "{}"}); }, "",
       kFailed + "Lumora API request failed:\nError response from server. Status code: 403; message: {}\n\n", 1,
       {"GET /admin/acls?page=1"}},
      {"unknown filter value", {"acls", "--principal", "User:alice"}, "",
       Both(kDemo, [](const SandboxProcess& sb) {
         sb.Fault({.path = "/admin/acls", .status = 400,
                   .body = R"({"error_code":40001,"message":"Unknown principal type"})"});
       }),
       "", kFailed + "Lumora API request failed:\nError response from server. Status code: 40001. Unknown principal type\n\n",
       1, {"GET /admin/acls?page=1&principal=User%3Aalice"}},
  };
  for (const E2ECase& c : cases) Operator(c);
  auto& sb = Sandbox();
  // Runs outside the case table: a fresh seed, a new home and a private init. The journal is
  // cleared after init, so it holds only what the acls run sends.
  sb.Reset("demo");
  TempHome home;
  InitPrivate(home, sb, Installation::kOperatorBased);
  sb.ClearJournal();
  RunResult r = RunLumora({"acls", "orders"}, home.Env(), "");
  // Only the start is compared; what follows the usage line is not pinned down.
  EXPECT_THAT(r.stderr_text, ::testing::StartsWith(kFailed + "Incorrect usage.\n\n"));
  EXPECT_EQ(r.exit_status, 1);
  // The positional argument is refused before any request is made.
  EXPECT_TRUE(sb.Journal().empty());
}

}  // namespace
}  // namespace lumora::testing
