// The seven topic commands, run as the host runs them, against the sandbox.
// Each case reads as documentation: the command line, the sandbox's state,
// what the user sees and the requests the instance received.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "support/lm_support.h"

namespace lumora::testing {
namespace {

// A seed of `count` topics named bench-topic-00000 and up, 20 per page.
CaseSetup Topics(int count) { return Seeded("empty", count); }

CaseSetup Created(const std::string& name, int partitions) {
  return Called("POST", "/admin/topics",
                R"({"name":")" + name + R"(","partition_count":)" + std::to_string(partitions) + "}");
}

// One page of bench topic names in a one-column table.
std::string Page(const std::string& header, int first, int last) {
  std::string text = header + "   \n";
  char name[32];
  for (int i = first; i <= last; ++i) {
    std::snprintf(name, sizeof name, "bench-topic-%05d   \n", i);
    text += name;
  }
  return text;
}

class TopicCommandsE2E : public CaseSuite {};

TEST_F(TopicCommandsE2E, Listing) {
  // Standard input and output are pipes here: every page follows without
  // a question, and what waits on the input is left unread (the pager's
  // question is tested on a terminal in scripting_test.cpp).
  const E2ECase cases[] = {
      {"one page", {"topics"}, "", Topics(3), Page("Topic name", 0, 2) + "OK\n", "", 0,
       {"GET /admin/topics?mode=cli&page=1"}},
      {"two pages through a pipe, a no waiting unread", {"topics"}, "n\n", Topics(25),
       Page("Topic name", 0, 19) + Page("", 20, 24) + "OK\n", "", 0,
       {"GET /admin/topics?mode=cli&page=1", "GET /admin/topics?mode=cli&page=2"}},
      {"filter without matches", {"topics", "--filter", "nothing*"}, "", Topics(3), "OK\nNo topics found.\n", "", 0,
       {"GET /admin/topics?mode=cli&page=1&topic_filter=nothing%2A"}},
  };
  for (const E2ECase& c : cases) Check(c);
}

// The body is the server's, byte for byte: 25 names on one page, no prompt.
TEST_F(TopicCommandsE2E, ListingAsJsonNeverPrompts) {
  auto& sb = Sandbox();
  sb.Reset("empty", 25);
  sb.ClearJournal();
  TempHome home;
  LogInPublic(home, sb);
  StoreSandboxEndpoints(home, sb);
  RunResult r = RunLumora({"topics", "--json"}, home.Env(), "");
  auto names = nlohmann::json::parse(r.stdout_text);
  EXPECT_EQ(names.size(), 25u);
  EXPECT_EQ(r.stdout_text.back(), '\n');
  EXPECT_EQ(r.stderr_text, "");
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_THAT(JournalRequests(sb.Journal()),
              ::testing::ElementsAre("GET /admin/topics?mode=cli&page=1&per_page=1000"));
}

// The failure is followed by the command's help, whose layout the help
// tests pin.
TEST_F(TopicCommandsE2E, ListingRefusesAPositionalArgument) {
  auto& sb = Sandbox();
  TempHome home;
  LogInPublic(home, sb);
  StoreSandboxEndpoints(home, sb);
  sb.ClearJournal();
  RunResult r = RunLumora({"topics", "extra"}, home.Env(), "");
  EXPECT_THAT(r.stderr_text, ::testing::StartsWith(kFailed + "Incorrect usage.\n\n"));
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_TRUE(sb.Journal().empty());
}

TEST_F(TopicCommandsE2E, ChangingTopics) {
  const E2ECase cases[] = {
      {"create with defaults", {"topic-create", "orders"}, "", nullptr, "Created topic orders\nOK\n", "", 0,
       {R"(POST /admin/topics {"name":"orders"})"}},
      {"--name wins over the positional name",
       {"topic-create", "ignored", "--name", "orders", "-p", "3", "-c", "retention.ms=1000;cleanup.policy=compact"},
       "", nullptr, "Created topic orders\nOK\n", "", 0,
       {R"(POST /admin/topics {"name":"orders","partition_count":3,"configs":[{"name":"cleanup.policy","value":"compact"},{"name":"retention.ms","value":"1000"}]})"}},
      {"zero partitions refused", {"topic-create", "orders", "--partitions", "0"}, "", nullptr, "",
       kFailed + "Incorrect usage: [-p|--partitions] has to be a positive integer.\n\n", 1, {}},
      {"public key list refuses min.insync.replicas", {"topic-create", "orders", "-c", "min.insync.replicas=2"}, "",
       nullptr, "",
       kFailed + "Parsing configuration option failed.\nmin.insync.replicas=2\nConfiguration key "
                 "'min.insync.replicas' is not valid. See 'nvcloud lm help topic-create' for a list of valid "
                 "configuration keys.\n\n",
       1, {}},
      {"missing name", {"topic-create"}, "", nullptr, "",
       kFailed + "Topic name is required. Please specify the topic name, with or without a preceding '--name' "
                 "flag.\n\n",
       1, {}},
      {"update resets to defaults", {"topic-update", "orders", "-c", "retention.ms;cleanup.policy", "--default"}, "",
       Created("orders", 1), "Updated topic orders\nOK\n", "", 0,
       {R"(PATCH /admin/topics/orders {"configs":[{"name":"cleanup.policy","reset_to_default":true},{"name":"retention.ms","reset_to_default":true}]})"}},
      {"update without --default needs values", {"topic-update", "orders", "-c", "retention.ms"}, "",
       Created("orders", 1), "",
       kFailed + "Parsing configuration option failed.\nretention.ms\nConfiguration value must have format "
                 "KEY=VALUE.\n\n",
       1, {}},
      {"update without --config", {"topic-update", "orders"}, "", Created("orders", 1), "",
       kFailed + "At least one configuration option is required.\n\n", 1, {}},
      {"partitions without assignments", {"topic-partitions-set", "orders", "-p", "2"}, "", Created("orders", 1),
       "Updated topic orders\nOK\n", "", 0, {R"(PATCH /admin/topics/orders {"new_total_partition_count":2})"}},
      {.title = "partitions with assignments",
       .args = {"topic-partitions-set", "orders", "-p", "3", "-a", "1=1:2:0;2=2:0:1"},
       .setup = Created("orders", 1),
       .out = "Updated topic orders\nOK\n",
       .requests = {R"(PATCH /admin/topics/orders {"new_total_partition_count":3,"replica_assignments":[{"id":1,"brokers":{"leader":1,"replicas":[2,0]}},{"id":2,"brokers":{"leader":2,"replicas":[0,1]}}]})"},
       .cli = kPrivateCLI},
      {"partitions missing", {"topic-partitions-set", "orders"}, "", Created("orders", 1), "",
       kFailed + "The number of partitions is required. Please provide a partition value greater than 0 with a "
                 "preceding '-p' or '--partitions' flag.\n\n",
       1, {}},
      // The demo seed's "orders" holds records on every partition.
      {"delete records merges pairs", {"topic-delete-records", "orders", "-p", "0:10;1:20", "-p", "0:15", "--force"},
       "", Seeded("demo"), "Deleted records on topic orders\nOK\n", "", 0,
       {R"(DELETE /admin/topics/orders/records {"records_to_delete":[{"partition":0,"before_offset":15},{"partition":1,"before_offset":20}]})"}},
      {"delete records, trailing semicolon", {"topic-delete-records", "orders", "-p", "0:10;"}, "",
       Created("orders", 1), "",
       kFailed + "Parsing partition-offset option failed.\n[0:10;]\nPartition-offset value must have format "
                 "PARTITION:OFFSET or PARTITION1:OFFSET1;PARTITION2:OFFSET2;PARTITION3:OFFSET3 where each PARTITION "
                 "and OFFSET is an integer value.\n\n",
       1, {}},
      {"delete records, answered no", {"topic-delete-records", "orders", "-p", "0:1"}, "n\n", Created("orders", 1),
       "Really delete records from topic 'orders'? [y/N]> n\n", "Delete records canceled\n", 0, {}},
      {"delete, answered yes through a pipe", {"topic-delete", "orders"}, "y\n", Created("orders", 1),
       "Really delete topic 'orders'? [y/N]> y\nTopic orders deleted successfully\nOK\n", "", 0,
       {"DELETE /admin/topics/orders"}},
      {"delete with --force", {"topic-delete", "--name", "orders", "-f"}, "", Created("orders", 1),
       "Topic orders deleted successfully\nOK\n", "", 0, {"DELETE /admin/topics/orders"}},
      {"delete, answered no", {"topic-delete", "orders"}, "n\n", Created("orders", 1),
       "Really delete topic 'orders'? [y/N]> n\n", "Delete canceled\n", 0, {}},
  };
  for (const E2ECase& c : cases) Check(c);
}

TEST_F(TopicCommandsE2E, ShowingATopic) {
  const E2ECase cases[] = {
      {"empty configuration list", {"topic", "orders"}, "", Created("orders", 2),
       "Details for topic orders\n"
       "Topic name   Internal?   Partition count   Replication factor   \n"
       "orders       false       2                 3   \n"
       "\nPartition details for topic orders\n"
       "Partition ID   Leader   Replicas   In-sync   \n"
       "0              0        [0 1 2]    [0 1 2]   \n"
       "1              1        [1 2 0]    [1 2 0]   \n"
       "\nNo configuration parameters for topic orders\n"
       "OK\n",
       "", 0, {"GET /admin/topics/orders?mode=cli"}},
  };
  for (const E2ECase& c : cases) Check(c);
}

TEST_F(TopicCommandsE2E, FailuresAreReportedOnce) {
  const std::string failure = kFailed + "Lumora API request failed:\n";
  const E2ECase cases[] = {
      {"404 with an error body", {"topic", "orders"}, "",
       [](const SandboxProcess& sb) {
         sb.Fault({.path = "/admin/topics/orders", .status = 404,
                   .body = R"({"error_code":40401,"message":"Topic not found"})"});
       },
       "", failure + "Error response from server. Status code: 40401. Topic not found\n\n", 1,
       {"GET /admin/topics/orders?mode=cli"}},
      {"500 with a plain body", {"topics"}, "",
       [](const SandboxProcess& sb) {
         sb.Fault({.path = "/admin/topics", .status = 500, .body = "upstream broken", .content_type = "text/plain"});
       },
       "", failure + "Error response from server. Status code: 500; message: upstream broken\n\n", 1,
       {"GET /admin/topics?mode=cli&page=1"}},
  };
  for (const E2ECase& c : cases) Check(c);
}

}  // namespace
}  // namespace lumora::testing
