// Configuration for the connectors that move messages between Kafka topics
// and Korm queues: the admin API completes the user's settings, and the
// command renders them as properties, JSON or a KafkaConnector resource, to
// standard output or a file. Private installations only.
#pragma once

#include "plugin/commands/common.h"

namespace lumora::commands {

void RunConnectorConfigKormSink(CommandEnv& env);
void RunConnectorConfigKormSource(CommandEnv& env);

}  // namespace lumora::commands
