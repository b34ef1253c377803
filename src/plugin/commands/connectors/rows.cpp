/*
 * Builds the table rows of the two Korm connector commands. Each row gets its translated texts,
 * the mark that hides it on a public CLI, and an option list from KormOptions. The sink and source
 * lists differ only in the fields of KormSide, so both show their options in the same order in the
 * help.
 */
#include "plugin/commands/connectors/connectors.h"
#include "plugin/commands/row_builders.h"
#include "plugin/config/options.h"

namespace lumora::commands {

using namespace defs;

namespace {

// The generated configuration is chosen with --format; --json stays accepted
// for old scripts but is kept out of the help.
OptionDef HiddenJson(const std::string& cli) {
  OptionDef json = Bool(opt::kJson, "CONNECTOR_KORM_JSON_FLAG", cli);
  json.hidden = true;
  return json;
}

// The sink and source generators take the same options in the same order;
// only the topic option, the queue's help, the builder, the message-body help
// and the options of their own differ.
struct KormSide {
  OptionDef topics;
  const char* queue_help;
  OptionDef builder;
  const char* body_help;
  std::vector<OptionDef> own;
};

// The side is taken by value so its option definitions can be moved into the list. The order is:
// the shared options with the side's topic, queue help and builder in their slots, then the side's
// own options, then SSL, the hidden --json, --format, --file, --force, and --trace last.
std::vector<OptionDef> KormOptions(const std::string& cli, KormSide side) {
  std::vector<OptionDef> options = {
      String(opt::kMaxTasks, "CONNECTOR_KORM_MAX_TASKS", cli),
      std::move(side.topics),
      String(opt::kKormQueueManager, "CONNECTOR_KORM_QUEUE_MANAGER", cli),
      String(opt::kKormConnectionMode, "CONNECTOR_KORM_CONNECTION_MODE", cli),
      String(opt::kKormConnectionNameList, "CONNECTOR_KORM_CONNECTION_NAME", cli),
      String(opt::kKormChannel, "CONNECTOR_KORM_CHANNEL", cli),
      String(opt::kKormQueue, side.queue_help, cli),
      std::move(side.builder),
      String(opt::kKeyConverter, "CONNECTOR_KORM_KEY_CONVERTER", cli),
      String(opt::kValueConverter, "CONNECTOR_KORM_VALUE_CONVERTER", cli),
      String(opt::kMessageBodyJms, side.body_help, cli),
  };
  // The side's own options go after the message-body option and before the SSL ones; for the sink,
  // time-to-live comes before persistent.
  for (OptionDef& option : side.own) options.push_back(std::move(option));
  options.insert(options.end(), {String(opt::kSslCipherSuite, "CONNECTOR_KORM_SSL_CIPHER_SUITE", cli),
                                 String(opt::kSslPeerName, "CONNECTOR_KORM_SSL_PEER_NAME", cli),
                                 HiddenJson(cli),
                                 String(opt::kFormat, "CONNECTOR_KORM_FORMAT_FLAG", cli),
                                 String(opt::kFile, "CONNECTOR_KORM_FILE_FLAG", cli),
                                 Bool(opt::kForce, "CONNECTOR_ARG_OVERWRITE", cli),
                                 Trace(cli)});
  return options;
}

}  // namespace

CommandDef GetConnectorConfigKormSinkCommand(const std::string& ns, const std::string& cli) {
  // kP hides this command on a public CLI, and the run function is the sink generator.
  CommandDef def = Command(ns, cli, "connector-config-korm-sink", RunConnectorConfigKormSink,
                           "CONNECTOR_CONFIG_KORM_SINK_DESCRIPTION",
                           "CONNECTOR_CONFIG_KORM_SINK_USAGE", kP);
  // The designated initializers must follow KormSide's field order: topics, queue_help, builder,
  // body_help, own.
  def.options = KormOptions(
      cli, {.topics = String(opt::kTopics, "CONNECTOR_KORM_TOPICS", cli),
            .queue_help = "CONNECTOR_KORM_SINK_QUEUE",
            .builder = String(opt::kKormMessageBuilder, "CONNECTOR_KORM_MESSAGE_BUILDER_TYPE", cli),
            .body_help = "CONNECTOR_KORM_SINK_MESSAGE_BODY",
            .own = {String(opt::kTimeToLive, "CONNECTOR_KORM_TIME_TO_LIVE", cli),
                    String(opt::kPersistent, "CONNECTOR_KORM_PERSISTENT", cli)}});
  return def;
}

CommandDef GetConnectorConfigKormSourceCommand(const std::string& ns, const std::string& cli) {
  CommandDef def = Command(ns, cli, "connector-config-korm-source", RunConnectorConfigKormSource,
                           "CONNECTOR_CONFIG_KORM_SOURCE_DESCRIPTION",
                           "CONNECTOR_CONFIG_KORM_SOURCE_USAGE", kP);
  // The source takes the singular topic option, a record builder, and one option of its own, the
  // record key header.
  def.options = KormOptions(
      cli, {.topics = String(opt::kTopic, "CONNECTOR_KORM_SOURCE_TOPIC", cli),
            .queue_help = "CONNECTOR_KORM_SOURCE_QUEUE",
            .builder = String(opt::kKormRecordBuilder, "CONNECTOR_KORM_RECORD_BUILDER_TYPE", cli),
            .body_help = "CONNECTOR_KORM_SOURCE_MESSAGE_BODY",
            .own = {String(opt::kRecordKeyHeader, "CONNECTOR_RECORD_KEY_HEADER", cli)}});
  return def;
}

}  // namespace lumora::commands
