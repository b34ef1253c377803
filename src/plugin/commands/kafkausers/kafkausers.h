// The Kafka user commands: list, show, create and delete the instance's
// KafkaUsers, and add or remove one ACL of a user. Private installations
// only.
#pragma once

#include <string>

#include "plugin/commands/command_def.h"
#include "plugin/api/common/service_call.h"
#include "plugin/commands/utils/env.h"
#include "plugin/models/kafkausers.h"

namespace lumora::commands {

// The table rows of this family, each for the namespace and the CLI name.
CommandDef GetKafkaUsersCommand(const std::string& ns, const std::string& cli);
CommandDef GetKafkaUserCommand(const std::string& ns, const std::string& cli);
CommandDef GetKafkaUserCreateCommand(const std::string& ns, const std::string& cli);
CommandDef GetKafkaUserDeleteCommand(const std::string& ns, const std::string& cli);
CommandDef GetKafkaUserACLAddCommand(const std::string& ns, const std::string& cli);
CommandDef GetKafkaUserACLRemoveCommand(const std::string& ns, const std::string& cli);

Outcome RunKafkaUsers(CommandEnv& env);
Outcome RunKafkaUser(CommandEnv& env);
Outcome RunKafkaUserCreate(CommandEnv& env);
Outcome RunKafkaUserDelete(CommandEnv& env);
Outcome RunKafkaUserACLAdd(CommandEnv& env);
Outcome RunKafkaUserACLRemove(CommandEnv& env);

namespace kafkausers {

// The user's table, then its ACLs. The secret column is shown only by the
// commands whose job is to hand out the credentials (show and create).
void ShowUser(CommandEnv& env, const models::Kafkauser& user, bool with_secret);

// Whether a failed call was answered with this error code ("404").
bool HasCode(const Expected<api::ServiceAnswer>& answer, const char* code);

// The API failure and what it meant, as one FAILED block.
Outcome FailWith(CommandEnv& env, const Error& error, const std::string& meaning);

std::string BoolText(bool value);

}  // namespace kafkausers
}  // namespace lumora::commands
