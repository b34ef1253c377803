/*
 * Lists, reads and deletes consumer groups, resets their offsets, and lists ACLs over the admin
 * API. Listings add optional filter and page query parameters and go through FetchPage, which also
 * reports the page count and the next page from the Link header. Calls on a single group address
 * it by its escaped id.
 */
#include "plugin/api/groups_ops.h"

#include "plugin/api/client_helpers.h"

namespace lumora::api {

namespace rest = hostsdk::rest;

namespace {

std::string GroupURL(const APIClient& client, const std::string& group) {
  return client.GetEndpoint() + "/admin/consumergroups/" + PathSegment(group);
}

void AddPage(rest::Request& request, bool json, int64_t page) {
  // A page of 0 or below adds no paging, leaving the default to the server. With json set, page 2
  // becomes page=2&per_page=1000.
  if (page <= 0) return;
  request.Query("page", std::to_string(page));
  if (json) request.Query("per_page", "1000");
}

}  // namespace

Expected<Page<models::Groups>> Groups(const APIClient& client, bool json, const std::string& filter,
                                      int64_t page) {
  rest::Request request = rest::GetRequest(client.GetEndpoint() + "/admin/consumergroups");
  // An empty filter sends no group_filter at all.
  if (!filter.empty()) request.Query("group_filter", filter);
  AddPage(request, json, page);
  return FetchPage<models::Groups>(client, request, json);
}

Expected<Raw<models::GroupDetail>> GetGroup(const APIClient& client, const std::string& group, bool json) {
  return Fetch<models::GroupDetail>(client, rest::GetRequest(GroupURL(client, group)), json);
}

Status DeleteGroup(const APIClient& client, const std::string& group) {
  return ErrorOf(Exchange(client, rest::DeleteRequest(GroupURL(client, group))));
}

Expected<Raw<models::GroupOffsetResults>> UpdateGroupOffsets(const APIClient& client, const std::string& group,
                                                             const std::string& topic, const std::string& mode,
                                                             const std::string& value, bool execute, bool json) {
  // The body is sent as a PATCH to the group's own URL, the same URL that GetGroup reads and
  // DeleteGroup deletes.
  const models::GroupOffsetUpdate body{topic, mode, value, execute};
  return Fetch<models::GroupOffsetResults>(
      client, rest::PatchRequest(GroupURL(client, group)).Body(models::EncodeText(body)), json);
}

Expected<Page<models::ACLsResponse>> ACLs(const APIClient& client, bool json, const ACLFilter& filter,
                                          int64_t page) {
  rest::Request request = rest::GetRequest(client.GetEndpoint() + "/admin/acls");
  // Each entry pairs a query name with a pointer into the filter, so only fields that are not
  // empty are sent. For example, a principal alone gives ?principal=<value>.
  const std::pair<const char*, const std::string*> params[] = {
      {"resource_type", &filter.resource_type}, {"resource_name", &filter.resource_name},
      {"resource_pattern_type", &filter.resource_pattern_type}, {"principal", &filter.principal},
      {"host", &filter.host}, {"operation", &filter.operation}, {"permission_type", &filter.permission_type}};
  for (const auto& [name, value] : params) {
    if (!value->empty()) request.Query(name, *value);
  }
  AddPage(request, json, page);
  return FetchPage<models::ACLsResponse>(client, request, json);
}

}  // namespace lumora::api
