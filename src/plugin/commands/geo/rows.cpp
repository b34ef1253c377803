/*
 * Builds the definitions of the geo-replication commands: each getter passes the namespace, CLI
 * name, command name, run function and message ids to Command, then fills in the option list.
 * Message ids are a prefix followed by suffixes such as _DESCRIPTION, _USAGE or _ARG_…, so each
 * prefix must match entries in the message catalogue. Two helpers share the option sets of the
 * replicator state commands and the topic commands. Every command carries kP, and kA is added only
 * on geo-cluster, geo-cluster-remove, geo-replicator-create and geo-replicator-delete.
 */
#include "plugin/commands/geo/geo.h"
#include "plugin/commands/row_builders.h"
#include "plugin/config/options.h"

namespace lumora::commands {

using namespace defs;

namespace {

// restart, pause, resume and delete take the same two options.
CommandDef ReplicatorCommand(const std::string& ns, const std::string& cli, std::string name,
                             RunFunction run, const std::string& id_prefix, unsigned marks) {
  // The prefix "GEOREPLICATOR-PAUSE" yields "GEOREPLICATOR-PAUSE_DESCRIPTION" and
  // "GEOREPLICATOR-PAUSE_USAGE".
  CommandDef def =
      Command(ns, cli, std::move(name), run, id_prefix + "_DESCRIPTION", id_prefix + "_USAGE", marks);
  // -d and -n take their help ids from the same prefix, for example
  // "GEOREPLICATOR-DELETE_ARG_NAME".
  def.options = {
      String(opt::kDestination, 'd', id_prefix + "_ARG_DESTINATION", cli),
      String(opt::kName, 'n', id_prefix + "_ARG_NAME", cli),
  };
  return def;
}

CommandDef ReplicatorTopicsCommand(const std::string& ns, const std::string& cli,
                                   std::string name, RunFunction run,
                                   const std::string& id_prefix) {
  // The topic commands take no marks argument and always get kP.
  CommandDef def =
      Command(ns, cli, std::move(name), run, id_prefix + "_DESCRIPTION", id_prefix + "_USAGE", kP);
  // The destination and name help ids are fixed and shared by add and remove; only the topics help
  // text follows the prefix.
  def.options = {
      String(opt::kDestination, 'd', "GEOREPLICATOR-TOPICS-UPDATE_ARG_DESTINATION", cli),
      String(opt::kName, 'n', "GEOREPLICATOR-TOPICS-UPDATE_ARG_NAME", cli),
      String(opt::kTopics, 't', id_prefix + "_ARG_TOPICS", cli),
  };
  return def;
}

}  // namespace

CommandDef GetGeoClustersCommand(const std::string& ns, const std::string& cli) {
  CommandDef def = Command(ns, cli, "geo-clusters", RunGeoClusters, "GEOCLUSTERS_DESCRIPTION",
                           "GEOCLUSTERS_USAGE", kP);
  // The listing takes no filter or id; --json is its only option.
  def.options = {Json("GEOCLUSTERS_ARG_JSON", cli)};
  return def;
}

CommandDef GetGeoClusterCommand(const std::string& ns, const std::string& cli) {
  CommandDef def =
      Command(ns, cli, "geo-cluster", RunGeoCluster, "GEOCLUSTER_DESCRIPTION", "GEOCLUSTER_USAGE", kP | kA);
  // The help id GEOCLUSTER_ARG_ID is shared with geo-cluster-remove, whose --destination also
  // names a destination cluster.
  def.options = {
      String(opt::kDestination, 'd', "GEOCLUSTER_ARG_ID", cli),
      Json("GEOCLUSTER_ARG_JSON", cli),
  };
  return def;
}

CommandDef GetGeoClusterAddCommand(const std::string& ns, const std::string& cli) {
  CommandDef def = Command(ns, cli, "geo-cluster-add", RunGeoClusterAdd, "GEOCLUSTER-ADD_DESCRIPTION",
                           "GEOCLUSTER-ADD_USAGE", kP);
  // Add has no --destination option; its short letters are r, k, c, n and s.
  def.options = {
      String(opt::kApiAddress, 'r', "GEOCLUSTER-ADD_ARG_REST_API_URL", cli),
      String(opt::kApiKey, 'k', "GEOCLUSTER-ADD_ARG_REST_API_KEY", cli),
      String(opt::kClusterConnect, 'c', "GEOCLUSTER-ADD_ARG_CLUSTER_CONNECT", cli),
      String(opt::kName, 'n', "GEOCLUSTER-ADD_ARG_NAME", cli),
      Bool(opt::kSkipSslValidation, 's', "GEOCLUSTER-ADD_ARG_SKIP_SSL_VALIDN", cli),
      Json("GEOCLUSTER_ARG_JSON", cli),
  };
  return def;
}

CommandDef GetGeoClusterRemoveCommand(const std::string& ns, const std::string& cli) {
  CommandDef def = Command(ns, cli, "geo-cluster-remove", RunGeoClusterRemove, "GEOCLUSTER-REMOVE_DESCRIPTION",
                           "GEOCLUSTER-REMOVE_USAGE", kP | kA);
  def.options = {
      String(opt::kDestination, 'd', "GEOCLUSTER_ARG_ID", cli),
      Bool(opt::kForce, 'f', "GEOCLUSTER-REMOVE_ARG_FORCE", cli),
  };
  return def;
}

CommandDef GetGeoClusterAPIKeyCommand(const std::string& ns, const std::string& cli) {
  CommandDef def = Command(ns, cli, "geo-cluster-apikey", RunGeoClusterAPIKey, "GEOCLUSTER_APIKEY_DESCRIPTION",
                           "GEOCLUSTER_APIKEY_USAGE", kP);
  def.options = {
      String(opt::kName, 'n', "GEOCLUSTER_APIKEY_ARG_NAME", cli),
      Json("GEOCLUSTER_APIKEY_ARG_JSON", cli),
  };
  return def;
}

CommandDef GetGeoClusterConnectCommand(const std::string& ns, const std::string& cli) {
  CommandDef def = Command(ns, cli, "geo-cluster-connect", RunGeoClusterConnect, "GEOCLUSTER-CONN_DESCRIPTION",
                           "GEOCLUSTER-CONN_USAGE", kP);
  def.options = {Json("GEOCLUSTER-CONN_ARG_JSON", cli)};
  return def;
}

CommandDef GetGeoReplicatorCreateCommand(const std::string& ns, const std::string& cli) {
  CommandDef def = Command(ns, cli, "geo-replicator-create", RunGeoReplicatorCreate, "GEOREPLICATOR-CREATE_DESCRIPTION",
                           "GEOREPLICATOR-CREATE_USAGE", kP | kA);
  // Here 'f' stands for --from, while geo-cluster-remove uses 'f' for --force; letters only need
  // to be unique within a single command.
  def.options = {
      String(opt::kDestination, 'd', "GEOREPLICATOR-CREATE_ARG_DESTINATION", cli),
      String(opt::kTopics, 't', "GEOREPLICATOR-CREATE_ARG_TOPICS", cli),
      String(opt::kPrefix, 'p', "GEOREPLICATOR-CREATE_ARG_PREFIX", cli),
      String(opt::kFrom, 'f', "GEOREPLICATOR-CREATE_ARG_FROM", cli),
      Json("GEOREPLICATOR_ARG_JSON", cli),
  };
  return def;
}

CommandDef GetGeoReplicatorRestartCommand(const std::string& ns, const std::string& cli) {
  return ReplicatorCommand(ns, cli, "geo-replicator-restart", RunGeoReplicatorRestart, "GEOREPLICATOR-RESTART", kP);
}

CommandDef GetGeoReplicatorPauseCommand(const std::string& ns, const std::string& cli) {
  return ReplicatorCommand(ns, cli, "geo-replicator-pause", RunGeoReplicatorPause, "GEOREPLICATOR-PAUSE", kP);
}

CommandDef GetGeoReplicatorResumeCommand(const std::string& ns, const std::string& cli) {
  return ReplicatorCommand(ns, cli, "geo-replicator-resume", RunGeoReplicatorResume, "GEOREPLICATOR-RESUME", kP);
}

CommandDef GetGeoReplicatorDeleteCommand(const std::string& ns, const std::string& cli) {
  // Delete is the only state command passed kP | kA; restart, pause and resume pass kP.
  return ReplicatorCommand(ns, cli, "geo-replicator-delete", RunGeoReplicatorDelete, "GEOREPLICATOR-DELETE", kP | kA);
}

CommandDef GetGeoReplicatorTopicsAddCommand(const std::string& ns, const std::string& cli) {
  // Add and remove differ only in command name, run function and prefix; both go through
  // ReplicatorTopicsCommand.
  return ReplicatorTopicsCommand(ns, cli, "geo-replicator-topics-add", RunGeoReplicatorTopicsAdd,
                                 "GEOREPLICATOR-TOPICS-ADD");
}

CommandDef GetGeoReplicatorTopicsRemoveCommand(const std::string& ns, const std::string& cli) {
  return ReplicatorTopicsCommand(ns, cli, "geo-replicator-topics-remove", RunGeoReplicatorTopicsRemove,
                                 "GEOREPLICATOR-TOPICS-REMOVE");
}

}  // namespace lumora::commands
