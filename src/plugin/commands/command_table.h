// The plugin's 57 commands for one CLI name: the single source of the
// metadata answer, the parser registration, the help and completion.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "plugin/commands/command_def.h"
#include "plugin/config/clouds.h"

namespace lumora::commands {

// Every command, in table order. Texts are translated with the active
// catalogue and "{{.CLI}}" is filled with cli_name; for a public CLI name the
// commands that have one get their public variant. Visibility marks are left
// to the caller.
std::vector<CommandDef> GetCLICommands(const std::string& cli_name);

// Whether the command is shown for this CLI name (its visibility mark).
bool VisibleFor(const CommandDef& command, const std::string& cli_name);

// One constructor per command, each taking the namespace and the CLI name.
CommandDef GetInitCommand(const std::string& ns, const std::string& cli);

CommandDef GetClusterCommand(const std::string& ns, const std::string& cli);
CommandDef GetClusterConfigCommand(const std::string& ns, const std::string& cli);
CommandDef GetBrokerCommand(const std::string& ns, const std::string& cli);
CommandDef GetBrokerConfigCommand(const std::string& ns, const std::string& cli);
CommandDef GetEntityConfigCommand(const std::string& ns, const std::string& cli);

CommandDef GetTopicsCommand(const std::string& ns, const std::string& cli);
CommandDef GetTopicCommand(const std::string& ns, const std::string& cli);
CommandDef GetTopicCreateCommand(const std::string& ns, const std::string& cli);
CommandDef GetTopicDeleteCommand(const std::string& ns, const std::string& cli);
CommandDef GetTopicUpdateCommand(const std::string& ns, const std::string& cli);
CommandDef GetTopicPartitionsSetCommand(const std::string& ns, const std::string& cli);
CommandDef GetTopicDeleteRecordsCommand(const std::string& ns, const std::string& cli);

CommandDef GetGroupsCommand(const std::string& ns, const std::string& cli);
CommandDef GetGroupCommand(const std::string& ns, const std::string& cli);
CommandDef GetGroupResetCommand(const std::string& ns, const std::string& cli);
CommandDef GetGroupDeleteCommand(const std::string& ns, const std::string& cli);

CommandDef GetGeoClustersCommand(const std::string& ns, const std::string& cli);
CommandDef GetGeoClusterCommand(const std::string& ns, const std::string& cli);
CommandDef GetGeoClusterAddCommand(const std::string& ns, const std::string& cli);
CommandDef GetGeoClusterRemoveCommand(const std::string& ns, const std::string& cli);
CommandDef GetGeoClusterAPIKeyCommand(const std::string& ns, const std::string& cli);
CommandDef GetGeoClusterConnectCommand(const std::string& ns, const std::string& cli);
CommandDef GetGeoReplicatorCreateCommand(const std::string& ns, const std::string& cli);
CommandDef GetGeoReplicatorRestartCommand(const std::string& ns, const std::string& cli);
CommandDef GetGeoReplicatorPauseCommand(const std::string& ns, const std::string& cli);
CommandDef GetGeoReplicatorResumeCommand(const std::string& ns, const std::string& cli);
CommandDef GetGeoReplicatorDeleteCommand(const std::string& ns, const std::string& cli);
CommandDef GetGeoReplicatorTopicsAddCommand(const std::string& ns, const std::string& cli);
CommandDef GetGeoReplicatorTopicsRemoveCommand(const std::string& ns, const std::string& cli);

CommandDef GetIAMServiceIDsCommand(const std::string& ns, const std::string& cli);
CommandDef GetIAMServiceIDCommand(const std::string& ns, const std::string& cli);
CommandDef GetIAMAddReleaseToTeamCommand(const std::string& ns, const std::string& cli);
CommandDef GetIAMServiceIDCreateCommand(const std::string& ns, const std::string& cli);

CommandDef GetMirroringTopicSelectionCommand(const std::string& ns, const std::string& cli);
CommandDef GetMirroringTopicSelectionSetCommand(const std::string& ns, const std::string& cli);
CommandDef GetMirroringActiveTopicsCommand(const std::string& ns, const std::string& cli);

CommandDef GetSchemasCommand(const std::string& ns, const std::string& cli);
CommandDef GetSchemaCommand(const std::string& ns, const std::string& cli);
CommandDef GetSchemaAddCommand(const std::string& ns, const std::string& cli);
CommandDef GetSchemaRemoveCommand(const std::string& ns, const std::string& cli);
CommandDef GetSchemaVerifyCommand(const std::string& ns, const std::string& cli);
CommandDef GetSchemaModifyCommand(const std::string& ns, const std::string& cli);
CommandDef GetSchemasExportCommand(const std::string& ns, const std::string& cli);
CommandDef GetSchemasImportCommand(const std::string& ns, const std::string& cli);

CommandDef GetCertificatesCommand(const std::string& ns, const std::string& cli);
CommandDef GetSignClientAuthCSRCommand(const std::string& ns, const std::string& cli);

CommandDef GetConnectorConfigKormSinkCommand(const std::string& ns, const std::string& cli);
CommandDef GetConnectorConfigKormSourceCommand(const std::string& ns, const std::string& cli);

CommandDef GetZonesCommand(const std::string& ns, const std::string& cli);
CommandDef GetACLsCommand(const std::string& ns, const std::string& cli);

CommandDef GetKafkaUsersCommand(const std::string& ns, const std::string& cli);
CommandDef GetKafkaUserCommand(const std::string& ns, const std::string& cli);
CommandDef GetKafkaUserCreateCommand(const std::string& ns, const std::string& cli);
CommandDef GetKafkaUserDeleteCommand(const std::string& ns, const std::string& cli);
CommandDef GetKafkaUserACLAddCommand(const std::string& ns, const std::string& cli);
CommandDef GetKafkaUserACLRemoveCommand(const std::string& ns, const std::string& cli);

}  // namespace lumora::commands
