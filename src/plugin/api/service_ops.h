// Admin API operations outside the Kafka resources: mirroring topic
// selection, connector configuration templates and the IAM service ids,
// API keys and policies (whose callers pass the IAM service's base URL).
#pragma once

#include <string>
#include <vector>

#include "plugin/api/exchange.h"
#include "plugin/models/connectors.h"
#include "plugin/models/iam.h"
#include "plugin/models/mirroring.h"

namespace lumora::api {

Expected<std::vector<std::string>> GetMirroringTopicSelection(const APIClient& client);
Expected<std::vector<std::string>> GetMirroringActiveTopics(const APIClient& client);
// `names` is split at every comma into the selection's includes.
Status PostMirroringTopicSelection(const APIClient& client, const std::string& names);

Expected<models::KormConnectorConfigResponse> CreateKormSinkConfig(const APIClient& client,
                                                                   const models::KormConnectorConfigRequest& request);
Expected<models::KormConnectorConfigResponse> CreateKormSourceConfig(
    const APIClient& client, const models::KormConnectorConfigRequest& request);

Expected<models::IAMServiceIDsResponse> GetIAMServiceIDs(const APIClient& client, const std::string& base,
                                                         const std::string& bound_to, int64_t page,
                                                         int64_t page_size);
Expected<models::IAMServiceAPIKeysResponse> GetIAMServiceAPIKeys(const APIClient& client, const std::string& base,
                                                                 const std::string& bound_to, int64_t page,
                                                                 int64_t page_size);
Expected<models::IAMServiceIDDetail> GetIAMServiceID(const APIClient& client, const std::string& base,
                                                     const std::string& service_id);
Expected<models::IAMServicePoliciesResponse> GetIAMServicePolicies(const APIClient& client, const std::string& base,
                                                                   const std::string& account_id,
                                                                   const std::string& service_id);

}  // namespace lumora::api
