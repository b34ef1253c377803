// The seven topic commands: list, show, create, reconfigure, repartition,
// empty and delete Kafka topics. Each is a command object over the run's UI,
// admin API client and host context; Run takes the parsed command line and
// reports every failure once through the UI.
#pragma once

#include <map>
#include <vector>

#include "plugin/commands/actions.h"
#include "util/expected.h"

namespace lumora::commands {

class TopicCommand : public CommandObject {
 public:
  explicit TopicCommand(const ActionContext& c) : ui(c.ui), apiClient(c.client), pluginContext(c.context) {}

  hostsdk::terminal::UI& ui;
  api::APIClient& apiClient;
  hostsdk::PluginContext& pluginContext;
};

#define LUMORA_TOPIC_COMMAND(Name)                         \
  struct Name final : TopicCommand {                       \
    using TopicCommand::TopicCommand;                      \
    void Run(const CommandLine& line) override;            \
  }
LUMORA_TOPIC_COMMAND(Topics);
LUMORA_TOPIC_COMMAND(Topic);
LUMORA_TOPIC_COMMAND(TopicCreate);
LUMORA_TOPIC_COMMAND(TopicUpdate);
LUMORA_TOPIC_COMMAND(TopicPartitionSet);
LUMORA_TOPIC_COMMAND(TopicDeleteRecords);
LUMORA_TOPIC_COMMAND(TopicDelete);
#undef LUMORA_TOPIC_COMMAND

// PARTITION:OFFSET pairs, ";"-separated within a value, later pairs winning;
// the error is the message to show inside the parsing failure.
Expected<std::map<int64_t, int64_t>> parsePartitionOffsets(const std::vector<std::string>& values);

}  // namespace lumora::commands
