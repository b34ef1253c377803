#include "plugin/api/iam/iam.h"

#include <map>

#include "hostsdk/common/rest/request.h"
#include "plugin/api/exchange.h"
#include "plugin/api/schemas/request_body.h"
#include "plugin/lmlog/lmlog.h"
#include "plugin/models/iam.h"

namespace lumora::api::iam {
namespace {

namespace rest = hostsdk::rest;

const std::map<std::string, std::string>& Roles() {
  static const std::map<std::string, std::string> roles = {
      {"viewer", "crn:v1:orvis:private:iam::::role:Viewer"},
      {"editor", "crn:v1:orvis:private:iam::::role:Editor"},
      {"operator", "crn:v1:orvis:private:iam::::role:Operator"},
      {"administrator", "crn:v1:orvis:private:iam::::role:Administrator"},
  };
  return roles;
}

void SendSpec(const APIClient& client, Result& result, const std::string& endpoint, const char* title,
              const std::string& name, const std::string& description, const std::string& bound_to) {
  models::IAMServiceAPIKeyRequestSpec spec{name, description, bound_to};
  auto body = detail::EncodeBody(spec, result);
  if (!body) return;
  lmlog::Infof(std::string(title) + ": %s\n", endpoint);
  lmlog::Infof("Name: %s\n", name);
  lmlog::Infof("Description: %s\n", description);
  lmlog::Infof("BoundTo: %s\n", bound_to);
  result.DoRequest(client, rest::PostRequest(endpoint).Body(*body));
}

}  // namespace

std::string RoleID(const std::string& role_word) {
  auto it = Roles().find(role_word);
  return it == Roles().end() ? std::string() : it->second;
}

void GetAllTeams(const APIClient& client, Result& result, const std::string& base, const std::string&) {
  const std::string endpoint = base + "/idmgmt/identity/api/v1/teams";
  lmlog::Infof("Get All Teams Endpoint: %s\n", endpoint);
  result.DoRequest(client, rest::GetRequest(endpoint));
}

void AddResourceToTeam(const APIClient& client, Result& result, const std::string& base,
                       const std::string& crn, const std::string& team_id, const std::string& access_token) {
  models::IAMAddResourceToTeamRequestSpec spec{crn};
  auto body = detail::EncodeBody(spec, result);
  if (!body) return;
  const std::string endpoint = base + "/idmgmt/identity/api/v1/teams/" + PathSegment(team_id) + "/resources";
  lmlog::Infof("Add release to Team Endpoint: %s\n", endpoint);
  lmlog::Infof("CRN: %s\n", crn);
  result.DoRequest(client, rest::PostRequest(endpoint).Set("Authorization", "Bearer " + access_token).Body(*body));
}

void CreateIAMServiceID(const APIClient& client, Result& result, const std::string& base,
                        const std::string& name, const std::string& description, const std::string& bound_to) {
  SendSpec(client, result, base + "/iam-token/serviceids", "Create Service ID Endpoint", name, description,
           bound_to);
}

void CreateIAMServiceAPIKey(const APIClient& client, Result& result, const std::string& base,
                            const std::string& name, const std::string& description,
                            const std::string& bound_to) {
  SendSpec(client, result, base + "/iam-token/apikeys", "Create Service ID APIKey Endpoint", name, description,
           bound_to);
}

void CreateIAMServicePolicy(const APIClient& client, Result& result, const std::string& base,
                            const ServicePolicyTarget& t) {
  models::IAMServicePolicyRequestSpec spec;
  models::IAMServicePolicyRole role;
  role.ID = RoleID(t.Role);
  spec.Roles = std::vector<models::IAMServicePolicyRole>{role};
  models::IAMServicePolicyResource resource;
  resource.NamespaceID = t.Namespace;
  resource.ServiceName = "lumora";
  resource.Region = t.ClusterName;
  resource.ServiceInstance = "r/" + t.Release;
  resource.ResourceType = t.ResourceType;
  resource.Resource = t.Resource;
  spec.Resources = std::vector<models::IAMServicePolicyResource>{resource};
  auto body = detail::EncodeBody(spec, result);
  if (!body) return;
  // The scope is the namespace as an already escaped "n/" path, escaped
  // once more, which is the form the policy service routes on. The fixed
  // prefix stays as it is; the namespace and the id are one segment each.
  const std::string endpoint = base + "/iam-pap/acms/v1/scopes/n%252f" + PathSegment(t.Namespace) +
                               "/service_ids/iam-" + PathSegment(t.ServiceID) + "/policies";
  lmlog::Infof("Create Service Policy API endpoint: %s\n", endpoint);
  lmlog::Infof("Cluster Name: %s\n", t.ClusterName);
  lmlog::Infof("Namespace: %s\n", t.Namespace);
  lmlog::Infof("HelmRelease: %s\n", t.Release);
  lmlog::Infof("ServiceID: %s\n", t.ServiceID);
  lmlog::Infof("ResourceType: %s\n", t.ResourceType);
  lmlog::Infof("Resource: %s\n", t.Resource);
  lmlog::Infof("Role: %s\n", t.Role);
  result.DoRequest(client, rest::PostRequest(endpoint).Body(*body));
}

}  // namespace lumora::api::iam
