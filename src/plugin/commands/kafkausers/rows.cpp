/*
 * Builds the table rows of the Kafka user commands. Each row comes from Command with the
 * namespace, CLI name, command name, run function, description and usage ids and kP, followed by
 * an option list. The two ACL commands share one builder, so their options always match.
 */
#include "plugin/commands/kafkausers/kafkausers.h"
#include "plugin/commands/row_builders.h"
#include "plugin/config/options.h"

namespace lumora::commands {

using namespace defs;

namespace {

// acl-add and acl-remove take the same options.
CommandDef ACLCommand(const std::string& ns, const std::string& cli, std::string name, RunFunction run,
                      const std::string& id_prefix) {
  // Ids come from the prefix, so KAFKAUSERS_ACLS_REMOVE gives KAFKAUSERS_ACLS_REMOVE_DESCRIPTION
  // and KAFKAUSERS_ACLS_REMOVE_USAGE.
  CommandDef def =
      Command(ns, cli, std::move(name), run, id_prefix + "_DESCRIPTION", id_prefix + "_USAGE", kP);
  // A single --pattern applies to whichever one resource is given, since ParseRequest accepts
  // exactly one.
  def.options = {
      String(opt::kName, 'n', "KAFKAUSER_ARG_NAME", cli),
      String(opt::kTopic, 't', "KAFKAUSER_ARG_TOPIC_NAME", cli),
      String(opt::kGroup, 'g', "KAFKAUSER_ARG_CONSUMER_GROUP_NAME", cli),
      String(opt::kTxnid, 'x', "KAFKAUSER_ARG_TXNID_NAME", cli),
      String(opt::kOperation, 'o', "KAFKAUSERS_ACLS_OPERATION", cli),
      String(opt::kPattern, 'p', "KAFKAUSERS_ACLS_RESOURCE_PATTERN_TYPE", cli),
      String(opt::kHosts, 'h', "KAFKAUSERS_ACLS_HOSTS", cli),
      Json("KAFKAUSERS_ARG_JSON", cli),
      Trace(cli),
  };
  return def;
}

}  // namespace

CommandDef GetKafkaUsersCommand(const std::string& ns, const std::string& cli) {
  CommandDef def =
      Command(ns, cli, "kafka-users", RunKafkaUsers, "KAFKAUSERS_DESCRIPTION", "KAFKAUSERS_USAGE", kP);
  // Listing takes only the JSON and trace options.
  def.options = {Json("KAFKAUSERS_ARG_JSON", cli), Trace(cli)};
  return def;
}

// Only --name is declared here, although RunKafkaUser also accepts the name as the one positional
// argument.
CommandDef GetKafkaUserCommand(const std::string& ns, const std::string& cli) {
  CommandDef def = Command(ns, cli, "kafka-user", RunKafkaUser, "KAFKAUSER_DESCRIPTION", "KAFKAUSER_USAGE", kP);
  def.options = {
      String(opt::kName, 'n', "KAFKAUSER_ARG_NAME", cli),
      Json("KAFKAUSERS_ARG_JSON", cli),
      Trace(cli),
  };
  return def;
}

CommandDef GetKafkaUserCreateCommand(const std::string& ns, const std::string& cli) {
  CommandDef def = Command(ns, cli, "kafka-user-create", RunKafkaUserCreate, "KAFKAUSER_CREATE_DESCRIPTION",
                           "KAFKAUSER_CREATE_USAGE", kP);
  // The pattern options and the --all flags have no short letter. Here -p means producer, while in
  // the ACL commands -p is the pattern.
  def.options = {
      String(opt::kName, 'n', "KAFKAUSER_ARG_NAME", cli),
      String(opt::kAuthType, 'a', "KAFKAUSER_ARG_AUTHENTICATION_TYPE", cli),
      String(opt::kTopic, 't', "KAFKAUSER_ARG_TOPIC_NAME", cli),
      String(opt::kTopicPattern, "KAFKAUSER_ARG_TOPIC_PATTERN", cli),
      String(opt::kGroup, 'g', "KAFKAUSER_ARG_CONSUMER_GROUP_NAME", cli),
      String(opt::kGroupPattern, "KAFKAUSER_ARG_CONSUMER_GROUP_PATTERN", cli),
      String(opt::kTxnid, 'x', "KAFKAUSER_ARG_TXNID_NAME", cli),
      String(opt::kTxnidPattern, "KAFKAUSER_ARG_TXNID_PATTERN", cli),
      Bool(opt::kConsumer, 'c', "KAFKAUSER_ARG_CONSUMER", cli),
      Bool(opt::kProducer, 'p', "KAFKAUSER_ARG_PRODUCER", cli),
      Bool(opt::kSchemaTopicCreate, 's', "KAFKAUSER_ARG_SCHEMA_TOPIC_CREATE", cli),
      Json("KAFKAUSERS_ARG_JSON", cli),
      Bool(opt::kAllTopics, "KAFKAUSER_ARG_ALL_TOPICS", cli),
      Bool(opt::kAllGroups, "KAFKAUSER_ARG_ALL_GROUPS", cli),
      Bool(opt::kAllTxnids, "KAFKAUSER_ARG_ALL_TXNIDS", cli),
      Trace(cli),
  };
  return def;
}

CommandDef GetKafkaUserDeleteCommand(const std::string& ns, const std::string& cli) {
  CommandDef def = Command(ns, cli, "kafka-user-delete", RunKafkaUserDelete, "KAFKAUSER_DELETE_DESCRIPTION",
                           "KAFKAUSER_DELETE_USAGE", kP);
  // There is no --json option, since delete prints only a completion line; --force skips the
  // confirmation.
  def.options = {
      String(opt::kName, 'n', "KAFKAUSER_ARG_NAME", cli),
      Bool(opt::kForce, "KAFKAUSER_DELETE_ARG_FORCE", cli),
      Trace(cli),
  };
  return def;
}

CommandDef GetKafkaUserACLAddCommand(const std::string& ns, const std::string& cli) {
  // Uses the add wording ids; the options are shared with remove.
  return ACLCommand(ns, cli, "kafka-user-acl-add", RunKafkaUserACLAdd, "KAFKAUSERS_ACLS_ADD");
}

CommandDef GetKafkaUserACLRemoveCommand(const std::string& ns, const std::string& cli) {
  return ACLCommand(ns, cli, "kafka-user-acl-remove", RunKafkaUserACLRemove, "KAFKAUSERS_ACLS_REMOVE");
}

}  // namespace lumora::commands
