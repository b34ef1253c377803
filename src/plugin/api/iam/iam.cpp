/*
 * Talks to the private platform's IAM and identity services. It lists and reads service ids, API
 * keys and policies; creates ids, keys and policies; lists teams; and adds a resource to a team.
 * Reads go through FetchRecord. Creations and team calls go through CallService or
 * CallServiceWithoutAnswer, which log the masked answer. Each creation encodes its body before
 * logging and sending, so an encoding failure returns with nothing logged or sent. Role words map
 * to fixed role ids through one static table.
 */
#include "plugin/api/iam/iam.h"

#include <map>

#include "hostsdk/common/rest/request.h"
#include "plugin/api/exchange.h"
#include "plugin/lmlog/lmlog.h"

namespace lumora::api::iam {
namespace {

namespace rest = hostsdk::rest;

const std::map<std::string, std::string>& Roles() {
  // The function-local static is built once, on the first call. Lookups match the lower-case words
  // exactly.
  static const std::map<std::string, std::string> roles = {
      {"viewer", "crn:v1:orvis:private:iam::::role:Viewer"},
      {"editor", "crn:v1:orvis:private:iam::::role:Editor"},
      {"operator", "crn:v1:orvis:private:iam::::role:Operator"},
      {"administrator", "crn:v1:orvis:private:iam::::role:Administrator"},
  };
  return roles;
}

template <class T>
Expected<T> Listing(const APIClient& client, const std::string& url, const std::string& bound_to, int64_t page,
                    int64_t page_size) {
  rest::Request request = rest::GetRequest(url);
  // All three query parameters are always sent, whatever the page and page size are.
  request.Query("boundTo", bound_to).Query("currentpage", std::to_string(page)).Query("pagesize",
                                                                                      std::to_string(page_size));
  return FetchRecord<T>(client, request);
}

// Shared by service id and API key creation; the title only changes the label of the first log
// line.
Expected<ServiceAnswer> SendSpec(const APIClient& client, const std::string& endpoint, const char* title,
                                        const std::string& name, const std::string& description,
                                        const std::string& bound_to) {
  const models::IAMServiceAPIKeyRequestSpec spec{name, description, bound_to};
  const Expected<std::string> body = EncodeRequestBody(spec);
  // If encoding fails, the function returns here, before anything is logged or sent.
  if (!body) return body.error();
  lmlog::Infof(std::string(title) + ": %s\n", endpoint);
  lmlog::Infof("Name: %s\n", name);
  lmlog::Infof("Description: %s\n", description);
  lmlog::Infof("BoundTo: %s\n", bound_to);
  return CallService(client, rest::PostRequest(endpoint).Body(*body));
}

// The scope is the namespace as an already escaped "n/" path, escaped once
// more, which is the form the policy service routes on. The fixed prefix
// stays as it is; the namespace and the id are one segment each.
std::string PoliciesURL(const std::string& base, const std::string& name_space, const std::string& service_id) {
  // For example, namespace "ns1" and id "abc" give
  // base/iam-pap/acms/v1/scopes/n%252fns1/service_ids/iam-abc/policies.
  return base + "/iam-pap/acms/v1/scopes/n%252f" + PathSegment(name_space) + "/service_ids/iam-" +
         PathSegment(service_id) + "/policies";
}

}  // namespace

std::string RoleID(const std::string& role_word) {
  auto it = Roles().find(role_word);
  // A word not in the table gives an empty string. The match is case-sensitive, so "viewer" is
  // found but "Viewer" is not.
  return it == Roles().end() ? std::string() : it->second;
}

Expected<models::IAMServiceIDsResponse> GetIAMServiceIDs(const APIClient& client, const std::string& base,
                                                         const std::string& bound_to, int64_t page,
                                                         int64_t page_size) {
  return Listing<models::IAMServiceIDsResponse>(client, base + "/iam-token/serviceids", bound_to, page, page_size);
}

Expected<models::IAMServiceAPIKeysResponse> GetIAMServiceAPIKeys(const APIClient& client, const std::string& base,
                                                                 const std::string& bound_to, int64_t page,
                                                                 int64_t page_size) {
  return Listing<models::IAMServiceAPIKeysResponse>(client, base + "/iam-token/apikeys", bound_to, page, page_size);
}

Expected<models::IAMServiceIDDetail> GetIAMServiceID(const APIClient& client, const std::string& base,
                                                     const std::string& service_id) {
  return FetchRecord<models::IAMServiceIDDetail>(
      client, rest::GetRequest(base + "/iam-token/serviceids/" + PathSegment(service_id)));
}

Expected<models::IAMServicePoliciesResponse> GetIAMServicePolicies(const APIClient& client, const std::string& base,
                                                                   const std::string& account_id,
                                                                   const std::string& service_id) {
  // The account id fills the namespace position of the policy scope.
  return FetchRecord<models::IAMServicePoliciesResponse>(client,
                                                  rest::GetRequest(PoliciesURL(base, account_id, service_id)));
}

Expected<ServiceAnswer> GetAllTeams(const APIClient& client, const std::string& base, const std::string&) {
  const std::string endpoint = base + "/idmgmt/identity/api/v1/teams";
  lmlog::Infof("Get All Teams Endpoint: %s\n", endpoint);
  return CallService(client, rest::GetRequest(endpoint));
}

Expected<NoAnswer> AddResourceToTeam(const APIClient& client, const std::string& base, const std::string& crn,
                                            const std::string& team_id, const std::string& access_token) {
  const models::IAMAddResourceToTeamRequestSpec spec{crn};
  const Expected<std::string> body = EncodeRequestBody(spec);
  if (!body) return body.error();
  const std::string endpoint = base + "/idmgmt/identity/api/v1/teams/" + PathSegment(team_id) + "/resources";
  lmlog::Infof("Add release to Team Endpoint: %s\n", endpoint);
  lmlog::Infof("CRN: %s\n", crn);
  // The caller's token is set as a Bearer Authorization header on this request only. The answer is
  // not read, so its content type does not matter.
  return CallServiceWithoutAnswer(
      client, rest::PostRequest(endpoint).Set("Authorization", "Bearer " + access_token).Body(*body));
}

Expected<ServiceAnswer> CreateIAMServiceID(const APIClient& client, const std::string& base,
                                                  const std::string& name, const std::string& description,
                                                  const std::string& bound_to) {
  return SendSpec(client, base + "/iam-token/serviceids", "Create Service ID Endpoint", name, description,
                  bound_to);
}

Expected<ServiceAnswer> CreateIAMServiceAPIKey(const APIClient& client, const std::string& base,
                                                      const std::string& name, const std::string& description,
                                                      const std::string& bound_to) {
  return SendSpec(client, base + "/iam-token/apikeys", "Create Service ID APIKey Endpoint", name, description,
                  bound_to);
}

Expected<ServiceAnswer> CreateIAMServicePolicy(const APIClient& client, const std::string& base,
                                                      const ServicePolicyTarget& t) {
  models::IAMServicePolicyRequestSpec spec;
  models::IAMServicePolicyRole role;
  // A role word not in the table leaves the ID empty, and the policy is still encoded and sent
  // with it.
  role.ID = RoleID(t.role);
  spec.Roles = std::vector<models::IAMServicePolicyRole>{role};
  models::IAMServicePolicyResource resource;
  resource.NamespaceID = t.name_space;
  resource.ServiceName = "lumora";
  resource.Region = t.cluster_name;
  // For example, release "prod" gives "r/prod".
  resource.ServiceInstance = "r/" + t.release;
  resource.ResourceType = t.resource_type;
  resource.Resource = t.resource;
  spec.Resources = std::vector<models::IAMServicePolicyResource>{resource};
  // The spec is encoded before any logging, so an encoding failure returns here with nothing
  // logged or sent.
  const Expected<std::string> body = EncodeRequestBody(spec);
  if (!body) return body.error();
  const std::string endpoint = PoliciesURL(base, t.name_space, t.service_id);
  lmlog::Infof("Create Service Policy API endpoint: %s\n", endpoint);
  lmlog::Infof("Cluster Name: %s\n", t.cluster_name);
  lmlog::Infof("Namespace: %s\n", t.name_space);
  lmlog::Infof("HelmRelease: %s\n", t.release);
  lmlog::Infof("ServiceID: %s\n", t.service_id);
  lmlog::Infof("ResourceType: %s\n", t.resource_type);
  lmlog::Infof("Resource: %s\n", t.resource);
  lmlog::Infof("Role: %s\n", t.role);
  return CallService(client, rest::PostRequest(endpoint).Body(*body));
}

}  // namespace lumora::api::iam
