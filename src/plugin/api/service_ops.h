// Admin API operations outside the Kafka resources: mirroring topic
// selection and connector configuration templates.
#pragma once

#include <string>
#include <vector>

#include "plugin/api/exchange.h"
#include "plugin/models/connectors.h"
#include "plugin/models/mirroring.h"

namespace lumora::api {

// The lists as the service sent them: absent (null) and empty differ.
Expected<models::List<std::string>> GetMirroringTopicSelection(const APIClient& client);
Expected<models::List<std::string>> GetMirroringActiveTopics(const APIClient& client);
// `names` is split at every comma into the selection's includes. The empty
// text clears the selection with an empty list: split, it would send one
// empty pattern, which as a regular expression matches every topic.
Status PostMirroringTopicSelection(const APIClient& client, const std::string& names);

Expected<models::KormConnectorConfigResponse> CreateKormSinkConfig(const APIClient& client,
                                                                   const models::KormConnectorConfigRequest& request);
Expected<models::KormConnectorConfigResponse> CreateKormSourceConfig(
    const APIClient& client, const models::KormConnectorConfigRequest& request);

}  // namespace lumora::api
