/*
 * Defines the acls command row, which is hidden on a public CLI. Its options are given as specs
 * such as "topic, t", meaning a long name and its short form, along with a match flag and the json
 * option.
 */
#include "plugin/commands/command_table.h"
#include "plugin/commands/definition_builders.h"

namespace lumora::commands {

using namespace defs;

CommandDef GetACLsCommand(const std::string& ns, const std::string& cli) {
  CommandDef def = Command(ns, cli, "acls", "ACLS_DESCRIPTION", "ACLS_USAGE", kP);
  def.options = {
      Bool("cluster, c", "ACLS_ARG_CLUSTER", cli),
      String("topic, t", "ACLS_ARG_TOPIC", cli),
      String("group, g", "ACLS_ARG_GROUP", cli),
      String("txnid, x", "ACLS_ARG_TXNID", cli),
      String("delegation-token, d", "ACLS_ARG_DELEGATION_TOKEN", cli),
      String("principal, p", "ACLS_ARG_PRINCIPAL", cli),
      Bool("match", "ACLS_ARG_MATCH", cli),
      Json("ACLS_ARG_JSON", cli),
  };
  return def;
}

}  // namespace lumora::commands
