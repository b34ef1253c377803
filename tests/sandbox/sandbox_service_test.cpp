// The sandbox as a running process, checked through its HTTP interface.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "support/lm_support.h"
#include "util/files.h"

namespace lumora::testing {
namespace {

using nlohmann::json;

// Fixture whose helpers send authorized requests through Sandbox(). GetJson records a failure on
// any status other than 200 and parses without throwing, so a body that is not JSON gives a
// discarded value that fails the next comparison instead of aborting the test.
class SandboxService : public SandboxSuite {
 protected:
  HttpResponse Get(const std::string& path) { return Sandbox().CallAuthorized("GET", path); }
  json GetJson(const std::string& path) {
    auto r = Get(path);
    EXPECT_EQ(r.status, 200) << path << ": " << r.body;
    return json::parse(r.body, nullptr, false);
  }
};

// With 45 topics at 20 per page, pages 1 and 2 hold 20 names and page 3 holds 5. Every page's link
// header must therefore name page 3 as last. The names gathered from the three pages must total 45
// in sorted order, and page 4, past the end, answers an empty array rather than an error.
TEST_F(SandboxService, TopicPagesCarryLinkHeadersNamingTheLastPage) {
  Sandbox().Reset("empty", 45);
  std::vector<std::string> seen;
  for (int page = 1; page <= 3; ++page) {
    auto r = Get("/admin/topics?mode=cli&per_page=20&page=" + std::to_string(page));
    ASSERT_EQ(r.status, 200);
    EXPECT_NE(r.Header("link").find("page=3&per_page=20>; rel=\"last\""), std::string::npos) << r.Header("link");
    for (const auto& n : json::parse(r.body)) seen.push_back(n);
  }
  ASSERT_EQ(seen.size(), 45u);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_EQ(GetJson("/admin/topics?mode=cli&per_page=20&page=4"), json::array());
}

// Each query is compared with the exact list it must return. The glob picks the three orders
// topics, and the encoded pattern picks only the two metrics topics. The "__" prefix finds nothing
// until include_internal=true lets the internal topics through.
TEST_F(SandboxService, TopicFiltersAndInternalTopics) {
  struct Case {
    std::string query;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"topic_filter=orders-*", {"orders-apac", "orders-eu", "orders-us"}},
      {"topic_filter=%2F%5Emetrics%5C.(cpu%7Cdisk)%24%2F", {"metrics.cpu", "metrics.disk"}},
      {"topic_filter=__", {}},
      {"topic_filter=__&include_internal=true", {"__consumer_offsets", "__lumora_schemas", "__transaction_state"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetJson("/admin/topics?mode=cli&per_page=100&" + c.query), json(c.expected)) << c.query;
  }
  // A malformed filter is refused with 400, not treated as a filter that matches nothing.
  auto bad = Get("/admin/topics?topic_filter=%2F(%2F");
  EXPECT_EQ(bad.status, 400);
}

// Takes one topic through its life: it is created (202), read in CLI mode, has its configs
// changed, grows in partitions with an explicit assignment, and is deleted, after which reading it
// gives 404.
TEST_F(SandboxService, CreateShowUpdateAndDeleteATopic) {
  auto& sb = Sandbox();
  auto r = sb.CallAuthorized("POST", "/admin/topics",
                             R"({"name":"t1","partition_count":4,"configs":[{"name":"retention.ms","value":"1000"}]})");
  ASSERT_EQ(r.status, 202) << r.body;
  json t = GetJson("/admin/topics/t1?mode=cli");
  EXPECT_EQ(t["partition_count"], 4);
  EXPECT_EQ(t["replication_factor"], 3);  // server default
  ASSERT_EQ(t["partition_summaries"].size(), 4u);
  // Every partition summary must list three replicas with the leader first, the same rule the
  // added partition is checked against below.
  for (const auto& p : t["partition_summaries"]) {
    // Both naming forms, consistent with each other.
    EXPECT_EQ(p["id"], p["partition_id"]);
    EXPECT_EQ(p["inSyncReplicas"], p["in_sync_replicas"]);
    EXPECT_EQ(p["replicas"].size(), 3u);
    EXPECT_EQ(p["leader"], p["replicas"][0]);
  }
  EXPECT_EQ(t["configs"], json::parse(R"([{"name":"retention.ms","value":"1000"}])"));
  // The console view of the same topic reports the config given at creation with the source
  // DYNAMIC_TOPIC_CONFIG.
  json console = GetJson("/ui/topics/t1");
  EXPECT_EQ(console["configs"][0]["source"], "DYNAMIC_TOPIC_CONFIG");

  // One PATCH both resets retention.ms, which drops it from the listed configs, and sets
  // cleanup.policy, so the listing afterwards holds only the new entry.
  r = sb.CallAuthorized("PATCH", "/admin/topics/t1",
                        R"({"configs":[{"name":"retention.ms","reset_to_default":true},{"name":"cleanup.policy","value":"compact"}]})");
  ASSERT_EQ(r.status, 202) << r.body;
  EXPECT_EQ(GetJson("/admin/topics/t1?mode=cli")["configs"],
            json::parse(R"([{"name":"cleanup.policy","value":"compact"}])"));

  // Grows the topic from 4 to 6 partitions and assigns only partition 5. Its replicas come back as
  // [2, 0]: the given leader is put ahead of the listed replica, in line with the leader-first
  // check above.
  r = sb.CallAuthorized("PATCH", "/admin/topics/t1",
                        R"({"new_total_partition_count":6,"replica_assignments":[{"id":5,"brokers":{"leader":2,"replicas":[0]}}]})");
  ASSERT_EQ(r.status, 202) << r.body;
  t = GetJson("/admin/topics/t1?mode=cli");
  EXPECT_EQ(t["partition_count"], 6);
  EXPECT_EQ(t["partition_summaries"][5]["replicas"], json({2, 0}));

  EXPECT_EQ(sb.CallAuthorized("DELETE", "/admin/topics/t1").status, 202);
  EXPECT_EQ(Get("/admin/topics/t1?mode=cli").status, 404);
}

// Each bad request must give a status and a five-digit error_code that begins with that status
// (404 gives 40401, 422 gives 42201), a non-empty message and a 36-character incident_id. After
// the switch to private auth, an error keeps its status but carries no incident_id.
TEST_F(SandboxService, ErrorBodiesCarryCodesAndIncidentIds) {
  struct Case {
    std::string method, path, body;
    int status;
    long long code;
  };
  const Case cases[] = {
      {"GET", "/admin/topics/nope?mode=cli", "", 404, 40401},
      {"GET", "/admin/consumergroups/nope", "", 404, 40402},
      {"GET", "/admin/brokers/9", "", 404, 40403},
      {"POST", "/admin/topics", R"({"name":"orders"})", 422, 42201},
      {"POST", "/admin/topics", R"({"name":"x","partition_count":-1})", 400, 40003},
      {"POST", "/admin/topics", R"({"name":"x","replication_factor":4})", 400, 40001},
      {"POST", "/admin/topics", R"({"name":"x","configs":[{"name":"bogus","value":"1"}]})", 400, 40002},
      {"PATCH", "/admin/topics/orders", R"({"new_total_partition_count":2})", 400, 40003},
      {"PATCH", "/admin/brokers/0", R"({"configs":[{"name":"num.partitions","value":"3"}]})", 400, 40004},
      {"DELETE", "/admin/topics/__consumer_offsets", "", 403, 40301},
  };
  for (const auto& c : cases) {
    auto r = Sandbox().CallAuthorized(c.method, c.path, c.body);
    EXPECT_EQ(r.status, c.status) << c.method << " " << c.path << ": " << r.body;
    // Parsing without throwing lets a non-JSON body fail the code check with the body printed.
    json j = json::parse(r.body, nullptr, false);
    EXPECT_EQ(j.value("error_code", 0LL), c.code) << r.body;
    EXPECT_FALSE(j.value("message", "").empty());
    EXPECT_EQ(j.value("incident_id", "").size(), 36u) << "public mode errors carry an incident id";
  }
  // Once auth is private, a token must be issued for the "private" realm to be accepted, which is
  // the reverse of the wrong-realm case in the next test.
  Sandbox().Settings({{"auth", "private"}});
  auto r = Sandbox().Call("GET", "/admin/topics/nope", "",
                          {{"Authorization", Sandbox().IssueToken(60, "private").Bearer()}});
  EXPECT_EQ(r.status, 404);
  EXPECT_FALSE(json::parse(r.body).contains("incident_id"));
}

// Sends five Authorization values to /admin/cluster: none, a malformed token, a token with a
// negative lifetime (already expired), a valid token of the "private" realm, and a valid default
// token. Only the last gets 200, and every refusal carries error_code 40100.
TEST_F(SandboxService, AdminRequestsNeedAValidUnexpiredTokenOfTheRightRealm) {
  auto& sb = Sandbox();
  struct Case {
    std::string authorization;
    int status;
  };
  const Case cases[] = {
      {"", 401},
      {"Bearer not.a.token", 401},
      {sb.IssueToken(-5).Bearer(), 401},
      {sb.IssueToken(60, "private").Bearer(), 401},
      {sb.IssueToken(60).Bearer(), 200},
  };
  for (const auto& c : cases) {
    std::map<std::string, std::string> h;
    // An empty string stands for sending no header at all, not an empty header.
    if (!c.authorization.empty()) h["Authorization"] = c.authorization;
    auto r = sb.Call("GET", "/admin/cluster", "", h);
    EXPECT_EQ(r.status, c.status) << c.authorization;
    if (r.status == 401) {
      EXPECT_EQ(json::parse(r.body)["error_code"], 40100);
    }
  }
  EXPECT_EQ(sb.Call("GET", "/alive").status, 200);  // the probe is open
}

// The identity endpoint takes form-encoded bodies. An apikey login returns a Bearer token with a
// refresh token, and refreshing must return a different access token. An unknown refresh token is
// refused with 400 and KVNIM0407E. The refresh token from IssueToken(60, "public", -1) is expected
// to be refused with KVNIM0408E and a non-empty message.
TEST_F(SandboxService, IamIssuesRefreshesAndRefusesWithKvnimCodes) {
  auto& sb = Sandbox();
  auto form = [&](const std::string& body) {
    return sb.Call("POST", "/identity/token", body, {{"Content-Type", "application/x-www-form-urlencoded"}});
  };
  auto login = form("grant_type=apikey&apikey=k1&response_type=cloud_iam");
  ASSERT_EQ(login.status, 200) << login.body;
  json tok = json::parse(login.body);
  EXPECT_EQ(tok["token_type"], "Bearer");
  auto refreshed = form("grant_type=refresh_token&response_type=cloud_iam&refresh_token=" +
                        tok["refresh_token"].get<std::string>());
  ASSERT_EQ(refreshed.status, 200);
  EXPECT_NE(json::parse(refreshed.body)["access_token"], tok["access_token"]);

  auto unknown = form("grant_type=refresh_token&refresh_token=bogus");
  EXPECT_EQ(unknown.status, 400);
  EXPECT_EQ(json::parse(unknown.body)["errorCode"], "KVNIM0407E");
  auto expired = form("grant_type=refresh_token&refresh_token=" + sb.IssueToken(60, "public", -1).refresh_token);
  json e = json::parse(expired.body);
  EXPECT_EQ(e["errorCode"], "KVNIM0408E");
  EXPECT_FALSE(e["errorMessage"].get<std::string>().empty());
}

// With token_lifetime set to 1, the expiration stamp may lie at most one second after now. The
// token must work at once, and after a 2.1 s sleep, which leaves more than a second of margin
// beyond its lifetime, it must be refused with 401.
TEST_F(SandboxService, TokenLifetimeSettingGivesExpiringTokens) {
  auto& sb = Sandbox();
  sb.Settings({{"token_lifetime", 1}});
  auto r = sb.Call("POST", "/identity/token", "grant_type=password&username=u&password=p",
                   {{"Content-Type", "application/x-www-form-urlencoded"}});
  json tok = json::parse(r.body);
  EXPECT_LE(tok["expiration"].get<long long>() - std::time(nullptr), 1);
  std::map<std::string, std::string> h{{"Authorization", "Bearer " + tok["access_token"].get<std::string>()}};
  EXPECT_EQ(sb.Call("GET", "/admin/cluster", "", h).status, 200);
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  EXPECT_EQ(sb.Call("GET", "/admin/cluster", "", h).status, 401);
}

// The seeded group inventory-sync starts Empty with every partition behind its end offset. The
// glob *-s* must match exactly three groups. A reset without execute is only a preview: the group
// read back afterwards must equal g as a whole.
TEST_F(SandboxService, GroupsShowLagAndResetInEveryMode) {
  json g = GetJson("/admin/consumergroups/inventory-sync");
  EXPECT_EQ(g["state"], "Empty");
  ASSERT_FALSE(g["offsets"].empty());
  for (const auto& o : g["offsets"]) EXPECT_LT(o["current_offset"], o["end_offset"]);
  EXPECT_EQ(GetJson("/admin/consumergroups?group_filter=*-s*"), json({"inventory-sync", "notification-sender", "order-service"}));

  auto reset = [&](const std::string& body) {
    auto r = Sandbox().CallAuthorized("PATCH", "/admin/consumergroups/inventory-sync", body);
    EXPECT_EQ(r.status, 200) << r.body;
    return json::parse(r.body, nullptr, false);
  };
  json preview = reset(R"({"topic":"inventory","mode":"latest"})");
  ASSERT_EQ(preview.size(), 4u);
  EXPECT_EQ(GetJson("/admin/consumergroups/inventory-sync"), g) << "a dry run changes nothing";
  // Executing a reset to latest makes every current offset equal its end offset, and a reset to
  // earliest reports offset 0 for every row.
  reset(R"({"mode":"latest","execute":true})");
  json executed = GetJson("/admin/consumergroups/inventory-sync");
  for (const auto& o : executed["offsets"]) EXPECT_EQ(o["current_offset"], o["end_offset"]);
  json early = reset(R"({"mode":"earliest","execute":true})");
  for (const auto& r : early) EXPECT_EQ(r["offset"], 0);
  json mid = reset(R"({"mode":"datetime","value":"2000-01-01T00:00:00.000Z"})");
  EXPECT_EQ(mid[0]["offset"], 0);
  // Dates are read leniently (either case of T and Z, days to 31, a leap
  // second), but every field stays within its range.
  for (const char* date : {"yesterday", "2000-00-10T00:00:00Z", "2000-13-10T00:00:00Z", "2000-01-32T00:00:00Z",
                           "2000-01-10T00:00:00+24:00", "2000-01-10T00:00:00-01:60", "2000-01-10T00:00:00.Z"}) {
    // Each refused date breaks exactly one field's range: month 00 or 13, day 32, an offset hour
    // of 24 or an offset minute of 60, a fraction point with no digits, or free text.
    auto bad = Sandbox().CallAuthorized("PATCH", "/admin/consumergroups/inventory-sync",
                                        std::string(R"({"mode":"datetime","value":")") + date + "\"}");
    EXPECT_EQ(bad.status, 400) << date;
  }
  for (const char* date : {"2000-02-31t00:00:00z", "2000-01-10T23:59:60+23:59"}) {
    auto good = Sandbox().CallAuthorized("PATCH", "/admin/consumergroups/inventory-sync",
                                         std::string(R"({"mode":"datetime","value":")") + date + "\"}");
    EXPECT_EQ(good.status, 200) << date;
  }
  // The same executed reset that succeeds on the Empty group is refused with 409 for
  // order-service. Deleting inventory-sync answers 202, and reading it afterwards gives 404.
  auto busy = Sandbox().CallAuthorized("PATCH", "/admin/consumergroups/order-service",
                                       R"({"mode":"latest","execute":true})");
  EXPECT_EQ(busy.status, 409);
  EXPECT_EQ(Sandbox().CallAuthorized("DELETE", "/admin/consumergroups/inventory-sync").status, 202);
  EXPECT_EQ(Get("/admin/consumergroups/inventory-sync").status, 404);
}

// A fault with count 2 replaces the answer for exactly two matching requests, and the third
// reaches the normal handler. A fault with status 0 and stall_ms 400 on a wildcard path only
// delays: the request still gets 200 but takes at least 400 ms.
TEST_F(SandboxService, FaultsAnswerChosenStatusesThenStop) {
  auto& sb = Sandbox();
  FaultSpec down;
  down.path = "/admin/cluster";
  down.status = 503;
  down.body = R"({"error_code":50301,"message":"down"})";
  down.count = 2;
  sb.Fault(down);
  EXPECT_EQ(Get("/admin/cluster").status, 503);
  EXPECT_EQ(Get("/admin/cluster").status, 503);
  EXPECT_EQ(Get("/admin/cluster").status, 200);

  FaultSpec stall;
  stall.path = "/admin/*";
  stall.status = 0;
  stall.stall_ms = 400;
  sb.Fault(stall);
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Get("/admin/cluster").status, 200);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(400));
}

// Two requests must give exactly two entries, so reading the journal is not itself recorded. An
// entry keeps the method, the raw body, the path without its query, the parsed params, the raw
// query and the headers. Reset empties the journal and restores the seed, which removes the topic
// created here.
TEST_F(SandboxService, JournalRecordsEveryRequestButItsOwnControls) {
  auto& sb = Sandbox();
  sb.CallAuthorized("POST", "/admin/topics", R"({"name":"journalled"})");
  Get("/admin/topics?mode=cli&topic_filter=j*");
  json j = sb.Journal();
  ASSERT_EQ(j.size(), 2u) << j.dump();
  EXPECT_EQ(j[0]["method"], "POST");
  EXPECT_EQ(json::parse(j[0]["body"].get<std::string>())["name"], "journalled");
  EXPECT_EQ(j[1]["path"], "/admin/topics");
  EXPECT_EQ(j[1]["params"]["topic_filter"], "j*");
  EXPECT_EQ(j[1]["query"], "mode=cli&topic_filter=j*");
  EXPECT_EQ(j[1]["headers"]["Authorization"].get<std::string>().rfind("Bearer ", 0), 0u);
  sb.Reset();
  EXPECT_EQ(sb.Journal(), json::array());
  EXPECT_EQ(Get("/admin/topics/journalled?mode=cli").status, 404) << "reset restores the seed";
}

// The instance listing's rows_count must equal the number of resources. Each instance filtered by
// resource_id points its api-url at this sandbox's base URL. Filtering by name leaves one
// instance, with an allowlist array and a string storage_size.
TEST_F(SandboxService, ResourceControllerPointsInstancesAtTheSandbox) {
  json all = GetJson("/v2/resource_instances?resource_id=abc&type=service_instance");
  ASSERT_EQ(all["rows_count"], all["resources"].size());
  for (const auto& i : all["resources"]) {
    EXPECT_EQ(i["resource_id"], "abc");
    EXPECT_EQ(i["extensions"]["api-url"], Sandbox().BaseUrl());
  }
  json one = GetJson("/v2/resource_instances?resource_id=abc&type=service_instance&name=lumora-demo");
  ASSERT_EQ(one["resources"].size(), 1u);
  const json& ext = one["resources"][0]["extensions"];
  EXPECT_TRUE(ext["private_ip_allowlist"].is_array());
  EXPECT_TRUE(ext["storage_size"].is_string());
}

// Runs end to end through bash: curl posts the form, python3 extracts access_token, and the second
// curl lists topics with it. Because of set -e and curl -f, any failing step ends the script with
// a non-zero status.
TEST_F(SandboxService, CurlListsTopicsWithATokenFromTheIamService) {
  const std::string url = Sandbox().BaseUrl();
  const std::string script =
      "set -e\n"
      "tok=$(curl -sS -X POST '" + url + "/identity/token' -H 'Content-Type: application/x-www-form-urlencoded' "
      "-d 'grant_type=apikey&apikey=k' | python3 -c 'import json,sys; print(json.load(sys.stdin)[\"access_token\"])')\n"
      "curl -sS -f -H \"Authorization: Bearer $tok\" '" + url + "/admin/topics?mode=cli&per_page=3'\n";
  auto r = RunProcess("/bin/bash", {"-c", script}, {});
  ASSERT_EQ(r.exit_status, 0) << r.stderr_text;
  // With per_page=3, only the first three topic names of the default seed come back, in sorted
  // order.
  EXPECT_EQ(json::parse(r.stdout_text), json({"audit-log", "clickstream", "clickstream-sessions"}));
}

// With verbose=true, config_filter=num.* returns only names with that prefix, each carrying a
// source, and the plain listing has no source field. A client quota PATCH takes a bare array and
// reads back the same.
TEST_F(SandboxService, BrokerConfigsAndQuotas) {
  json verbose = GetJson("/admin/brokers/1/configs?verbose=true&config_filter=num.*");
  ASSERT_FALSE(verbose.empty());
  for (const auto& c : verbose) {
    EXPECT_EQ(c["name"].get<std::string>().rfind("num.", 0), 0u);
    EXPECT_TRUE(c.contains("source"));
  }
  json plain = GetJson("/admin/brokers/1/configs");
  for (const auto& c : plain) EXPECT_FALSE(c.contains("source"));
  auto r = Sandbox().CallAuthorized("PATCH", "/admin/entities/users/alice/clients/app/configs",
                                    R"([{"name":"producer_byte_rate","value":"1024"}])");
  ASSERT_EQ(r.status, 202) << r.body;
  EXPECT_EQ(GetJson("/admin/entities/users/alice/clients/app/configs"),
            json::parse(R"([{"name":"producer_byte_rate","value":"1024"}])"));
  EXPECT_EQ(GetJson("/admin/cluster")["controller"]["id"], 0);
}

// The process id in the CA path keeps test processes running at the same time from writing over
// each other's file.
const std::string kTlsCa = "/tmp/lumora-sandbox-tls-ca-" + std::to_string(getpid()) + ".pem";

// Starts its own shared sandbox with TLS and an empty seed, and has --cert-out write the CA file.
// Teardown runs the base teardown first and then removes that file.
class SandboxTls : public SandboxSuite {
 protected:
  static void SetUpTestSuite() { StartShared({"--tls", "--seed", "empty", "--cert-out", kTlsCa}); }
  static void TearDownTestSuite() {
    SandboxSuite::TearDownTestSuite();
    std::remove(kTlsCa.c_str());
  }
};

TEST_F(SandboxTls, ServesHttpsWithItsOwnCertificate) {
  ASSERT_EQ(Sandbox().BaseUrl().rfind("https://", 0), 0u);
  EXPECT_EQ(Sandbox().CallAuthorized("GET", "/admin/topics?mode=cli").body, "[]");
}

// The certificate it serves comes from the cluster CA that --cert-out writes
// and the certificate area hands out, for every name the sandbox goes by.
TEST_F(SandboxTls, ItsCertificateVerifiesAgainstTheClusterCA) {
  // The port is whatever follows the last ':' of the base URL. curl must verify both host names
  // against the written CA, and the certificate area must serve that same file.
  const std::string port = Sandbox().BaseUrl().substr(Sandbox().BaseUrl().rfind(':') + 1);
  for (const std::string host : {"127.0.0.1", "localhost"}) {
    RunResult r = RunProcess("/usr/bin/curl", {"-sS", "--cacert", kTlsCa, "https://" + host + ":" + port + "/alive",
                                               "-o", "/dev/null", "-w", "%{http_code}"}, {});
    EXPECT_EQ(r.exit_status, 0) << host << ": " << r.stderr_text;
  }
  const HttpResponse ca = Sandbox().CallAuthorized("GET", "/files/ca-certificates");
  EXPECT_EQ(ca.body, *ReadFile(kTlsCa));
}

}  // namespace
}  // namespace lumora::testing
