// The geo-replication commands of private installations: destination
// clusters (list, show, add, remove, the credentials a destination hands to
// an origin) and the geo-replicators that copy topics to them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plugin/commands/command_def.h"
#include "plugin/commands/utils/env.h"
#include "plugin/models/georeplication.h"
#include "util/expected.h"

namespace lumora::commands {

// The table rows of this family, each for the namespace and the CLI name.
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

Outcome RunGeoClusters(CommandEnv& env);
Outcome RunGeoCluster(CommandEnv& env);
Outcome RunGeoClusterAdd(CommandEnv& env);
Outcome RunGeoClusterRemove(CommandEnv& env);
Outcome RunGeoClusterAPIKey(CommandEnv& env);
Outcome RunGeoClusterConnect(CommandEnv& env);

Outcome RunGeoReplicatorCreate(CommandEnv& env);
Outcome RunGeoReplicatorRestart(CommandEnv& env);
Outcome RunGeoReplicatorPause(CommandEnv& env);
Outcome RunGeoReplicatorResume(CommandEnv& env);
Outcome RunGeoReplicatorDelete(CommandEnv& env);
Outcome RunGeoReplicatorTopicsAdd(CommandEnv& env);
Outcome RunGeoReplicatorTopicsRemove(CommandEnv& env);

// While the shell asks for candidates, offers destination ids after
// --destination; true when this run was such a request.
bool CompleteDestination(CommandEnv& env);

// The connection details of --cluster-connect: one JSON object whose keys
// are all connection fields (letter case aside, as the decoder reads them).
Expected<models::GeoClusterAddConn> DecodeClusterConnection(std::string_view json_text);

// An absolute http or https URL (scheme in any letter case) with a host.
bool IsHTTPURLWithHost(std::string_view address);

// A comma-separated list in which no piece is empty.
bool HasEmptyPiece(std::string_view list);

}  // namespace lumora::commands
