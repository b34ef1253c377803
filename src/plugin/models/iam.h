// Service ids, their API keys, access policies and teams of the private
// platform's IAM.
#pragma once

#include <cstdint>
#include <string>

#include "plugin/models/wire_codec.h"

namespace lumora::models {

// Keys mix snake_case ("iam_id") and camelCase ("createdAt"); all five are written even when
// empty, and the timestamps stay strings.
struct IAMServiceIDMetadata {
  std::string IAMID;
  std::string UUID;
  std::string CRN;
  std::string CreatedAt;
  std::string ModifiedAt;
  bool operator==(const IAMServiceIDMetadata&) const = default;
};
LM_WIRE_RECORD(IAMServiceIDMetadata,
               Field("iam_id", &R::IAMID),
               Field("uuid", &R::UUID),
               Field("crn", &R::CRN),
               Field("createdAt", &R::CreatedAt),
               Field("modifiedAt", &R::ModifiedAt));

// BoundTo, Name and Description are written even when empty.
struct IAMServiceIDEntity {
  std::string BoundTo;
  std::string Name;
  std::string Description;
  bool operator==(const IAMServiceIDEntity&) const = default;
};
LM_WIRE_RECORD(IAMServiceIDEntity,
               Field("boundTo", &R::BoundTo),
               Field("name", &R::Name),
               Field("description", &R::Description));

// Nests metadata and entity as two objects; IAMServiceAPIKeyDetail repeats this layout with the
// API key records.
struct IAMServiceIDDetail {
  IAMServiceIDMetadata Metadata;
  IAMServiceIDEntity Entity;
  bool operator==(const IAMServiceIDDetail&) const = default;
};
LM_WIRE_RECORD(IAMServiceIDDetail,
               Field("metadata", &R::Metadata),
               Field("entity", &R::Entity));

// One page of a listing: currentPage and pageSize come with the items, and all three keys are
// written even when zero or empty.
struct IAMServiceIDsResponse {
  int64_t CurrentPage = 0;
  int64_t PageSize = 0;
  List<IAMServiceIDDetail> Items;
  bool operator==(const IAMServiceIDsResponse&) const = default;
};
LM_WIRE_RECORD(IAMServiceIDsResponse,
               Field("currentPage", &R::CurrentPage),
               Field("pageSize", &R::PageSize),
               Field("items", &R::Items));

// Has the keys of IAMServiceIDMetadata except iam_id and crn.
struct IAMServiceAPIKeyMetadata {
  std::string UUID;
  std::string CreatedAt;
  std::string ModifiedAt;
  bool operator==(const IAMServiceAPIKeyMetadata&) const = default;
};
LM_WIRE_RECORD(IAMServiceAPIKeyMetadata,
               Field("uuid", &R::UUID),
               Field("createdAt", &R::CreatedAt),
               Field("modifiedAt", &R::ModifiedAt));

// Format and apiKey use Omit, so an entity can encode without the key text; the other three keys
// are written even when empty.
struct IAMServiceAPIKeyEntity {
  std::string BoundTo;
  std::string Name;
  std::string Description;
  std::string Format;
  std::string APIKey;
  bool operator==(const IAMServiceAPIKeyEntity&) const = default;
};
LM_WIRE_RECORD(IAMServiceAPIKeyEntity,
               Field("boundTo", &R::BoundTo),
               Field("name", &R::Name),
               Field("description", &R::Description),
               Omit("format", &R::Format),
               Omit("apiKey", &R::APIKey));

struct IAMServiceAPIKeyDetail {
  IAMServiceAPIKeyMetadata Metadata;
  IAMServiceAPIKeyEntity Entity;
  bool operator==(const IAMServiceAPIKeyDetail&) const = default;
};
LM_WIRE_RECORD(IAMServiceAPIKeyDetail,
               Field("metadata", &R::Metadata),
               Field("entity", &R::Entity));

// The same page layout as IAMServiceIDsResponse, holding API key details instead of service ids.
struct IAMServiceAPIKeysResponse {
  int64_t CurrentPage = 0;
  int64_t PageSize = 0;
  List<IAMServiceAPIKeyDetail> Items;
  bool operator==(const IAMServiceAPIKeysResponse&) const = default;
};
LM_WIRE_RECORD(IAMServiceAPIKeysResponse,
               Field("currentPage", &R::CurrentPage),
               Field("pageSize", &R::PageSize),
               Field("items", &R::Items));

// Also the body of service id creation: the new id's name, description and
// bound-to text.
struct IAMServiceAPIKeyRequestSpec {
  std::string Name;
  std::string Description;
  std::string BoundTo;
  bool operator==(const IAMServiceAPIKeyRequestSpec&) const = default;
};
LM_WIRE_RECORD(IAMServiceAPIKeyRequestSpec,
               Field("name", &R::Name),
               Field("description", &R::Description),
               Field("boundTo", &R::BoundTo));

// Only id is written unconditionally; displayName and description use Omit, so a role built from
// an id alone can encode with just the "id" key.
struct IAMServicePolicyRole {
  std::string ID;
  std::string DisplayName;
  std::string Description;
  bool operator==(const IAMServicePolicyRole&) const = default;
};
LM_WIRE_RECORD(IAMServicePolicyRole,
               Field("id", &R::ID),
               Omit("displayName", &R::DisplayName),
               Omit("description", &R::Description));

// namespaceId and serviceName are written even when empty; region, serviceInstance, resourceType
// and resource use Omit and may be absent.
struct IAMServicePolicyResource {
  std::string NamespaceID;
  std::string ServiceName;
  std::string Region;
  std::string ServiceInstance;
  std::string ResourceType;
  std::string Resource;
  bool operator==(const IAMServicePolicyResource&) const = default;
};
LM_WIRE_RECORD(IAMServicePolicyResource,
               Field("namespaceId", &R::NamespaceID),
               Field("serviceName", &R::ServiceName),
               Omit("region", &R::Region),
               Omit("serviceInstance", &R::ServiceInstance),
               Omit("resourceType", &R::ResourceType),
               Omit("resource", &R::Resource));

// A stored policy: its id plus its roles and resources, both lists written even when empty.
struct IAMServicePolicy {
  std::string ID;
  List<IAMServicePolicyRole> Roles;
  List<IAMServicePolicyResource> Resources;
  bool operator==(const IAMServicePolicy&) const = default;
};
LM_WIRE_RECORD(IAMServicePolicy,
               Field("id", &R::ID),
               Field("roles", &R::Roles),
               Field("resources", &R::Resources));

// The policies nest under a "policies" key rather than forming a bare list.
struct IAMServicePoliciesResponse {
  List<IAMServicePolicy> Policies;
  bool operator==(const IAMServicePoliciesResponse&) const = default;
};
LM_WIRE_RECORD(IAMServicePoliciesResponse, Field("policies", &R::Policies));

// The roles and resources of IAMServicePolicy without its id; both lists are written even when
// empty.
struct IAMServicePolicyRequestSpec {
  List<IAMServicePolicyRole> Roles;
  List<IAMServicePolicyResource> Resources;
  bool operator==(const IAMServicePolicyRequestSpec&) const = default;
};
LM_WIRE_RECORD(IAMServicePolicyRequestSpec,
               Field("roles", &R::Roles),
               Field("resources", &R::Resources));

// Only the resource's CRN is sent, under "crn".
struct IAMAddResourceToTeamRequestSpec {
  std::string Crn;
  bool operator==(const IAMAddResourceToTeamRequestSpec&) const = default;
};
LM_WIRE_RECORD(IAMAddResourceToTeamRequestSpec, Field("crn", &R::Crn));

// TeamID goes out under "teamId"; both keys are written even when empty.
struct IAMAddResourceToTeamGetTeamsResponseSpec {
  std::string TeamID;
  std::string Name;
  bool operator==(const IAMAddResourceToTeamGetTeamsResponseSpec&) const = default;
};
LM_WIRE_RECORD(IAMAddResourceToTeamGetTeamsResponseSpec,
               Field("teamId", &R::TeamID),
               Field("name", &R::Name));

}  // namespace lumora::models
