// Names, ids and versions from the command line or from an archive decide
// which resource a request reaches only as one path segment (or one query
// value): a "/", "?", "#", "&" or ".." in them must not reach another one.
#include <gtest/gtest.h>

#include <functional>

#include "plugin/api/iam/iam.h"
#include "plugin/api/kafkausers/kafkausers.h"
#include "plugin/api/schemas/schemas.h"
#include "support/recording_transport.h"

namespace lumora::api {
namespace {

using testing::RecordingClient;

// Calls that take no host build their URLs on kBase (schemas under /registry, Kafka users under
// /strimzi). IAM calls take kPlatform as an explicit argument.
const std::string kBase = "https://lm.example";
const std::string kRegistry = kBase + "/registry";
const std::string kPlatform = "https://orvis.example";

// One call and the exact URL it must send. The title is shown through SCOPED_TRACE when that row
// fails.
struct Row {
  std::string title;
  std::function<void(const APIClient&)> call;
  std::string url;
};

// The version is fixed, so only the name decides the path of NewVersion.
models::NewSchema SchemaNamed(const std::string& name) {
  models::NewSchema s;
  s.Name = name;
  s.Version = "1";
  return s;
}

TEST(PathSegments, EveryNameIdAndVersionIsOneSegment) {
  // A segment made of dots alone is escaped as %2E, while dots inside a longer segment stay plain,
  // as in 1%2F..%2F2. Once its slashes are escaped, such a segment can no longer act as a path
  // step.
  const Row rows[] = {
      {"schema listing by name", [](auto& c) { (void)schemas::List(c, "a/b", ""); },
       kRegistry + "/schemas/a%2Fb"},
      {"schema listing by name and version", [](auto& c) { (void)schemas::List(c, "a/b", "1/../2"); },
       kRegistry + "/schemas/a%2Fb/versions/1%2F..%2F2"},
      {"schema name that climbs", [](auto& c) { (void)schemas::List(c, "..", "2"); },
       kRegistry + "/schemas/%2E%2E/versions/2"},
      {"schema version removal", [](auto& c) { (void)schemas::Delete(c, "a/b", "2"); },
       kRegistry + "/schemas/a%2Fb/versions/2"},
      {"schema version that is a query", [](auto& c) { (void)schemas::Delete(c, "s", "2?force=true"); },
       kRegistry + "/schemas/s/versions/2%3Fforce%3Dtrue"},
      {"schema version change", [](auto& c) { (void)schemas::Modify(c, "a#b", "3", {}); },
       kRegistry + "/schemas/a%23b/versions/3"},
      {"new version of an imported schema", [](auto& c) { (void)schemas::NewVersion(c, SchemaNamed("x/../y"), true); },
       kRegistry + "/schemas/x%2F..%2Fy/versions?verify=true"},
      {"Kafka user", [](auto& c) { (void)kafkausers::Get(c, "."); }, kBase + "/strimzi/kafkauser/%2E"},
      {"Kafka user removal", [](auto& c) { (void)kafkausers::Delete(c, "u?x=1"); },
       kBase + "/strimzi/kafkauser/u%3Fx%3D1"},
      {"team resource", [](auto& c) { (void)iam::AddResourceToTeam(c, kPlatform, "crn", "t/../admin", "tok"); },
       kPlatform + "/idmgmt/identity/api/v1/teams/t%2F..%2Fadmin/resources"},
      {"service policy",
       [](auto& c) {
         (void)iam::CreateIAMServicePolicy(c, kPlatform, {"c", "ns/x", "rel", "id?y", "topic", "", "viewer"});
       },
       kPlatform + "/iam-pap/acms/v1/scopes/n%252fns%2Fx/service_ids/iam-id%3Fy/policies"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.title);
    // A fresh client per row keeps requests.size() counting only this row's call. Each call's
    // result is discarded because only the sent URL matters here.
    RecordingClient rc;
    row.call(*rc.client);
    // A row that sent nothing or sent twice ends the whole test here, before Last() reads the
    // record.
    ASSERT_EQ(rc.transport->requests.size(), 1u);
    EXPECT_EQ(rc.transport->Last().url, row.url);
  }
}

TEST(PathSegments, IAMQueriesAndPoliciesKeepTheirValuesInPlace) {
  RecordingClient rc;
  (void)iam::GetIAMServiceIDs(*rc.client, kPlatform, "ns&pagesize=1", 1, 10);
  (void)iam::GetIAMServicePolicies(*rc.client, kPlatform, "acc/x", "S&1");
  ASSERT_EQ(rc.transport->requests.size(), 2u);
  // Inside a query value, "&" and "=" are escaped (%26, %3D). boundTo therefore keeps the whole
  // "ns&pagesize=1", and the real pagesize stays 10.
  EXPECT_EQ(rc.transport->requests[0].url,
            kPlatform + "/iam-token/serviceids?boundTo=ns%26pagesize%3D1&currentpage=1&pagesize=10");
  // The same "&" goes into a path segment as %26: "S&1" becomes iam-S%261. In the scope segment,
  // the namespace's "/" becomes %2F, and the "%" of the already escaped separator becomes %25.
  EXPECT_EQ(rc.transport->requests[1].url,
            kPlatform + "/iam-pap/acms/v1/scopes/n%252facc%2Fx/service_ids/iam-S%261/policies");
}

}  // namespace
}  // namespace lumora::api
