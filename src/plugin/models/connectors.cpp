/*
 * Checks the four connection members a message-queue connector request needs and reports which are
 * empty, as message ids in a fixed order.
 */
#include "plugin/models/connectors.h"

namespace lumora::models {

std::pair<bool, std::vector<std::string>>
KormConnectorConfigRequest::ValidateCommonKormConnectorDetails() const {
  // Pairs each member with its message id; the array's order sets the output's order, so with only
  // the channel and queue empty the result is {true, {channel id, queue id}}.
  const std::pair<const std::string*, const char*> required[] = {
      {&KormQM, "CONNECTOR_KORM_QUEUE_MANAGER_NOT_SPECIFIED"},
      {&KormConnectionName, "CONNECTOR_KORM_CONNECTION_NAME_NOT_SPECIFIED"},
      {&KormChannel, "CONNECTOR_KORM_CHANNEL_NOT_SPECIFIED"},
      {&KormQueue, "CONNECTOR_KORM_QUEUE_SPECIFIED"},
  };
  std::vector<std::string> missing;
  for (const auto& [value, message_id] : required) {
    if (value->empty()) missing.emplace_back(message_id);
  }
  bool invalid = !missing.empty();
  return {invalid, std::move(missing)};
}

}  // namespace lumora::models
