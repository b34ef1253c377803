// The private platform's IAM and identity management: teams, service ids,
// their API keys and access policies (base: the platform's API endpoint).
// Each operation fills the caller's Result and never prints.
#pragma once

#include <string>

#include "plugin/api/client.h"
#include "plugin/api/common/result.h"

namespace lumora::api::iam {

// "viewer", "editor", "operator", "administrator" to the platform's role
// identifiers; any other word gives "".
std::string RoleID(const std::string& role_word);

// GET base/idmgmt/identity/api/v1/teams, with the client's own Authorization.
void GetAllTeams(const APIClient& client, Result& result, const std::string& base,
                 const std::string& access_token);
// POST base/idmgmt/identity/api/v1/teams/{team id}/resources with "Bearer "
// and the access token in place of the client's Authorization.
void AddResourceToTeam(const APIClient& client, Result& result, const std::string& base,
                       const std::string& crn, const std::string& team_id, const std::string& access_token);
// POST base/iam-token/serviceids
void CreateIAMServiceID(const APIClient& client, Result& result, const std::string& base,
                        const std::string& name, const std::string& description, const std::string& bound_to);
// POST base/iam-token/apikeys
void CreateIAMServiceAPIKey(const APIClient& client, Result& result, const std::string& base,
                            const std::string& name, const std::string& description,
                            const std::string& bound_to);

struct ServicePolicyTarget {
  std::string ClusterName;
  std::string Namespace;
  std::string Release;
  std::string ServiceID;
  std::string ResourceType;
  std::string Resource;  // left out of the body when empty
  std::string Role;      // a role word
};
// POST base/iam-pap/acms/v1/scopes/n%252f{namespace}/service_ids/iam-{id}/policies
void CreateIAMServicePolicy(const APIClient& client, Result& result, const std::string& base,
                            const ServicePolicyTarget& target);

}  // namespace lumora::api::iam
