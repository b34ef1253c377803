// The sandbox's geo-replication, mirroring and ACL areas, checked through
// its HTTP interface: what it accepts and refuses, as the services do.
#include <gtest/gtest.h>

#include "support/lm_support.h"

namespace lumora::testing {
namespace {

using nlohmann::json;

// Each test starts from a freshly loaded demo seed, so the binding count, indexes and names below
// depend on that seed alone.
class GeoService : public SandboxSuite {
 protected:
  void SetUp() override {
    // The suite's own setup must run before the sandbox is reset.
    SandboxSuite::SetUp();
    Sandbox().Reset("demo");
  }
  // Every request made through this helper carries the suite's authorization.
  HttpResponse Call(const std::string& method, const std::string& path, const std::string& body = "") {
    return Sandbox().CallAuthorized(method, path, body);
  }
};

// Which bindings each filter selects, by their index in the demo seed.
TEST_F(GeoService, AclFiltersFollowKafkaBindingFilters) {
  // per_page=100 brings all ten bindings back in one page, and their positions here are the
  // indexes the cases below expect.
  const json all = json::parse(Call("GET", "/admin/acls?per_page=100").body);
  ASSERT_EQ(all.size(), 10u);
  // Each returned binding is found in the full list by whole-JSON equality. The result follows the
  // order of the filtered answer, so {0, 1} means both came back in seed order.
  auto indexes = [&](const std::string& query) {
    std::vector<size_t> found;
    for (const auto& b : json::parse(Call("GET", "/admin/acls?per_page=100&" + query).body)) {
      for (size_t i = 0; i < all.size(); ++i) {
        if (all[i] == b) found.push_back(i);
      }
    }
    return found;
  };
  EXPECT_EQ(indexes("resource_type=topic&resource_name=orders"), (std::vector<size_t>{0, 1}));
  // A prefixed binding's own name, whatever pattern the filter allows.
  EXPECT_EQ(indexes("resource_type=topic&resource_name=orders-"), (std::vector<size_t>{2}));
  // Binding 2 is prefixed, so asking for literal patterns alone leaves it out even though the name
  // is the same.
  EXPECT_EQ(indexes("resource_type=topic&resource_name=orders-&resource_pattern_type=literal"), std::vector<size_t>{});
  // What applies to a resource: its literal name, the wildcard, prefixes.
  EXPECT_EQ(indexes("resource_type=topic&resource_name=orders&resource_pattern_type=match"),
            (std::vector<size_t>{0, 1, 3}));
  // For a group, only binding 5 applies to this name.
  EXPECT_EQ(indexes("resource_type=group&resource_name=order-archive&resource_pattern_type=match"),
            (std::vector<size_t>{5}));
  // %3A is the percent-encoded colon, so the principal is User:alice.
  EXPECT_EQ(indexes("resource_type=cluster&principal=User%3Aalice"), (std::vector<size_t>{8}));
  // Operation and permission filters combine: only bindings that both allow DESCRIBE and match
  // that operation are returned.
  EXPECT_EQ(indexes("operation=DESCRIBE&permission_type=allow"), (std::vector<size_t>{1, 3, 9}));
  // An unknown resource type or pattern type is refused with 400 rather than answered with an
  // empty list.
  EXPECT_EQ(Call("GET", "/admin/acls?resource_type=broker").status, 400);
  EXPECT_EQ(Call("GET", "/admin/acls?resource_pattern_type=exact").status, 400);
}

TEST_F(GeoService, DestinationsAreAddedWithAKeyOrWithConnectionDetails) {
  // A complete SCRAM destination. The request has no name, yet the steps below address it as
  // lm-oslo.
  const std::string scram =
      R"({"api_address":"https://lm-oslo.example.net","api_cert":"CA","auth":"scram-sha-512",)"
      R"("scram_sha_512_username":"u","scram_sha_512_password":"p","tls_cert":"","tls_key":""})";
  // The cases run in order and only the last one succeeds. Frankfurt already exists in the demo
  // seed, hence 409.
  const struct {
    std::string body;
    int status;
  } cases[] = {
      {R"({"name":"","api_address":"https://lm-rome.example.net","api_key":""})", 400},
      {R"({"name":"","api_address":"lm-rome.example.net","api_key":"k"})", 400},
      {R"({"name":"frankfurt","api_address":"https://x.example.net","api_key":"k"})", 409},
      {R"({"api_address":"https://lm-oslo.example.net","api_cert":"CA","auth":"tls","tls_cert":"C","tls_key":""})",
       400},
      {R"({"api_address":"https://lm-oslo.example.net","api_cert":"CA","auth":"plain"})", 400},
      {scram, 201},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Call("POST", "/georeplication/destinationclusters", c.body).status, c.status) << c.body;
  }
  // A replicator to a connected destination shows as its connectors, and
  // answers to either name.
  auto created = Call("POST", "/georeplication/destinationclusters/lm-oslo/georeplicators",
                      R"({"topics":[{"name":"sms"}]})");
  // The steps below read this answer, so a failed creation stops the test.
  ASSERT_EQ(created.status, 201) << created.body;
  // The destination topic name is prefixed with the origin alias, so sms becomes sandbox.sms.
  EXPECT_EQ(json::parse(created.body)["topics"][0]["destination_topic_name"], "sandbox.sms");
  json shown = json::parse(Call("GET", "/georeplication/destinationclusters/lm-oslo").body);
  // On this destination the one replicator is shown as two connectors: the source connector first,
  // then the checkpoint connector.
  ASSERT_EQ(shown["georeplicators"].size(), 2u);
  EXPECT_EQ(shown["georeplicators"][0]["name"], "sandbox.MirrorSourceConnector");
  EXPECT_EQ(shown["georeplicators"][1]["name"], "sandbox.MirrorCheckpointConnector");
  // Pausing by the source connector's name is accepted.
  EXPECT_EQ(Call("PUT", "/georeplication/destinationclusters/lm-oslo/georeplicators/sandbox.MirrorSourceConnector/status",
                 R"({"status":"PAUSED"})").status,
            202);
  // The bare alias is refused here. The operator-based installation below accepts it.
  EXPECT_EQ(Call("PUT", "/georeplication/destinationclusters/lm-oslo/georeplicators/sandbox/status",
                 R"({"status":"STOPPED"})").status,
            400);
  // A create request for dublin that also sets a replicated-topic prefix is refused.
  EXPECT_EQ(Call("POST", "/georeplication/destinationclusters/dublin/georeplicators",
                 R"({"topics":[{"name":"sms"}],"georeplicated_topic_prefix":"x."})").status,
            400);
  // An ADD with an empty topic name refuses the whole request.
  EXPECT_EQ(Call("PATCH", "/georeplication/destinationclusters/frankfurt/georeplicators/sandbox-to-frankfurt/topics",
                 R"({"operation":"ADD","topics":[""]})").status,
            400);
}

// The demo cluster announces its operator-based installation as localhost:
// asked that way, every replicator shows as the connectors such an
// installation runs, named after the origin alias, and answers to those
// names; asked through the other installation it keeps its own name.
TEST_F(GeoService, TheOperatorBasedInstallationShowsConnectors) {
  const std::string base = Sandbox().BaseUrl();
  const std::map<std::string, std::string> as_operator = {
      {"Authorization", Sandbox().IssueToken().Bearer()}, {"Host", "localhost:" + base.substr(base.rfind(':') + 1)}};
  const std::string frankfurt = "/georeplication/destinationclusters/frankfurt";
  // Sandbox().Call is used instead of the fixture's Call because these headers, Host included,
  // must be sent as given.
  json shown = json::parse(Sandbox().Call("GET", frankfurt, "", as_operator).body);
  ASSERT_EQ(shown["georeplicators"].size(), 2u) << shown;
  EXPECT_EQ(shown["georeplicators"][0]["name"], "sandbox.MirrorSourceConnector");
  EXPECT_EQ(shown["georeplicators"][1]["name"], "sandbox.MirrorCheckpointConnector");
  EXPECT_EQ(Sandbox().Call("PUT", frankfurt + "/georeplicators/sandbox.MirrorSourceConnector/status",
                           R"({"status":"PAUSED"})", as_operator).status,
            202);
  // As its views show it: the alias.
  EXPECT_EQ(Sandbox().Call("PUT", frankfurt + "/georeplicators/sandbox/status", R"({"status":"PAUSED"})", as_operator)
                .status,
            202);
  // Asked without the localhost Host, frankfurt shows its single replicator under its own name. It
  // still reports the pause that was made through the connector view.
  json plain = json::parse(Call("GET", frankfurt).body);
  ASSERT_EQ(plain["georeplicators"].size(), 1u) << plain;
  EXPECT_EQ(plain["georeplicators"][0]["name"], "sandbox-to-frankfurt");
  EXPECT_EQ(plain["georeplicators"][0]["status"], "PAUSED");
  // Creating one where none is: named and prefixed as the installation does.
  ASSERT_EQ(Sandbox().Call("DELETE", frankfurt + "/georeplicators/sandbox.MirrorSourceConnector", "", as_operator).status,
            202);
  // The source connector was deleted just before, so this creates a replicator where none exists.
  auto created = Sandbox().Call("POST", frankfurt + "/georeplicators", R"({"topics":[{"name":"orders"}]})", as_operator);
  ASSERT_EQ(created.status, 201) << created.body;
  EXPECT_EQ(json::parse(created.body)["topics"][0]["destination_topic_name"], "sandbox.orders");
}

// A topic selection is a list of regular expressions. An empty pattern or one that does not
// compile refuses the whole request.
TEST_F(GeoService, MirroringSelectionIsReplacedWhole) {
  EXPECT_EQ(Call("POST", "/admin/mirroring/topic-selection", R"({"includes":[""]})").status, 400);
  EXPECT_EQ(Call("POST", "/admin/mirroring/topic-selection", R"({"includes":["("]})").status, 400);
  // The raw string keeps the doubled backslash for JSON, so the stored pattern is iot\..* with the
  // dot escaped.
  ASSERT_EQ(Call("POST", "/admin/mirroring/topic-selection", R"({"includes":["iot\\..*"]})").status, 202);
  EXPECT_EQ(json::parse(Call("GET", "/admin/mirroring/active-topics").body),
            json::parse(R"({"active_topics":["iot.alerts","iot.sensors"]})"));
  // An empty list replaces the whole selection, so no topic is mirrored any more.
  ASSERT_EQ(Call("POST", "/admin/mirroring/topic-selection", R"({"includes":[]})").status, 202);
  EXPECT_EQ(json::parse(Call("GET", "/admin/mirroring/topic-selection").body), json::parse(R"({"includes":[]})"));
  EXPECT_EQ(json::parse(Call("GET", "/admin/mirroring/active-topics").body),
            json::parse(R"({"active_topics":[]})"));
}

}  // namespace
}  // namespace lumora::testing
