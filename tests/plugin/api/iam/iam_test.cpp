#include "plugin/api/iam/iam.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/recording_transport.h"

namespace lumora::api::iam {
namespace {

using testing::RecordingClient;
const std::string kBase = "https://orvis.example";

TEST(IAMRoles, MapWordsToIdentifiers) {
  EXPECT_EQ(RoleID("viewer"), "crn:v1:orvis:private:iam::::role:Viewer");
  EXPECT_EQ(RoleID("administrator"), "crn:v1:orvis:private:iam::::role:Administrator");
  EXPECT_EQ(RoleID("Viewer"), "");
  EXPECT_EQ(RoleID("owner"), "");
}

TEST(IAMTeams, ListingUsesTheClientsAuthorization) {
  RecordingClient rc;
  ASSERT_TRUE(GetAllTeams(*rc.client, kBase, "ignored-token"));
  ASSERT_EQ(rc.transport->requests.size(), 1u);
  EXPECT_EQ(rc.transport->Last().url, kBase + "/idmgmt/identity/api/v1/teams");
  EXPECT_EQ(rc.transport->Last().header.Get("Authorization"), "Bearer default-token");
}

TEST(IAMTeams, AddingAResourceSendsItsOwnAuthorization) {
  RecordingClient rc;
  ASSERT_TRUE(AddResourceToTeam(*rc.client, kBase, "crn:v1:x", "team-7", "platform-token"));
  const auto& sent = rc.transport->Last();
  EXPECT_EQ(sent.method, "POST");
  EXPECT_EQ(sent.url, kBase + "/idmgmt/identity/api/v1/teams/team-7/resources");
  EXPECT_EQ(sent.header.Values("Authorization"), std::vector<std::string>{"Bearer platform-token"});
  EXPECT_EQ(sent.body.value_or(""), R"({"crn":"crn:v1:x"})");
}

TEST(IAMServiceIDs, CreateIDAndKey) {
  RecordingClient rc;
  ASSERT_TRUE(CreateIAMServiceID(*rc.client, kBase, "svc", "for apps", "crn:bound"));
  ASSERT_TRUE(CreateIAMServiceAPIKey(*rc.client, kBase, "key", "", "iam-svc"));
  ASSERT_EQ(rc.transport->requests.size(), 2u);
  EXPECT_EQ(rc.transport->requests[0].url, kBase + "/iam-token/serviceids");
  EXPECT_EQ(rc.transport->requests[0].body.value_or(""),
            R"({"name":"svc","description":"for apps","boundTo":"crn:bound"})");
  EXPECT_EQ(rc.transport->requests[1].url, kBase + "/iam-token/apikeys");
}

TEST(IAMPolicies, UnknownRoleSendsAnEmptyRoleAndNoEmptyResource) {
  RecordingClient rc;
  ASSERT_TRUE(
      CreateIAMServicePolicy(*rc.client, kBase, {"mycluster", "kafka", "rel1", "ServiceId-1", "topic", "", "owner"}));
  const auto& sent = rc.transport->Last();
  EXPECT_EQ(sent.url, kBase + "/iam-pap/acms/v1/scopes/n%252fkafka/service_ids/iam-ServiceId-1/policies");
  const auto body = nlohmann::json::parse(sent.body.value_or("null"));
  EXPECT_EQ(body["roles"], nlohmann::json::parse(R"([{"id":""}])"));
  EXPECT_EQ(body["resources"], nlohmann::json::parse(R"([{"namespaceId":"kafka","serviceName":"lumora",
      "region":"mycluster","serviceInstance":"r/rel1","resourceType":"topic"}])"));
}

}  // namespace
}  // namespace lumora::api::iam
