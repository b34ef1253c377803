// The seven topic commands: list, show, create, reconfigure, repartition,
// empty and delete Kafka topics.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "plugin/commands/command_def.h"
#include "plugin/commands/utils/env.h"
#include "util/expected.h"

namespace lumora::commands {

// The table rows of this family, each for the namespace and the CLI name.
CommandDef GetTopicsCommand(const std::string& ns, const std::string& cli);
CommandDef GetTopicCommand(const std::string& ns, const std::string& cli);
CommandDef GetTopicCreateCommand(const std::string& ns, const std::string& cli);
CommandDef GetTopicDeleteCommand(const std::string& ns, const std::string& cli);
CommandDef GetTopicUpdateCommand(const std::string& ns, const std::string& cli);
CommandDef GetTopicPartitionsSetCommand(const std::string& ns, const std::string& cli);
CommandDef GetTopicDeleteRecordsCommand(const std::string& ns, const std::string& cli);

Outcome RunTopics(CommandEnv& env);
Outcome RunTopic(CommandEnv& env);
Outcome RunTopicCreate(CommandEnv& env);
Outcome RunTopicUpdate(CommandEnv& env);
Outcome RunTopicPartitionsSet(CommandEnv& env);
Outcome RunTopicDeleteRecords(CommandEnv& env);
Outcome RunTopicDelete(CommandEnv& env);

// PARTITION:OFFSET pairs, ";"-separated within a value, later pairs winning;
// the error is the message to show inside the parsing failure.
Expected<std::map<int64_t, int64_t>> ParsePartitionOffsets(const std::vector<std::string>& values);

}  // namespace lumora::commands
