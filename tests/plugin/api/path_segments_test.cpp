// Names, ids and versions from the command line or from an archive decide
// which resource a request reaches only as one path segment (or one query
// value): a "/", "?", "#", "&" or ".." in them must not reach another one.
#include <gtest/gtest.h>

#include <functional>

#include "plugin/api/iam/iam.h"
#include "plugin/api/kafkausers/kafkausers.h"
#include "plugin/api/schemas/schemas.h"
#include "plugin/api/service_ops.h"
#include "schemas/recording_transport.h"

namespace lumora::api {
namespace {

using testing::RecordingClient;

const std::string kBase = "https://lm.example";
const std::string kRegistry = kBase + "/registry";
const std::string kPlatform = "https://orvis.example";

struct Row {
  std::string title;
  std::function<void(const APIClient&, Result&)> call;
  std::string url;
};

models::NewSchema SchemaNamed(const std::string& name) {
  models::NewSchema s;
  s.Name = name;
  s.Version = "1";
  return s;
}

TEST(PathSegments, EveryNameIdAndVersionIsOneSegment) {
  const Row rows[] = {
      {"schema listing by name", [](auto& c, auto& r) { schemas::List(c, r, "a/b", ""); },
       kRegistry + "/schemas/a%2Fb"},
      {"schema listing by name and version", [](auto& c, auto& r) { schemas::List(c, r, "a/b", "1/../2"); },
       kRegistry + "/schemas/a%2Fb/versions/1%2F..%2F2"},
      {"schema name that climbs", [](auto& c, auto& r) { schemas::List(c, r, "..", "2"); },
       kRegistry + "/schemas/%2E%2E/versions/2"},
      {"schema version removal", [](auto& c, auto& r) { schemas::Delete(c, r, "a/b", "2"); },
       kRegistry + "/schemas/a%2Fb/versions/2"},
      {"schema version that is a query", [](auto& c, auto& r) { schemas::Delete(c, r, "s", "2?force=true"); },
       kRegistry + "/schemas/s/versions/2%3Fforce%3Dtrue"},
      {"schema version change", [](auto& c, auto& r) { schemas::Modify(c, r, "a#b", "3", {}); },
       kRegistry + "/schemas/a%23b/versions/3"},
      {"new version of an imported schema", [](auto& c, auto& r) { schemas::NewVersion(c, r, SchemaNamed("x/../y"), true); },
       kRegistry + "/schemas/x%2F..%2Fy/versions?verify=true"},
      {"Kafka user", [](auto& c, auto& r) { kafkausers::Get(c, r, "."); }, kBase + "/strimzi/kafkauser/%2E"},
      {"Kafka user removal", [](auto& c, auto& r) { kafkausers::Delete(c, r, "u?x=1"); },
       kBase + "/strimzi/kafkauser/u%3Fx%3D1"},
      {"team resource", [](auto& c, auto& r) { iam::AddResourceToTeam(c, r, kPlatform, "crn", "t/../admin", "tok"); },
       kPlatform + "/idmgmt/identity/api/v1/teams/t%2F..%2Fadmin/resources"},
      {"service policy",
       [](auto& c, auto& r) {
         iam::CreateIAMServicePolicy(c, r, kPlatform, {"c", "ns/x", "rel", "id?y", "topic", "", "viewer"});
       },
       kPlatform + "/iam-pap/acms/v1/scopes/n%252fns%2Fx/service_ids/iam-id%3Fy/policies"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.title);
    RecordingClient rc;
    Result result;
    row.call(*rc.client, result);
    ASSERT_EQ(rc.transport->requests.size(), 1u);
    EXPECT_EQ(rc.transport->Last().url, row.url);
  }
}

TEST(PathSegments, IAMQueriesAndPoliciesKeepTheirValuesInPlace) {
  RecordingClient rc;
  (void)GetIAMServiceIDs(*rc.client, kPlatform, "ns&pagesize=1", 1, 10);
  (void)GetIAMServicePolicies(*rc.client, kPlatform, "acc/x", "S&1");
  ASSERT_EQ(rc.transport->requests.size(), 2u);
  EXPECT_EQ(rc.transport->requests[0].url,
            kPlatform + "/iam-token/serviceids?boundTo=ns%26pagesize%3D1&currentpage=1&pagesize=10");
  EXPECT_EQ(rc.transport->requests[1].url,
            kPlatform + "/iam-pap/acms/v1/scopes/n%252facc%2Fx/service_ids/iam-S%261/policies");
}

}  // namespace
}  // namespace lumora::api
