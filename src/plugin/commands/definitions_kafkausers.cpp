/*
 * Defines the commands that list, show, create and delete users and add or remove their ACLs.
 * Every command gets a CommandDef from Command with kP and ends its options with the trace option.
 * The ACL add and remove commands are built by ACLCommand, which derives their description and
 * usage ids from a prefix.
 */
#include "plugin/commands/command_table.h"
#include "plugin/commands/definition_builders.h"

namespace lumora::commands {

using namespace defs;

namespace {

// acl-add and acl-remove take the same options.
CommandDef ACLCommand(const std::string& ns, const std::string& cli, std::string name,
                      const std::string& id_prefix) {
  // Only the description and usage ids follow id_prefix: KAFKAUSERS_ACLS_ADD gives
  // KAFKAUSERS_ACLS_ADD_DESCRIPTION and KAFKAUSERS_ACLS_ADD_USAGE. The options are identical for
  // add and remove.
  CommandDef def =
      Command(ns, cli, std::move(name), id_prefix + "_DESCRIPTION", id_prefix + "_USAGE", kP);
  // These help ids are shared with kafka-user-create and the other user commands, so editing their
  // text changes the help of all of them.
  def.options = {
      String("name, n", "KAFKAUSER_ARG_NAME", cli),
      String("topic, t", "KAFKAUSER_ARG_TOPIC_NAME", cli),
      String("group, g", "KAFKAUSER_ARG_CONSUMER_GROUP_NAME", cli),
      String("txnid, x", "KAFKAUSER_ARG_TXNID_NAME", cli),
      String("operation, o", "KAFKAUSERS_ACLS_OPERATION", cli),
      String("pattern, p", "KAFKAUSERS_ACLS_RESOURCE_PATTERN_TYPE", cli),
      String("hosts, h", "KAFKAUSERS_ACLS_HOSTS", cli),
      Json("KAFKAUSERS_ARG_JSON", cli),
      Trace(cli),
  };
  return def;
}

}  // namespace

CommandDef GetKafkaUsersCommand(const std::string& ns, const std::string& cli) {
  CommandDef def =
      Command(ns, cli, "kafka-users", "KAFKAUSERS_DESCRIPTION", "KAFKAUSERS_USAGE", kP);
  def.options = {Json("KAFKAUSERS_ARG_JSON", cli), Trace(cli)};
  return def;
}

CommandDef GetKafkaUserCommand(const std::string& ns, const std::string& cli) {
  CommandDef def = Command(ns, cli, "kafka-user", "KAFKAUSER_DESCRIPTION", "KAFKAUSER_USAGE", kP);
  def.options = {
      String("name, n", "KAFKAUSER_ARG_NAME", cli),
      Json("KAFKAUSERS_ARG_JSON", cli),
      Trace(cli),
  };
  return def;
}

CommandDef GetKafkaUserCreateCommand(const std::string& ns, const std::string& cli) {
  CommandDef def = Command(ns, cli, "kafka-user-create", "KAFKAUSER_CREATE_DESCRIPTION",
                           "KAFKAUSER_CREATE_USAGE", kP);
  // Each resource kind can be given as a name, as a pattern or through an all-* flag. --json sits
  // among the flags rather than at the end, and trace comes last.
  def.options = {
      String("name, n", "KAFKAUSER_ARG_NAME", cli),
      String("auth-type, a", "KAFKAUSER_ARG_AUTHENTICATION_TYPE", cli),
      String("topic, t", "KAFKAUSER_ARG_TOPIC_NAME", cli),
      String("topic-pattern", "KAFKAUSER_ARG_TOPIC_PATTERN", cli),
      String("group, g", "KAFKAUSER_ARG_CONSUMER_GROUP_NAME", cli),
      String("group-pattern", "KAFKAUSER_ARG_CONSUMER_GROUP_PATTERN", cli),
      String("txnid, x", "KAFKAUSER_ARG_TXNID_NAME", cli),
      String("txnid-pattern", "KAFKAUSER_ARG_TXNID_PATTERN", cli),
      Bool("consumer, c", "KAFKAUSER_ARG_CONSUMER", cli),
      Bool("producer, p", "KAFKAUSER_ARG_PRODUCER", cli),
      Bool("schema-topic-create, s", "KAFKAUSER_ARG_SCHEMA_TOPIC_CREATE", cli),
      Json("KAFKAUSERS_ARG_JSON", cli),
      Bool("all-topics", "KAFKAUSER_ARG_ALL_TOPICS", cli),
      Bool("all-groups", "KAFKAUSER_ARG_ALL_GROUPS", cli),
      Bool("all-txnids", "KAFKAUSER_ARG_ALL_TXNIDS", cli),
      Trace(cli),
  };
  return def;
}

CommandDef GetKafkaUserDeleteCommand(const std::string& ns, const std::string& cli) {
  CommandDef def = Command(ns, cli, "kafka-user-delete", "KAFKAUSER_DELETE_DESCRIPTION",
                           "KAFKAUSER_DELETE_USAGE", kP);
  def.options = {
      String("name, n", "KAFKAUSER_ARG_NAME", cli),
      Bool("force", "KAFKAUSER_DELETE_ARG_FORCE", cli),
      Trace(cli),
  };
  return def;
}

CommandDef GetKafkaUserACLAddCommand(const std::string& ns, const std::string& cli) {
  return ACLCommand(ns, cli, "kafka-user-acl-add", "KAFKAUSERS_ACLS_ADD");
}

CommandDef GetKafkaUserACLRemoveCommand(const std::string& ns, const std::string& cli) {
  return ACLCommand(ns, cli, "kafka-user-acl-remove", "KAFKAUSERS_ACLS_REMOVE");
}

}  // namespace lumora::commands
