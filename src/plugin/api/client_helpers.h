// Helpers the admin operations share: page counting, sorted request
// records from option maps, and the configuration endpoints.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "hostsdk/http/http.h"
#include "plugin/models/cluster.h"
#include "plugin/models/topics.h"

namespace lumora::api {

class APIClient;

// The "page" of the Link header's rel="last" URI (0 when not a number); 1
// when there is no response, no such link, or no page in it.
int64_t TotalPagesCount(const hostsdk::http::Response* response);

// The "page" of the Link header's rel="next" URI; 0 when there is no such
// link or no page number in it (the listing ends there).
int64_t NextPageNumber(const hostsdk::http::Response& response);

std::vector<models::ConfigDetail> SortedConfigDetails(const std::map<std::string, std::string>& configs);
std::vector<models::ConfigUpdateDetail> SortedConfigUpdateDetails(
    const std::map<std::string, std::string>& configs, bool reset);
std::vector<models::ReplicaAssignment> ReplicaAssignments(
    const std::map<int64_t, std::vector<int64_t>>& assignments);
std::vector<models::DeleteRecord> SortedPartitionOffsets(const std::map<int64_t, int64_t>& offsets);

std::string BrokerConfigEndpoint(const APIClient& client, int64_t broker_id, bool verbose);
// Each group is an entity type followed by its name, e.g. {{"users", "alice"}}.
std::string EntityConfigEndpoint(const APIClient& client,
                                    const std::vector<std::vector<std::string>>& entity_path);
std::string PatchEntityConfigEndpoint(const APIClient& client,
                                      const std::vector<std::vector<std::string>>& entity_path);

}  // namespace lumora::api
