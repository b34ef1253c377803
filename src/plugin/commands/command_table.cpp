/*
 * Assembles the plugin's command rows for one CLI name by calling each family's row constructor in
 * a fixed order, all under the version namespace. The callers filter rows with VisibleFor;
 * GetCLICommands itself drops nothing. A new command appears only once its constructor is added to
 * kTable.
 */
#include "plugin/commands/command_table.h"

#include <string>

#include "plugin/commands/acls/acls.h"
#include "plugin/commands/certificates/certificates.h"
#include "plugin/commands/cluster/cluster.h"
#include "plugin/commands/connectors/connectors.h"
#include "plugin/commands/geo/geo.h"
#include "plugin/commands/groups/groups.h"
#include "plugin/commands/iam/iam.h"
#include "plugin/commands/init/init.h"
#include "plugin/commands/kafkausers/kafkausers.h"
#include "plugin/commands/mirroring/mirroring.h"
#include "plugin/commands/schemas/schemas.h"
#include "plugin/commands/topics/topics.h"
#include "plugin/commands/zones/zones.h"
#include "plugin/config/clouds.h"
#include "plugin/version/version.h"

namespace lumora::commands {

// A public cloud name checks only hidden_on_public; any other name checks only hidden_on_private.
bool VisibleFor(const CommandDef& command, const std::string& cli_name) {
  return IsPublicCloudName(cli_name) ? !command.hidden_on_public : !command.hidden_on_private;
}

std::vector<CommandDef> GetCLICommands(const std::string& cli) {
  using Constructor = CommandDef (*)(const std::string&, const std::string&);
  // Every entry has the same (namespace, CLI name) signature. The array order is the order of the
  // returned vector, and that order is what callers list.
  static constexpr Constructor kTable[] = {
      GetInitCommand,
      GetClusterCommand,
      GetClusterConfigCommand,
      GetBrokerCommand,
      GetBrokerConfigCommand,
      GetEntityConfigCommand,
      GetTopicsCommand,
      GetTopicCommand,
      GetTopicCreateCommand,
      GetTopicDeleteCommand,
      GetTopicUpdateCommand,
      GetTopicPartitionsSetCommand,
      GetTopicDeleteRecordsCommand,
      GetGroupsCommand,
      GetGroupCommand,
      GetGroupResetCommand,
      GetGroupDeleteCommand,
      GetGeoClustersCommand,
      GetGeoClusterCommand,
      GetGeoClusterAddCommand,
      GetGeoClusterRemoveCommand,
      GetGeoClusterAPIKeyCommand,
      GetGeoClusterConnectCommand,
      GetGeoReplicatorCreateCommand,
      GetGeoReplicatorRestartCommand,
      GetGeoReplicatorPauseCommand,
      GetGeoReplicatorResumeCommand,
      GetGeoReplicatorDeleteCommand,
      GetGeoReplicatorTopicsAddCommand,
      GetGeoReplicatorTopicsRemoveCommand,
      GetIAMServiceIDsCommand,
      GetIAMServiceIDCommand,
      GetMirroringTopicSelectionCommand,
      GetMirroringTopicSelectionSetCommand,
      GetMirroringActiveTopicsCommand,
      GetIAMAddReleaseToTeamCommand,
      GetIAMServiceIDCreateCommand,
      GetSchemasCommand,
      GetSchemaCommand,
      GetSchemaAddCommand,
      GetSchemaRemoveCommand,
      GetSchemaVerifyCommand,
      GetSchemaModifyCommand,
      GetSchemasExportCommand,
      GetSchemasImportCommand,
      GetCertificatesCommand,
      GetConnectorConfigKormSinkCommand,
      GetConnectorConfigKormSourceCommand,
      GetSignClientAuthCSRCommand,
      GetZonesCommand,
      GetACLsCommand,
      GetKafkaUsersCommand,
      GetKafkaUserCommand,
      GetKafkaUserCreateCommand,
      GetKafkaUserDeleteCommand,
      GetKafkaUserACLAddCommand,
      GetKafkaUserACLRemoveCommand,
  };
  // Every row gets the same namespace.
  const std::string ns = version::kNamespace;
  std::vector<CommandDef> commands;
  // Exactly one row per table entry, so the vector never reallocates.
  commands.reserve(std::size(kTable));
  // Each constructor runs on every call, so the translated texts reflect the catalogue active at
  // that moment.
  for (const Constructor make : kTable) commands.push_back(make(ns, cli));
  return commands;
}

}  // namespace lumora::commands
