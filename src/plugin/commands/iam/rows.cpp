/*
 * Builds the table rows for the four IAM commands. Each row pairs a command name with its run
 * function, its description and usage message ids, and its options. The caller's namespace and CLI
 * name go into every row and every option. The run functions then read the parsed option values
 * from the configuration.
 */
#include "plugin/commands/iam/iam.h"
#include "plugin/commands/row_builders.h"
#include "plugin/config/options.h"

namespace lumora::commands {

using namespace defs;

CommandDef GetIAMServiceIDsCommand(const std::string& ns, const std::string& cli) {
  CommandDef def = Command(ns, cli, "iam-service-ids", RunIAMServiceIDs, "IAM-SERVICE-IDS_DESCRIPTION",
                           "IAM-SERVICE-IDS_USAGE", kP);
  def.options = {
      String(opt::kNamespace, 'n', "IAM-ADD-RELEASE-TO-TEAM_ARG_NAMESPACE", cli),
      String(opt::kHelmRelease, 'r', "IAM-ADD-RELEASE-TO-TEAM_ARG_HELM_RELEASE", cli),
  };
  return def;
}

CommandDef GetIAMServiceIDCommand(const std::string& ns, const std::string& cli) {
  CommandDef def = Command(ns, cli, "iam-service-id", RunIAMServiceID, "IAM-SERVICE-ID_DESCRIPTION",
                           "IAM-SERVICE-ID_USAGE", kP);
  // Here 'n' is the short letter for --name, while the listing and team rows use it for
  // --namespace.
  def.options = {String(opt::kName, 'n', "IAM-SERVICE-ID_ARG_SERVICE_ID_NAME", cli)};
  return def;
}

CommandDef GetIAMAddReleaseToTeamCommand(const std::string& ns, const std::string& cli) {
  CommandDef def = Command(ns, cli, "iam-add-release-to-team", RunIAMAddReleaseToTeam,
                           "IAM-ADD-RELEASE-TO-TEAM_DESCRIPTION", "IAM-ADD-RELEASE-TO-TEAM_USAGE",
                           kP);
  def.options = {
      String(opt::kNamespace, 'n', "IAM-ADD-RELEASE-TO-TEAM_ARG_NAMESPACE", cli),
      String(opt::kHelmRelease, 'r', "IAM-ADD-RELEASE-TO-TEAM_ARG_HELM_RELEASE", cli),
      String(opt::kTeam, 't', "IAM-ADD-RELEASE-TO-TEAM_ARG_TEAM_NAME", cli),
      Trace(cli),
  };
  return def;
}

CommandDef GetIAMServiceIDCreateCommand(const std::string& ns, const std::string& cli) {
  CommandDef def = Command(ns, cli, "iam-service-id-create", RunIAMServiceIDCreate, "IAM-SERVICE-ID-CREATE_DESCRIPTION",
                           "IAM-SERVICE-ID-CREATE_USAGE", kP);
  // The first three Bool options set the all flags. When one is given, the matching list option is
  // ignored with a notice. --all-schemas has no list option.
  def.options = {
      String(opt::kName, 'n', "IAM-SERVICE-ID-CREATE_ARG_NAME", cli),
      String(opt::kDescription, 'd', "IAM-SERVICE-ID-CREATE_ARG_DESCRIPTION", cli),
      String(opt::kRole, 'r', "IAM-SERVICE-ID-CREATE_ARG_ROLE", cli),
      String(opt::kTopic, 't', "IAM-SERVICE-ID-CREATE_ARG_TOPIC", cli),
      String(opt::kGroup, 'g', "IAM-SERVICE-ID-CREATE_ARG_GROUP", cli),
      String(opt::kTxnid, 'x', "IAM-SERVICE-ID-CREATE_ARG_TXNID", cli),
      Bool(opt::kAllTopics, "IAM-SERVICE-ID-CREATE_ARG_ALL_TOPICS", cli),
      Bool(opt::kAllGroups, "IAM-SERVICE-ID-CREATE_ARG_ALL_GROUPS", cli),
      Bool(opt::kAllTxnids, "IAM-SERVICE-ID-CREATE_ARG_ALL_TXNIDS", cli),
      Bool(opt::kAllSchemas, "IAM-SERVICE-ID-CREATE_ARG_ALL_SCHEMAS", cli),
      Trace(cli),
  };
  return def;
}

}  // namespace lumora::commands
