// Configuration for the connectors that move messages between Kafka topics
// and Korm queues: the admin API completes the user's settings, and the
// command renders them as properties, JSON or a KafkaConnector resource, to
// standard output or a file. Private installations only.
#pragma once

#include <string>

#include "plugin/commands/command_def.h"
#include "plugin/commands/utils/env.h"

namespace lumora::commands {

// The table rows of this family, each for the namespace and the CLI name.
CommandDef GetConnectorConfigKormSinkCommand(const std::string& ns, const std::string& cli);
CommandDef GetConnectorConfigKormSourceCommand(const std::string& ns, const std::string& cli);

Outcome RunConnectorConfigKormSink(CommandEnv& env);
Outcome RunConnectorConfigKormSource(CommandEnv& env);

}  // namespace lumora::commands
