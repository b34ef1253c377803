/*
 * Defines the IAM commands for listing, showing and creating service ids and for adding a release
 * to a team. Each gets a CommandDef from Command with kP and then sets its options in order; only
 * add-release-to-team and service-id-create carry the trace option.
 */
#include "plugin/commands/command_table.h"
#include "plugin/commands/definition_builders.h"

namespace lumora::commands {

using namespace defs;

CommandDef GetIAMServiceIDsCommand(const std::string& ns, const std::string& cli) {
  CommandDef def = Command(ns, cli, "iam-service-ids", "IAM-SERVICE-IDS_DESCRIPTION",
                           "IAM-SERVICE-IDS_USAGE", kP);
  // Both options reuse the IAM-ADD-RELEASE-TO-TEAM help ids, so editing that text changes the help
  // of this command as well.
  def.options = {
      String("namespace, n", "IAM-ADD-RELEASE-TO-TEAM_ARG_NAMESPACE", cli),
      String("helm-release, r", "IAM-ADD-RELEASE-TO-TEAM_ARG_HELM_RELEASE", cli),
  };
  return def;
}

CommandDef GetIAMServiceIDCommand(const std::string& ns, const std::string& cli) {
  CommandDef def = Command(ns, cli, "iam-service-id", "IAM-SERVICE-ID_DESCRIPTION",
                           "IAM-SERVICE-ID_USAGE", kP);
  // A service id is looked up by --name alone.
  def.options = {String("name, n", "IAM-SERVICE-ID_ARG_SERVICE_ID_NAME", cli)};
  return def;
}

CommandDef GetIAMAddReleaseToTeamCommand(const std::string& ns, const std::string& cli) {
  CommandDef def = Command(ns, cli, "iam-add-release-to-team",
                           "IAM-ADD-RELEASE-TO-TEAM_DESCRIPTION", "IAM-ADD-RELEASE-TO-TEAM_USAGE",
                           kP);
  def.options = {
      String("namespace, n", "IAM-ADD-RELEASE-TO-TEAM_ARG_NAMESPACE", cli),
      String("helm-release, r", "IAM-ADD-RELEASE-TO-TEAM_ARG_HELM_RELEASE", cli),
      String("team, t", "IAM-ADD-RELEASE-TO-TEAM_ARG_TEAM_NAME", cli),
      Trace(cli),
  };
  return def;
}

CommandDef GetIAMServiceIDCreateCommand(const std::string& ns, const std::string& cli) {
  CommandDef def = Command(ns, cli, "iam-service-id-create", "IAM-SERVICE-ID-CREATE_DESCRIPTION",
                           "IAM-SERVICE-ID-CREATE_USAGE", kP);
  // Access is granted per topic, group or transaction id by name, or through the all-topics,
  // all-groups, all-txnids and all-schemas flags.
  def.options = {
      String("name, n", "IAM-SERVICE-ID-CREATE_ARG_NAME", cli),
      String("description, d", "IAM-SERVICE-ID-CREATE_ARG_DESCRIPTION", cli),
      String("role, r", "IAM-SERVICE-ID-CREATE_ARG_ROLE", cli),
      String("topic, t", "IAM-SERVICE-ID-CREATE_ARG_TOPIC", cli),
      String("group, g", "IAM-SERVICE-ID-CREATE_ARG_GROUP", cli),
      String("txnid, x", "IAM-SERVICE-ID-CREATE_ARG_TXNID", cli),
      Bool("all-topics", "IAM-SERVICE-ID-CREATE_ARG_ALL_TOPICS", cli),
      Bool("all-groups", "IAM-SERVICE-ID-CREATE_ARG_ALL_GROUPS", cli),
      Bool("all-txnids", "IAM-SERVICE-ID-CREATE_ARG_ALL_TXNIDS", cli),
      Bool("all-schemas", "IAM-SERVICE-ID-CREATE_ARG_ALL_SCHEMAS", cli),
      Trace(cli),
  };
  return def;
}

}  // namespace lumora::commands
