/*
 * Defines the two commands that generate configuration for the korm sink and source connectors.
 * Both option lists come from KormOptions, which is fed a KormSide holding what differs between
 * them: the topic option, the help ids for the queue and message body, the builder option and any
 * options of the side's own. HiddenJson supplies a --json flag that still parses but stays out of
 * the help.
 */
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

// The sink and source generators take the same options in the same order;
// only the topic option, the queue's help, the builder, the message-body help
// and the options of their own differ.
struct KormSide {
  // This option is placed second, straight after --max-tasks.
  OptionDef topics;
  const char* queue_help;
  // This option fills the slot after --korm-queue.
  OptionDef builder;
  const char* body_help;
  std::vector<OptionDef> own;
};

// Lays out 11 leading options with the side's slots filled in, then the side's own options, then 7
// trailing ones. The sink's 2 own options give 20 in all and the source's 1 gives 19. side is
// taken by value so that its parts can be moved out of it.
std::vector<OptionDef> KormOptions(const std::string& cli, KormSide side) {
  std::vector<OptionDef> options = {
      String("max-tasks", "CONNECTOR_KORM_MAX_TASKS", cli),
      std::move(side.topics),
      String("korm-queue-manager", "CONNECTOR_KORM_QUEUE_MANAGER", cli),
      String("korm-connection-mode", "CONNECTOR_KORM_CONNECTION_MODE", cli),
      String("korm-connection-name-list", "CONNECTOR_KORM_CONNECTION_NAME", cli),
      String("korm-channel", "CONNECTOR_KORM_CHANNEL", cli),
      String("korm-queue", side.queue_help, cli),
      std::move(side.builder),
      String("key-converter", "CONNECTOR_KORM_KEY_CONVERTER", cli),
      String("value-converter", "CONNECTOR_KORM_VALUE_CONVERTER", cli),
      String("message-body-jms", side.body_help, cli),
  };
  // Own options land between --message-body-jms and --ssl-cipher-suite and keep the order they
  // were given in.
  for (OptionDef& option : side.own) options.push_back(std::move(option));
  options.insert(options.end(), {String("ssl-cipher-suite", "CONNECTOR_KORM_SSL_CIPHER_SUITE", cli),
                                 String("ssl-peer-name", "CONNECTOR_KORM_SSL_PEER_NAME", cli),
                                 HiddenJson(cli),
                                 String("format", "CONNECTOR_KORM_FORMAT_FLAG", cli),
                                 String("file", "CONNECTOR_KORM_FILE_FLAG", cli),
                                 Bool("force", "CONNECTOR_ARG_OVERWRITE", cli),
                                 Trace(cli)});
  return options;
}

}  // namespace

CommandDef GetConnectorConfigKormSinkCommand(const std::string& ns, const std::string& cli) {
  CommandDef def = Command(ns, cli, "connector-config-korm-sink",
                           "CONNECTOR_CONFIG_KORM_SINK_DESCRIPTION",
                           "CONNECTOR_CONFIG_KORM_SINK_USAGE", kP);
  // Designated initializers must follow KormSide's field order, so reordering its fields means
  // reordering these too.
  def.options = KormOptions(
      cli, {.topics = String("topics", "CONNECTOR_KORM_TOPICS", cli),
            .queue_help = "CONNECTOR_KORM_SINK_QUEUE",
            .builder = String("korm-message-builder", "CONNECTOR_KORM_MESSAGE_BUILDER_TYPE", cli),
            .body_help = "CONNECTOR_KORM_SINK_MESSAGE_BODY",
            .own = {String("time-to-live", "CONNECTOR_KORM_TIME_TO_LIVE", cli),
                    String("persistent", "CONNECTOR_KORM_PERSISTENT", cli)}});
  return def;
}

CommandDef GetConnectorConfigKormSourceCommand(const std::string& ns, const std::string& cli) {
  CommandDef def = Command(ns, cli, "connector-config-korm-source",
                           "CONNECTOR_CONFIG_KORM_SOURCE_DESCRIPTION",
                           "CONNECTOR_CONFIG_KORM_SOURCE_USAGE", kP);
  // The source names its option topic rather than topics, and it takes a record builder where the
  // sink takes a message builder.
  def.options = KormOptions(
      cli, {.topics = String("topic", "CONNECTOR_KORM_SOURCE_TOPIC", cli),
            .queue_help = "CONNECTOR_KORM_SOURCE_QUEUE",
            .builder = String("korm-record-builder", "CONNECTOR_KORM_RECORD_BUILDER_TYPE", cli),
            .body_help = "CONNECTOR_KORM_SOURCE_MESSAGE_BODY",
            .own = {String("record-key-header", "CONNECTOR_RECORD_KEY_HEADER", cli)}});
  return def;
}

}  // namespace lumora::commands
