// The admin operations' requests (method, URL, body) and how they read the
// answers: pages, raw-JSON mode, error styles and the health fall-back.
#include <gtest/gtest.h>

#include <functional>

#include "admin_ops_fixture.h"
#include "plugin/api/cluster_ops.h"
#include "plugin/api/common/service_call.h"
#include "plugin/api/geo_ops.h"
#include "plugin/api/groups_ops.h"
#include "plugin/api/iam/iam.h"
#include "plugin/api/service_ops.h"
#include "plugin/api/topics_ops.h"

namespace lumora::api {
namespace {

using testing::JsonAnswer;
using testing::OpsClient;
// Copied into a std::string so that expressions like "GET " + kBase build strings, which cannot be
// done by adding a literal to a const char*.
const std::string kBase = OpsClient::kBase;

TEST(TopicOps, JsonListingAsksForABigPageAndKeepsTheBody) {
  OpsClient c;
  c.Answer({JsonAnswer(200, R"(["a","b"])")});
  // With the JSON flag set and page 1, the listing asks for per_page=1000. It keeps the raw body
  // in text, reports one page and leaves topics unset.
  auto page = Topics(*c.client, true, false, "", 1);
  ASSERT_TRUE(page) << page.error().message;
  EXPECT_EQ(c.transport->Sent(), "GET " + kBase + "/admin/topics?mode=cli&page=1&per_page=1000");
  EXPECT_EQ(page->pages, 1);
  EXPECT_EQ(page->text, R"(["a","b"])");
  EXPECT_FALSE(page->topics.has_value());
}

TEST(TopicOps, TextListingCountsPagesFromTheLinkHeader) {
  OpsClient c;
  auto answer = JsonAnswer(200, R"(["a"])");
  answer.header.Set("Link", "<https://lm.example/admin/topics?page=7>; rel=\"last\"");
  c.Answer({answer});
  // Page 0 adds neither page nor per_page. The Link header's rel="last" URL with page=7 gives
  // pages == 7, and the body is decoded into topics while text stays empty.
  auto page = Topics(*c.client, false, true, "", 0);
  ASSERT_TRUE(page) << page.error().message;
  EXPECT_EQ(c.transport->Sent(), "GET " + kBase + "/admin/topics?include_internal=true&mode=cli");
  EXPECT_EQ(page->pages, 7);
  EXPECT_EQ(page->topics, (models::Topics{{"a"}}));
  EXPECT_EQ(page->text, "");
}

TEST(TopicOps, RequestsAndBodies) {
  struct Row {
    std::string title;
    // Status is falsy on success. Each row runs against the default 200 "{}" answer, so the
    // expectation is no error.
    std::function<Status(const APIClient&)> op;
    std::string sent;
    std::string body;
  };
  // Reset rows list config names sorted, so cleanup.policy comes before retention.ms, and they
  // carry reset_to_default with no value. Topic names are percent-encoded so '/', '?' and '#' stay
  // inside the path segment, and ".." becomes %2E%2E.
  const Row rows[] = {
      {"reset sends sorted names without values",
       [](const APIClient& a) { return UpdateTopic(a, "t", {{"retention.ms", "1"}, {"cleanup.policy", "x"}}, true); },
       "PATCH " + kBase + "/admin/topics/t",
       R"({"configs":[{"name":"cleanup.policy","reset_to_default":true},{"name":"retention.ms","reset_to_default":true}]})"},
      {"partitions without assignments", [](const APIClient& a) { return SetTopicPartitions(a, "t", 4, {}); },
       "PATCH " + kBase + "/admin/topics/t", R"({"new_total_partition_count":4})"},
      {"a name cannot leave its path segment", [](const APIClient& a) { return DeleteTopic(a, "../cluster?x#y"); },
       "DELETE " + kBase + "/admin/topics/..%2Fcluster%3Fx%23y", ""},
      {"a dot-dot name stays a name", [](const APIClient& a) { return DeleteTopic(a, ".."); },
       "DELETE " + kBase + "/admin/topics/%2E%2E", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.title);
    // A fresh client per row makes request 0 the row's own request.
    OpsClient c;
    EXPECT_FALSE(row.op(*c.client));
    EXPECT_EQ(c.transport->Sent(), row.sent);
    EXPECT_EQ(c.transport->Body(), row.body);
  }
}

TEST(TopicOps, TopicDetailUsesTheViewOfTheMode) {
  // The "cli" mode reads the admin view with ?mode=cli, while "api" reads the /ui view with no
  // mode query.
  for (const auto& [mode, url] : {std::pair{"cli", "/admin/topics/t?mode=cli"}, std::pair{"api", "/ui/topics/t"}}) {
    OpsClient c(mode);
    c.Answer({JsonAnswer(200, R"({"name":"t"})")});
    auto topic = GetTopic(*c.client, "t", false);
    ASSERT_TRUE(topic) << topic.error().message;
    EXPECT_EQ(c.transport->Sent(), "GET " + kBase + url);
    EXPECT_EQ(topic->value.Name, "t");
  }
}

TEST(AdminOps, RequestsAndBodies) {
  struct Row {
    std::string title;
    // These operations return different types, so each row discards the result and checks only the
    // request it sent.
    std::function<void(const APIClient&)> op;
    std::string sent;
    std::string body;
  };
  // Force adds ?force=true only when set. Splitting "a,b," keeps order and the trailing empty
  // name. "log*" is sent as log%2A, and the '%' in the IAM scope segment is itself encoded as %25.
  const Row rows[] = {
      {"remove with force", [](const APIClient& a) { RemoveGeoCluster(a, "east", true); },
       "DELETE " + kBase + "/georeplication/destinationclusters/east?force=true", ""},
      {"remove without force", [](const APIClient& a) { RemoveGeoCluster(a, "east", false); },
       "DELETE " + kBase + "/georeplication/destinationclusters/east", ""},
      {"replicator topics keep their order and empty pieces",
       [](const APIClient& a) { (void)CreateGeoReplicator(a, "east", "a,b,", "", "", false); },
       "POST " + kBase + "/georeplication/destinationclusters/east/georeplicators",
       R"({"topics":[{"name":"a"},{"name":"b"},{"name":""}]})"},
      {"replicator status", [](const APIClient& a) { UpdateGeoReplicatorStatus(a, "east", "r1", "paused"); },
       "PUT " + kBase + "/georeplication/destinationclusters/east/georeplicators/r1/status", R"({"status":"paused"})"},
      {"replicator topics update", [](const APIClient& a) { UpdateGeoReplicatorTopics(a, "east", "r1", "add", "x,y"); },
       "PATCH " + kBase + "/georeplication/destinationclusters/east/georeplicators/r1/topics",
       R"({"operation":"add","topics":["x","y"]})"},
      {"api key by name", [](const APIClient& a) { (void)GetGeoClusterApiKey(a, "east", false); },
       "POST " + kBase + "/georeplication/apikey", R"({"name":"east"})"},
      {"mirroring selection", [](const APIClient& a) { PostMirroringTopicSelection(a, "t1,t2"); },
       "POST " + kBase + "/admin/mirroring/topic-selection", R"({"includes":["t1","t2"]})"},
      {"entity configs as a bare list",
       [](const APIClient& a) { UpdateEntityConfig(a, {{"users", "al/ice"}}, {{"k", "v"}}, false); },
       "PATCH " + kBase + "/admin/entities/users/al%2Fice/configs", R"([{"name":"k","value":"v"}])"},
      {"static cluster config", [](const APIClient& a) { UpdateStaticClusterConfig(a, {{"k", "v"}}, false); },
       "PATCH " + kBase + "/kubernetes/configmap/cluster", R"({"configs":[{"name":"k","value":"v"}]})"},
      {"broker configs, verbose and filtered", [](const APIClient& a) { (void)GetBrokerConfig(a, 2, "log*", true, false); },
       "GET " + kBase + "/admin/brokers/2/configs?config_filter=log%2A&verbose=true", ""},
      {"group offsets", [](const APIClient& a) { (void)UpdateGroupOffsets(a, "g/1", "t", "earliest", "", true, false); },
       "PATCH " + kBase + "/admin/consumergroups/g%2F1", R"({"topic":"t","mode":"earliest","execute":true})"},
      {"IAM policies", [](const APIClient& a) { (void)iam::GetIAMServicePolicies(a, "https://iam.example", "acc", "S1"); },
       "GET https://iam.example/iam-pap/acms/v1/scopes/n%252facc/service_ids/iam-S1/policies", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.title);
    OpsClient c;
    row.op(*c.client);
    // Exactly one request per operation, so a hidden retry or extra lookup would fail here.
    ASSERT_EQ(c.transport->requests.size(), 1u);
    EXPECT_EQ(c.transport->Sent(), row.sent);
    EXPECT_EQ(c.transport->Body(), row.body);
  }
}

TEST(GeoOps, AddingAClusterReturnsItsId) {
  OpsClient c;
  c.Answer({JsonAnswer(201, R"({"id":"c-9","name":"east"})")});
  // A 201 counts as success and the id is read from the answer. The body fields appear in the
  // order name, api_address, api_key, skip_ssl_validation.
  auto id = AddGeoCluster(*c.client, "east", "https://e", "k", true, false);
  ASSERT_TRUE(id) << id.error().message;
  EXPECT_EQ(id->id, "c-9");
  EXPECT_EQ(c.transport->Body(), R"({"name":"east","api_address":"https://e","api_key":"k","skip_ssl_validation":true})");
}

TEST(ACLOps, FiltersPagesAndErrorResponseFailure) {
  OpsClient c;
  c.Answer({JsonAnswer(403, R"({"detail":"no"})", "403 Forbidden")});
  ACLFilter filter;
  filter.resource_type = "topic";
  filter.principal = "User:x";
  auto acls = ACLs(*c.client, true, filter, 2);
  // Query parameters come out in name order, and the ':' in "User:x" is encoded as %3A. The
  // message uses the numeric code, not the "403 Forbidden" text.
  EXPECT_EQ(c.transport->Sent(), "GET " + kBase + "/admin/acls?page=2&per_page=1000&principal=User%3Ax&resource_type=topic");
  ASSERT_FALSE(acls);
  EXPECT_EQ(acls.error().message, R"(Error response from server. Status code: 403; message: {"detail":"no"})");
}

// A refusal whose JSON body decodes but carries none of the error keys is
// still a refusal: every way of sending reports it as the REST client's
// ErrorResponse, with the status and the body, never as success.
TEST(AdminOps, RefusalWithoutErrorKeysIsTheErrorResponseInEveryStyle) {
  struct Row {
    std::string title;
    std::function<Status(const APIClient&)> call;
  };
  // Turns an Expected into a Status, nullopt on success and the error otherwise, so operations
  // returning values can share rows with those returning Status.
  auto first = [](auto expected) -> Status {
    if (expected) return std::nullopt;
    return expected.error();
  };
  const Row rows[] = {
      {"admin operation without a record", [](auto& c) { return DeleteTopic(c, "orders"); }},
      {"admin operation with a record", [&](auto& c) { return first(GetTopic(c, "orders", false)); }},
      {"raw JSON mode", [&](auto& c) { return first(GetTopic(c, "orders", true)); }},
      {"IAM listing", [&](auto& c) { return first(iam::GetIAMServiceIDs(c, kBase, "b", 1, 10)); }},
      {"connector configuration", [&](auto& c) { return first(CreateKormSinkConfig(c, {})); }},
      {"health check", [](auto& c) { return ErrorOf(GetStatus(c)); }},
      {"service call whose answer is not read",
       [&](auto& c) { return first(CallServiceWithoutAnswer(c, hostsdk::rest::DeleteRequest(kBase + "/x"))); }},
      {"service call that reads the answer",
       [&](auto& c) { return first(CallService(c, hostsdk::rest::GetRequest(kBase + "/x"))); }},
  };
  // Each style is tried with a body that has an "error" field and with a bare "{}". Both must give
  // the same ErrorResponse form: the code, the raw body and an empty error code.
  const std::pair<int, std::string> answers[] = {{503, R"({"error":"unavailable"})"}, {403, "{}"}};
  for (const Row& row : rows) {
    for (const auto& [code, body] : answers) {
      SCOPED_TRACE(row.title + " / " + body);
      OpsClient c;
      c.Answer({JsonAnswer(code, body)});
      const Status failed = row.call(*c.client);
      ASSERT_TRUE(failed.has_value());
      EXPECT_EQ(failed->message,
                "Error response from server. Status code: " + std::to_string(code) + "; message: " + body);
      EXPECT_EQ(failed->status, code);
      EXPECT_EQ(failed->body, body);
      EXPECT_EQ(failed->code, "");
    }
  }
  // The reverse case: a 200 whose body holds only "detail" is success, so a body key alone never
  // turns an answer into a failure.
  OpsClient c;
  c.Answer({JsonAnswer(200, R"({"detail":"fine"})")});
  EXPECT_FALSE(DeleteGroup(*c.client, "g"));
}

// A failed check carries the refusal's status code where a success holds
// the status text.
TEST(StatusOp, FallsBackToStatusAndFillsTheCode) {
  struct Row {
    std::string title;
    std::vector<hostsdk::http::Response> answers;
    // The number of requests expected, which is 2 only when /liveness is refused and /status is
    // asked next.
    size_t requests;
    std::string status;
    bool failed;
  };
  // Only a 404 whose body carries error_code leads on to /status. A 404 with any other body ends
  // the check. An empty status field or a blank body reports the code as text, and an unreadable
  // "{" fails with status 0 rather than 200.
  const Row rows[] = {
      {"liveness answers", {JsonAnswer(200, R"({"status":"ok"})")}, 1, "ok", false},
      {"liveness missing, status answers",
       {JsonAnswer(404, R"({"error_code":404,"message":"nope"})"), JsonAnswer(200, R"({"status":"green"})")}, 2,
       "green", false},
      {"empty status text becomes the code", {JsonAnswer(200, "{}")}, 1, "200", false},
      {"a blank answer says its code", {JsonAnswer(204, " \n")}, 1, "204", false},
      {"error body on another code", {JsonAnswer(503, R"({"error_code":503,"message":"down"})")}, 1, "503", true},
      {"a 404 without an error body ends the check", {JsonAnswer(404, "not here")}, 1, "404", true},
      {"an unreadable answer fails", {JsonAnswer(200, "{")}, 1, "0", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.title);
    OpsClient c;
    // Replaces the default queue. The last scripted answer repeats if more requests are made than
    // planned.
    c.transport->answers.assign(row.answers.begin(), row.answers.end());
    const Expected<models::Status> answer = GetStatus(*c.client);
    ASSERT_EQ(c.transport->requests.size(), row.requests);
    EXPECT_EQ(c.transport->Sent(0), "GET " + kBase + "/liveness");
    if (row.requests == 2) {
      EXPECT_EQ(c.transport->Sent(1), "GET " + kBase + "/status");
    }
    ASSERT_EQ(!answer, row.failed);
    // The expected status column is compared with the status text on success and with the error's
    // numeric status, as a string, on failure.
    EXPECT_EQ(answer ? answer->Status : std::to_string(answer.error().status), row.status);
  }
}

}  // namespace
}  // namespace lumora::api
