// The sandbox's configuration levels and quota entities, checked through
// its HTTP interface: how each entity path form is addressed and what the
// static configuration accepts.
#include <gtest/gtest.h>

#include "support/lm_support.h"

namespace lumora::testing {
namespace {

using nlohmann::json;

class SandboxConfigLevels : public SandboxSuite {
 protected:
  HttpResponse Call(const std::string& method, const std::string& path, const std::string& body = "") {
    return Sandbox().CallAuthorized(method, path, body);
  }
};

// Every form names one entity: the default user reached by an empty name
// and by its own segment is the same entity.
TEST_F(SandboxConfigLevels, EntityPathsAddressOneEntityEach) {
  Sandbox().Reset("demo");
  const std::string quota = R"([{"name":"producer_byte_rate","value":"1048576"}])";
  for (const char* path : {"/admin/entities/users//configs", "/admin/entities/user-default/configs"}) {
    auto r = Call("GET", path);
    EXPECT_EQ(r.status, 200) << path << ": " << r.body;
    EXPECT_EQ(json::parse(r.body, nullptr, false), json::parse(quota)) << path;
  }
  ASSERT_EQ(Call("PATCH", "/admin/entities/user-default/client-default/configs",
                 R"([{"name":"request_percentage","value":"10"}])").status,
            202);
  auto both = Call("GET", "/admin/entities/users//clients//configs");
  EXPECT_EQ(json::parse(both.body, nullptr, false), json::parse(R"([{"name":"request_percentage","value":"10"}])"));

  struct Refused {
    const char* path;
    const char* why;
  };
  const Refused refused[] = {
      {"/admin/entities/clients/a/users/b/configs", "a client before a user"},
      {"/admin/entities/users/a/users/b/configs", "two users"},
      {"/admin/entities/topics/a/configs", "not a quota entity"},
      {"/admin/entities/users/configs", "a type without a name"},
  };
  for (const Refused& c : refused) {
    auto r = Call("GET", c.path);
    EXPECT_EQ(r.status, 400) << c.why << ": " << r.body;
  }
}

// The static configuration is where settings a running broker cannot
// change are made, so read-only keys are accepted there but not a broker's
// own id; the cluster answer lists only the cluster-wide values set.
TEST_F(SandboxConfigLevels, StaticConfigurationTakesReadOnlyKeys) {
  Sandbox().Reset("empty");
  EXPECT_FALSE(json::parse(Call("GET", "/admin/cluster").body).contains("configs"));
  EXPECT_EQ(Call("PATCH", "/admin/cluster", R"({"configs":[{"name":"num.partitions","value":"3"}]})").status, 400);
  EXPECT_EQ(Call("PATCH", "/kubernetes/configmap/cluster", R"({"configs":[{"name":"num.partitions","value":"3"}]})")
                .status,
            202);
  EXPECT_EQ(Call("PATCH", "/kubernetes/configmap/cluster", R"({"configs":[{"name":"broker.id","value":"3"}]})").status,
            400);
  auto configs = json::parse(Call("GET", "/admin/brokers/2/configs?verbose=true&config_filter=num.partitions").body);
  EXPECT_EQ(configs, json::parse(R"([{"name":"num.partitions","value":"3","source":"STATIC_BROKER_CONFIG",)"
                                 R"("is_read_only":true}])"));
  EXPECT_FALSE(json::parse(Call("GET", "/admin/cluster").body).contains("configs"))
      << "static values are not cluster-wide dynamic ones";
}

}  // namespace
}  // namespace lumora::testing
