// Admin API operations on consumer groups and ACLs. Group ids are escaped
// as one path segment.
#pragma once

#include <cstdint>
#include <string>

#include "plugin/api/exchange.h"
#include "plugin/models/acls.h"
#include "plugin/models/groups.h"

namespace lumora::api {

Expected<Page<models::Groups>> Groups(const APIClient& client, bool json, const std::string& filter, int64_t page);
Expected<Raw<models::GroupDetail>> GetGroup(const APIClient& client, const std::string& group, bool json);
Status DeleteGroup(const APIClient& client, const std::string& group);
Expected<Raw<models::GroupOffsetResults>> UpdateGroupOffsets(const APIClient& client, const std::string& group,
                                                             const std::string& topic, const std::string& mode,
                                                             const std::string& value, bool execute, bool json);

// Each non-empty field narrows the listing.
struct ACLFilter {
  std::string resource_type;
  std::string resource_name;
  std::string resource_pattern_type;
  std::string principal;
  std::string host;
  std::string operation;
  std::string permission_type;
};

Expected<Page<models::ACLsResponse>> ACLs(const APIClient& client, bool json, const ACLFilter& filter,
                                         int64_t page);

}  // namespace lumora::api
