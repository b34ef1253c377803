#include "plugin/commands/command_table.h"
#include "plugin/commands/definition_builders.h"

namespace lumora::commands {

using namespace defs;

namespace {

// The generated configuration is chosen with --format; --json stays accepted
// for old scripts but is kept out of the help.
OptionDef HiddenJson(const std::string& cli) {
  OptionDef json = Bool("json", "CONNECTOR_KORM_JSON_FLAG", cli);
  json.hidden = true;
  return json;
}

}  // namespace

CommandDef GetConnectorConfigKormSinkCommand(const std::string& ns, const std::string& cli) {
  CommandDef def = Command(ns, cli, "connector-config-korm-sink",
                           "CONNECTOR_CONFIG_KORM_SINK_DESCRIPTION",
                           "CONNECTOR_CONFIG_KORM_SINK_USAGE", kP);
  def.options = {
      String("max-tasks", "CONNECTOR_KORM_MAX_TASKS", cli),
      String("topics", "CONNECTOR_KORM_TOPICS", cli),
      String("korm-queue-manager", "CONNECTOR_KORM_QUEUE_MANAGER", cli),
      String("korm-connection-mode", "CONNECTOR_KORM_CONNECTION_MODE", cli),
      String("korm-connection-name-list", "CONNECTOR_KORM_CONNECTION_NAME", cli),
      String("korm-channel", "CONNECTOR_KORM_CHANNEL", cli),
      String("korm-queue", "CONNECTOR_KORM_SINK_QUEUE", cli),
      String("korm-message-builder", "CONNECTOR_KORM_MESSAGE_BUILDER_TYPE", cli),
      String("key-converter", "CONNECTOR_KORM_KEY_CONVERTER", cli),
      String("value-converter", "CONNECTOR_KORM_VALUE_CONVERTER", cli),
      String("message-body-jms", "CONNECTOR_KORM_SINK_MESSAGE_BODY", cli),
      String("time-to-live", "CONNECTOR_KORM_TIME_TO_LIVE", cli),
      String("persistent", "CONNECTOR_KORM_PERSISTENT", cli),
      String("ssl-cipher-suite", "CONNECTOR_KORM_SSL_CIPHER_SUITE", cli),
      String("ssl-peer-name", "CONNECTOR_KORM_SSL_PEER_NAME", cli),
      HiddenJson(cli),
      String("format", "CONNECTOR_KORM_FORMAT_FLAG", cli),
      String("file", "CONNECTOR_KORM_FILE_FLAG", cli),
      Bool("force", "CONNECTOR_ARG_OVERWRITE", cli),
      Trace(cli),
  };
  return def;
}

CommandDef GetConnectorConfigKormSourceCommand(const std::string& ns, const std::string& cli) {
  CommandDef def = Command(ns, cli, "connector-config-korm-source",
                           "CONNECTOR_CONFIG_KORM_SOURCE_DESCRIPTION",
                           "CONNECTOR_CONFIG_KORM_SOURCE_USAGE", kP);
  def.options = {
      String("max-tasks", "CONNECTOR_KORM_MAX_TASKS", cli),
      String("topic", "CONNECTOR_KORM_SOURCE_TOPIC", cli),
      String("korm-queue-manager", "CONNECTOR_KORM_QUEUE_MANAGER", cli),
      String("korm-connection-mode", "CONNECTOR_KORM_CONNECTION_MODE", cli),
      String("korm-connection-name-list", "CONNECTOR_KORM_CONNECTION_NAME", cli),
      String("korm-channel", "CONNECTOR_KORM_CHANNEL", cli),
      String("korm-queue", "CONNECTOR_KORM_SOURCE_QUEUE", cli),
      String("korm-record-builder", "CONNECTOR_KORM_RECORD_BUILDER_TYPE", cli),
      String("key-converter", "CONNECTOR_KORM_KEY_CONVERTER", cli),
      String("value-converter", "CONNECTOR_KORM_VALUE_CONVERTER", cli),
      String("message-body-jms", "CONNECTOR_KORM_SOURCE_MESSAGE_BODY", cli),
      String("record-key-header", "CONNECTOR_RECORD_KEY_HEADER", cli),
      String("ssl-cipher-suite", "CONNECTOR_KORM_SSL_CIPHER_SUITE", cli),
      String("ssl-peer-name", "CONNECTOR_KORM_SSL_PEER_NAME", cli),
      HiddenJson(cli),
      String("format", "CONNECTOR_KORM_FORMAT_FLAG", cli),
      String("file", "CONNECTOR_KORM_FILE_FLAG", cli),
      Bool("force", "CONNECTOR_ARG_OVERWRITE", cli),
      Trace(cli),
  };
  return def;
}

}  // namespace lumora::commands
