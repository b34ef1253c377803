// The private platform's IAM and identity management: teams, service ids,
// their API keys and access policies (base: the platform's API endpoint,
// given by the caller). Operations never print.
#pragma once

#include <cstdint>
#include <string>

#include "plugin/api/client.h"
#include "plugin/api/common/service_call.h"
#include "plugin/models/iam.h"

namespace lumora::api::iam {

// "viewer", "editor", "operator", "administrator" to the platform's role
// identifiers; any other word gives "".
std::string RoleID(const std::string& role_word);

// The reads, decoded into their records. Names and ids are one path
// segment each.
// GET base/iam-token/serviceids?boundTo=&currentpage=&pagesize=
Expected<models::IAMServiceIDsResponse> GetIAMServiceIDs(const APIClient& client, const std::string& base,
                                                         const std::string& bound_to, int64_t page,
                                                         int64_t page_size);
// GET base/iam-token/apikeys?boundTo=&currentpage=&pagesize=
Expected<models::IAMServiceAPIKeysResponse> GetIAMServiceAPIKeys(const APIClient& client, const std::string& base,
                                                                 const std::string& bound_to, int64_t page,
                                                                 int64_t page_size);
// GET base/iam-token/serviceids/{service id}
Expected<models::IAMServiceIDDetail> GetIAMServiceID(const APIClient& client, const std::string& base,
                                                     const std::string& service_id);
// GET base/iam-pap/acms/v1/scopes/n%252f{account}/service_ids/iam-{id}/policies
Expected<models::IAMServicePoliciesResponse> GetIAMServicePolicies(const APIClient& client, const std::string& base,
                                                                   const std::string& account_id,
                                                                   const std::string& service_id);

// The teams and the writes hand back the service's answer (decode it with
// DecodeAnswer).
// GET base/idmgmt/identity/api/v1/teams, with the client's own Authorization.
Expected<ServiceAnswer> GetAllTeams(const APIClient& client, const std::string& base,
                                           const std::string& access_token);
// POST base/idmgmt/identity/api/v1/teams/{team id}/resources with "Bearer "
// and the access token in place of the client's Authorization.
Expected<NoAnswer> AddResourceToTeam(const APIClient& client, const std::string& base, const std::string& crn,
                                            const std::string& team_id, const std::string& access_token);
// POST base/iam-token/serviceids
Expected<ServiceAnswer> CreateIAMServiceID(const APIClient& client, const std::string& base,
                                                  const std::string& name, const std::string& description,
                                                  const std::string& bound_to);
// POST base/iam-token/apikeys
Expected<ServiceAnswer> CreateIAMServiceAPIKey(const APIClient& client, const std::string& base,
                                                      const std::string& name, const std::string& description,
                                                      const std::string& bound_to);

struct ServicePolicyTarget {
  std::string cluster_name;
  std::string name_space;
  std::string release;
  std::string service_id;
  std::string resource_type;
  std::string resource;  // left out of the body when empty
  std::string role;      // a role word
};
// POST base/iam-pap/acms/v1/scopes/n%252f{namespace}/service_ids/iam-{id}/policies
Expected<ServiceAnswer> CreateIAMServicePolicy(const APIClient& client, const std::string& base,
                                                      const ServicePolicyTarget& target);

}  // namespace lumora::api::iam
