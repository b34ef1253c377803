// Kafka users of an instance (base: the admin endpoint). Operations hand
// back the service's answer (decode it with DecodeAnswer; its `json` is the
// text for --json) and never print.
#pragma once

#include <string>
#include <vector>

#include "plugin/api/client.h"
#include "plugin/api/common/service_call.h"
#include "plugin/models/kafkausers.h"

namespace lumora::api::kafkausers {

// GET strimzi/kafkauser
Expected<ServiceAnswer> List(const APIClient& client);
// GET strimzi/kafkauser/{escaped name}
Expected<ServiceAnswer> Get(const APIClient& client, const std::string& name);
// POST strimzi/ui/kafkauser with the user and its access in one record.
Expected<ServiceAnswer> CreateWithConfig(const APIClient& client, const models::KafkauserWithConfig& user);
// PATCH strimzi/kafkauser/{escaped name}
Expected<ServiceAnswer> ModifyUser(const APIClient& client, const std::string& name,
                                          const std::string& authentication, const std::string& authorization_type,
                                          const std::vector<models::Acl>& acls);
// DELETE strimzi/kafkauser/{escaped name}
Expected<NoAnswer> Delete(const APIClient& client, const std::string& name);

}  // namespace lumora::api::kafkausers
