/*
 * Builds the acls row, bound to RunACLs, with its help keys taken for the given CLI name.
 */
#include "plugin/commands/acls/acls.h"
#include "plugin/commands/row_builders.h"
#include "plugin/config/options.h"

namespace lumora::commands {

using namespace defs;

CommandDef GetACLsCommand(const std::string& ns, const std::string& cli) {
  CommandDef def = Command(ns, cli, "acls", RunACLs, "ACLS_DESCRIPTION", "ACLS_USAGE", kP);
  // Every option has a one-letter short name except the match switch and the JSON option.
  def.options = {
      Bool(opt::kCluster, 'c', "ACLS_ARG_CLUSTER", cli),
      String(opt::kTopic, 't', "ACLS_ARG_TOPIC", cli),
      String(opt::kGroup, 'g', "ACLS_ARG_GROUP", cli),
      String(opt::kTxnid, 'x', "ACLS_ARG_TXNID", cli),
      String(opt::kDelegationToken, 'd', "ACLS_ARG_DELEGATION_TOKEN", cli),
      String(opt::kPrincipal, 'p', "ACLS_ARG_PRINCIPAL", cli),
      Bool(opt::kMatch, "ACLS_ARG_MATCH", cli),
      Json("ACLS_ARG_JSON", cli),
  };
  return def;
}

}  // namespace lumora::commands
