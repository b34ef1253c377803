// Kafka users of an instance (base: the admin endpoint). Each operation
// fills the caller's Result and never prints.
#pragma once

#include <string>
#include <vector>

#include "plugin/api/client.h"
#include "plugin/api/common/result.h"
#include "plugin/models/kafkausers.h"

namespace lumora::api::kafkausers {

// GET strimzi/kafkauser
void List(const APIClient& client, Result& result);
// GET strimzi/kafkauser/{escaped name}
void Get(const APIClient& client, Result& result, const std::string& name);
// POST strimzi/ui/kafkauser with the user and its access in one record.
void CreateWithConfig(const APIClient& client, Result& result, const models::KafkauserWithConfig& user);
// PATCH strimzi/kafkauser/{escaped name}
void ModifyUser(const APIClient& client, Result& result, const std::string& name,
                const std::string& authentication, const std::string& authorization_type,
                const std::vector<models::Acl>& acls);
// DELETE strimzi/kafkauser/{escaped name}
void Delete(const APIClient& client, Result& result, const std::string& name);

}  // namespace lumora::api::kafkausers
