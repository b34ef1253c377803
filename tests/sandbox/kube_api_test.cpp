// The sandbox's Kubernetes API subset: label selectors, the route API
// switch, addresses filled in, the operator's resource and the bearer token.
#include <gtest/gtest.h>

#include "support/lm_support.h"

namespace lumora::testing {
namespace {

using nlohmann::json;

// Every test starts with authentication turned off, so plain Sandbox().Call requests succeed. The
// token test turns it back on itself.
class SandboxKube : public SandboxSuite {
 protected:
  void SetUp() override {
    SandboxSuite::SetUp();
    Sandbox().Settings({{"auth", "none"}});
  }
  // Checks the status without stopping the test and parses without throwing, so a non-JSON body
  // gives a discarded value instead of an exception.
  json Get(const std::string& path, int status = 200) {
    auto r = Sandbox().Call("GET", path);
    EXPECT_EQ(r.status, status) << path << ": " << r.body;
    return json::parse(r.body, nullptr, false);
  }
  // Returns each item's metadata.name in the order the list gives them.
  std::vector<std::string> Names(const std::string& path) {
    std::vector<std::string> names;
    const json list = Get(path);
    for (const auto& item : list["items"]) names.push_back(item["metadata"]["name"]);
    return names;
  }
  // Loads the given namespaces and objects into the sandbox's Kubernetes view. An ASSERT inside a
  // helper returns only from the helper, so a refusal is recorded and the test goes on.
  void Describe(const json& cluster) { ASSERT_EQ(Sandbox().Call("POST", "/_sandbox/kube", cluster.dump()).status, 200); }
};

// Builds the smallest object the selectors need: a name in namespace ns with the given labels.
json Labelled(const std::string& name, json labels) {
  return {{"metadata", {{"name", name}, {"namespace", "ns"}, {"labels", labels}}}};
}

TEST_F(SandboxKube, LabelSelectors) {
  Describe({{"namespaces", {"ns"}},
            {"objects", {{"configmaps", {Labelled("a", {{"app", "x"}, {"tier", "1"}}), Labelled("b", {{"app", "x"}}),
                                         Labelled("c", {{"app", "y"}, {"tier", "2"}})}}}}});
  // Selectors arrive percent-encoded: %3D is '=', %2C is ',' and %20 is a space, so
  // "app%3D%3Dx%2Ctier%3D1" is app==x,tier=1.
  struct Case {
    std::string selector;  // already query-encoded
    std::vector<std::string> names;
  } cases[] = {
      {"", {"a", "b", "c"}},
      {"app%3Dx", {"a", "b"}},
      {"app%3D%3Dx%2Ctier%3D1", {"a"}},
      {"app%3Dx%2C%20tier", {"a"}},  // a blank after the comma is allowed
      {"app!%3Dx", {"c"}},
      {"!tier", {"b"}},
      {"tier%2Capp%3Dy", {"c"}},
      {"app%3Dz", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Names("/api/v1/namespaces/ns/configmaps?labelSelector=" + c.selector), c.names) << c.selector;
  }
  // A namespace with no described objects lists nothing.
  EXPECT_EQ(Names("/api/v1/namespaces/other/configmaps"), std::vector<std::string>{});
  // Without a namespace, the list spans all namespaces.
  EXPECT_EQ(Names("/api/v1/configmaps?labelSelector=app%3Dy"), std::vector<std::string>{"c"});
  // A set-based selector ("app in (x)") is refused, and the error comes back as a Kubernetes
  // Status object.
  const json bad = Get("/api/v1/namespaces/ns/configmaps?labelSelector=app%20in%20(x)", 400);
  EXPECT_EQ(bad["kind"], "Status");
  EXPECT_EQ(bad["code"], 400);
}

TEST_F(SandboxKube, RouteAPICanBeSwitchedOff) {
  // Lists each API group's preferred group version, in the order /apis gives them.
  auto groups = [&] {
    std::vector<std::string> names;
    const json list = Get("/apis");
    for (const auto& g : list["groups"]) names.push_back(g["preferredVersion"]["groupVersion"]);
    return names;
  };
  Describe({{"namespaces", {"ns"}}, {"objects", {{"routes", {Labelled("r", json::object())}}}}});
  EXPECT_EQ(groups(), (std::vector<std::string>{"apps/v1", "lumora.norvane.com/v1beta1", "route.openshift.io/v1"}));
  EXPECT_EQ(Names("/apis/route.openshift.io/v1/namespaces/ns/routes"), std::vector<std::string>{"r"});
  // With routes_api false the route group disappears from /apis, and the routes are no longer
  // served even though route objects are described.
  Describe({{"routes_api", false}, {"namespaces", {"ns"}}, {"objects", {{"routes", {Labelled("r", json::object())}}}}});
  EXPECT_EQ(groups(), (std::vector<std::string>{"apps/v1", "lumora.norvane.com/v1beta1"}));
  EXPECT_EQ(Get("/apis/route.openshift.io/v1/namespaces/ns/routes", 404)["reason"], "NotFound");
  Get("/apis/route.openshift.io/v1", 404);
}

TEST_F(SandboxKube, DemoClusterPointsBackAtTheSandbox) {
  Sandbox().Reset("demo");
  Sandbox().Settings({{"auth", "none"}});
  EXPECT_EQ(Names("/api/v1/namespaces"), (std::vector<std::string>{"default", "lumora", "lumora-prod"}));
  EXPECT_EQ(Names("/api/v1/nodes"), (std::vector<std::string>{"node-a", "node-b", "node-c"}));
  const std::string base = Sandbox().BaseUrl();
  const std::string port = base.substr(base.rfind(':') + 1);
  const json services = Get("/api/v1/namespaces/lumora/services?labelSelector=component%3Drestproxy")["items"];
  ASSERT_EQ(services.size(), 1u);
  // The proxy service's nodePort is the sandbox's own port, so a client that follows it comes back
  // to the sandbox.
  EXPECT_EQ(services[0]["spec"]["ports"][0]["nodePort"], std::stoi(port));
  const json proxy = Get("/api/v1/namespaces/lumora/configmaps?labelSelector=component%3Dproxy")["items"][0];
  EXPECT_EQ(proxy["data"]["externalHostOrIP"], "127.0.0.1");
  const json lumora = Get("/apis/lumora.norvane.com/v1beta1/namespaces/lumora-prod/lumoras/prod");
  EXPECT_EQ(lumora["kind"], "Lumora");
  // The operator's resource reports its admin UI address in status.
  EXPECT_EQ(lumora["status"]["adminUiUrl"], "https://prod-ui.apps.sandbox.local");
  EXPECT_EQ(Get("/apis/lumora.norvane.com/v1beta1/namespaces/lumora-prod/lumoras/nope", 404)["code"], 404);
}

// With private authentication on, an anonymous request gets 401. A token issued for private is
// accepted, and one issued for public is refused.
TEST_F(SandboxKube, TakesThePlatformTokenAsBearer) {
  Sandbox().Settings({{"auth", "private"}});
  auto anonymous = Sandbox().Call("GET", "/api/v1/namespaces");
  EXPECT_EQ(anonymous.status, 401);
  EXPECT_EQ(json::parse(anonymous.body)["message"], "Unauthorized");
  const IssuedToken token = Sandbox().IssueToken(3600, "private");
  EXPECT_EQ(Sandbox().Call("GET", "/api/v1/namespaces", "", {{"Authorization", token.Bearer()}}).status, 200);
  const IssuedToken public_token = Sandbox().IssueToken(3600, "public");
  EXPECT_EQ(Sandbox().Call("GET", "/api/v1/namespaces", "", {{"Authorization", public_token.Bearer()}}).status, 401);
}

}  // namespace
}  // namespace lumora::testing
