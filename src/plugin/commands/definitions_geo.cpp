/*
 * Defines the geo-replication commands, which list and manage destination clusters and create and
 * control replicators. Restart, pause, resume and delete share ReplicatorCommand, and topics add
 * and remove share ReplicatorTopicsCommand; both helpers derive their help ids from a prefix. The
 * other commands build their option lists by hand. Some commands pass kP | kA as marks and the
 * rest pass kP.
 */
#include "plugin/commands/command_table.h"
#include "plugin/commands/definition_builders.h"

namespace lumora::commands {

using namespace defs;

namespace {

// restart, pause, resume and delete take the same two options.
CommandDef ReplicatorCommand(const std::string& ns, const std::string& cli, std::string name,
                             const std::string& id_prefix, unsigned marks) {
  // Every help id is id_prefix plus a suffix. For example, GEOREPLICATOR-PAUSE yields
  // GEOREPLICATOR-PAUSE_DESCRIPTION, _USAGE, _ARG_DESTINATION and _ARG_NAME, so each prefix needs
  // all four ids to exist. marks passes straight through.
  CommandDef def =
      Command(ns, cli, std::move(name), id_prefix + "_DESCRIPTION", id_prefix + "_USAGE", marks);
  def.options = {
      String("destination, d", id_prefix + "_ARG_DESTINATION", cli),
      String("name, n", id_prefix + "_ARG_NAME", cli),
  };
  return def;
}

CommandDef ReplicatorTopicsCommand(const std::string& ns, const std::string& cli,
                                   std::string name, const std::string& id_prefix) {
  // Only --topics follows id_prefix: GEOREPLICATOR-TOPICS-ADD gives
  // GEOREPLICATOR-TOPICS-ADD_ARG_TOPICS. --destination and --name always use the TOPICS-UPDATE
  // help ids, so add and remove share that text. marks is always kP here.
  CommandDef def =
      Command(ns, cli, std::move(name), id_prefix + "_DESCRIPTION", id_prefix + "_USAGE", kP);
  def.options = {
      String("destination, d", "GEOREPLICATOR-TOPICS-UPDATE_ARG_DESTINATION", cli),
      String("name, n", "GEOREPLICATOR-TOPICS-UPDATE_ARG_NAME", cli),
      String("topics, t", id_prefix + "_ARG_TOPICS", cli),
  };
  return def;
}

}  // namespace

CommandDef GetGeoClustersCommand(const std::string& ns, const std::string& cli) {
  CommandDef def = Command(ns, cli, "geo-clusters", "GEOCLUSTERS_DESCRIPTION",
                           "GEOCLUSTERS_USAGE", kP);
  def.options = {Json("GEOCLUSTERS_ARG_JSON", cli)};
  return def;
}

CommandDef GetGeoClusterCommand(const std::string& ns, const std::string& cli) {
  CommandDef def =
      Command(ns, cli, "geo-cluster", "GEOCLUSTER_DESCRIPTION", "GEOCLUSTER_USAGE", kP | kA);
  // The cluster id is given through --destination, whose help id is GEOCLUSTER_ARG_ID;
  // geo-cluster-remove uses the same id.
  def.options = {
      String("destination, d", "GEOCLUSTER_ARG_ID", cli),
      Json("GEOCLUSTER_ARG_JSON", cli),
  };
  return def;
}

CommandDef GetGeoClusterAddCommand(const std::string& ns, const std::string& cli) {
  CommandDef def = Command(ns, cli, "geo-cluster-add", "GEOCLUSTER-ADD_DESCRIPTION",
                           "GEOCLUSTER-ADD_USAGE", kP);
  // The API address and key and the cluster-connect string are all defined here. Which set may be
  // used is decided when the command runs, not by the parser.
  def.options = {
      String("api-address, r", "GEOCLUSTER-ADD_ARG_REST_API_URL", cli),
      String("api-key, k", "GEOCLUSTER-ADD_ARG_REST_API_KEY", cli),
      String("cluster-connect, c", "GEOCLUSTER-ADD_ARG_CLUSTER_CONNECT", cli),
      String("name, n", "GEOCLUSTER-ADD_ARG_NAME", cli),
      Bool("skip-ssl-validation, s", "GEOCLUSTER-ADD_ARG_SKIP_SSL_VALIDN", cli),
      Json("GEOCLUSTER_ARG_JSON", cli),
  };
  return def;
}

CommandDef GetGeoClusterRemoveCommand(const std::string& ns, const std::string& cli) {
  CommandDef def = Command(ns, cli, "geo-cluster-remove", "GEOCLUSTER-REMOVE_DESCRIPTION",
                           "GEOCLUSTER-REMOVE_USAGE", kP | kA);
  def.options = {
      String("destination, d", "GEOCLUSTER_ARG_ID", cli),
      Bool("force, f", "GEOCLUSTER-REMOVE_ARG_FORCE", cli),
  };
  return def;
}

CommandDef GetGeoClusterAPIKeyCommand(const std::string& ns, const std::string& cli) {
  CommandDef def = Command(ns, cli, "geo-cluster-apikey", "GEOCLUSTER_APIKEY_DESCRIPTION",
                           "GEOCLUSTER_APIKEY_USAGE", kP);
  def.options = {
      String("name, n", "GEOCLUSTER_APIKEY_ARG_NAME", cli),
      Json("GEOCLUSTER_APIKEY_ARG_JSON", cli),
  };
  return def;
}

CommandDef GetGeoClusterConnectCommand(const std::string& ns, const std::string& cli) {
  CommandDef def = Command(ns, cli, "geo-cluster-connect", "GEOCLUSTER-CONN_DESCRIPTION",
                           "GEOCLUSTER-CONN_USAGE", kP);
  // This command takes only the JSON output option.
  def.options = {Json("GEOCLUSTER-CONN_ARG_JSON", cli)};
  return def;
}

CommandDef GetGeoReplicatorCreateCommand(const std::string& ns, const std::string& cli) {
  CommandDef def = Command(ns, cli, "geo-replicator-create", "GEOREPLICATOR-CREATE_DESCRIPTION",
                           "GEOREPLICATOR-CREATE_USAGE", kP | kA);
  // Unlike the replicator commands below, create has no --name option but takes topics, a prefix
  // and a from option.
  def.options = {
      String("destination, d", "GEOREPLICATOR-CREATE_ARG_DESTINATION", cli),
      String("topics, t", "GEOREPLICATOR-CREATE_ARG_TOPICS", cli),
      String("prefix, p", "GEOREPLICATOR-CREATE_ARG_PREFIX", cli),
      String("from, f", "GEOREPLICATOR-CREATE_ARG_FROM", cli),
      Json("GEOREPLICATOR_ARG_JSON", cli),
  };
  return def;
}

CommandDef GetGeoReplicatorRestartCommand(const std::string& ns, const std::string& cli) {
  return ReplicatorCommand(ns, cli, "geo-replicator-restart", "GEOREPLICATOR-RESTART", kP);
}

CommandDef GetGeoReplicatorPauseCommand(const std::string& ns, const std::string& cli) {
  return ReplicatorCommand(ns, cli, "geo-replicator-pause", "GEOREPLICATOR-PAUSE", kP);
}

CommandDef GetGeoReplicatorResumeCommand(const std::string& ns, const std::string& cli) {
  return ReplicatorCommand(ns, cli, "geo-replicator-resume", "GEOREPLICATOR-RESUME", kP);
}

CommandDef GetGeoReplicatorDeleteCommand(const std::string& ns, const std::string& cli) {
  // Delete passes kP | kA, whereas restart, pause and resume pass kP alone.
  return ReplicatorCommand(ns, cli, "geo-replicator-delete", "GEOREPLICATOR-DELETE", kP | kA);
}

CommandDef GetGeoReplicatorTopicsAddCommand(const std::string& ns, const std::string& cli) {
  // This and the remove command differ only in the command name and the prefix behind their
  // description, usage and --topics help ids.
  return ReplicatorTopicsCommand(ns, cli, "geo-replicator-topics-add",
                                 "GEOREPLICATOR-TOPICS-ADD");
}

CommandDef GetGeoReplicatorTopicsRemoveCommand(const std::string& ns, const std::string& cli) {
  return ReplicatorTopicsCommand(ns, cli, "geo-replicator-topics-remove",
                                 "GEOREPLICATOR-TOPICS-REMOVE");
}

}  // namespace lumora::commands
