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

void RunTopics(CommandEnv& env);
void RunTopic(CommandEnv& env);
void RunTopicCreate(CommandEnv& env);
void RunTopicUpdate(CommandEnv& env);
void RunTopicPartitionsSet(CommandEnv& env);
void RunTopicDeleteRecords(CommandEnv& env);
void RunTopicDelete(CommandEnv& env);

// PARTITION:OFFSET pairs, ";"-separated within a value, later pairs winning;
// the error is the message to show inside the parsing failure.
Expected<std::map<int64_t, int64_t>> ParsePartitionOffsets(const std::vector<std::string>& values);

}  // namespace lumora::commands
