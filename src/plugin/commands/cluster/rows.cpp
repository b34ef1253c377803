/*
 * Builds the command-table rows for the cluster, cluster-config, broker, broker-config and
 * entity-config commands. Each row names its run function, its translated description and usage
 * ids, and its options with the CLI name filled in. Only broker-config depends on the CLI name
 * itself: a public cloud name gets a narrower variant.
 */
#include "plugin/commands/cluster/cluster.h"
#include "plugin/commands/utils/config_keys.h"
#include "plugin/commands/row_builders.h"
#include "plugin/config/clouds.h"
#include "plugin/config/options.h"

namespace lumora::commands {

using namespace defs;

CommandDef GetClusterCommand(const std::string& ns, const std::string& cli) {
  CommandDef def = Command(ns, cli, "cluster", RunCluster, "CLUSTER_DESCRIPTION", "CLUSTER_USAGE");
  // The cluster command takes no positional arguments and has --json as its only option.
  def.options = {Json("CLUSTER_ARG_JSON", cli)};
  return def;
}

CommandDef GetClusterConfigCommand(const std::string& ns, const std::string& cli) {
  CommandDef def = Command(ns, cli, "cluster-config", RunClusterConfig, "CLUSTER-CONFIG_DESCRIPTION",
                           "CLUSTER-CONFIG_USAGE", kP);
  // --static-config-all-brokers switches the write to the static path after a confirmation.
  def.options = {
      List(opt::kConfig, 'c', "CLUSTER-CONFIG_ARG_CONFIG", cli),
      Bool(opt::kDefault, 'd', "CLUSTER-CONFIG_ARG_CONFIG_DEFAULT", cli),
      Bool(opt::kStaticConfigAllBrokers, "CLUSTER-CONFIG_ARG_STATIC_CONFIG_ALL_BROKERS", cli),
      Json("CLUSTER_ARG_JSON", cli),
  };
  return def;
}

CommandDef GetBrokerCommand(const std::string& ns, const std::string& cli) {
  CommandDef def = Command(ns, cli, "broker", RunBroker, "BROKER_DESCRIPTION", "BROKER_USAGE");
  def.options = {
      Int(opt::kBroker, 'b', "BROKER_ARG_BROKER", cli),
      Json("CLUSTER_ARG_JSON", cli),
  };
  return def;
}

CommandDef GetBrokerConfigCommand(const std::string& ns, const std::string& cli) {
  CommandDef def =
      Command(ns, cli, "broker-config", RunBrokerConfig, "BROKER-CONFIG_DESCRIPTION", "BROKER-CONFIG_USAGE");
  def.options = {
      Int(opt::kBroker, 'b', "BROKER-CONFIG_ARG_BROKER", cli),
      String(opt::kFilter, 'f', "BROKER-CONFIG_ARG_FILTER", cli),
      List(opt::kConfig, 'c', "BROKER-CONFIG_ARG_CONFIG", cli),
      Bool(opt::kDefault, 'd', "CLUSTER-CONFIG_ARG_CONFIG_DEFAULT", cli),
      Bool(opt::kVerbose, 'v', "CONFIG_ARG_VERBOSE", cli),
      Json("CLUSTER_ARG_JSON", cli),
  };
  // For a public cloud name the usage, the description and the whole option list are replaced.
  // This drops --config and --default, so the row can only read.
  if (IsPublicCloudName(cli)) {
    // Broker configuration is read-only on the public cloud.
    def.usage = i18n::T("BROKER-CONFIG_USAGE_PUBLIC", {{"CLI", cli}});
    def.description = i18n::T("BROKER-CONFIG_DESCRIPTION_PUBLIC", {{"CLI", cli}});
    def.options = {
        Int(opt::kBroker, 'b', "BROKER-CONFIG_ARG_BROKER", cli),
        String(opt::kFilter, 'f', "BROKER-CONFIG_ARG_FILTER", cli),
        Bool(opt::kVerbose, 'v', "CONFIG_ARG_VERBOSE", cli),
        Json("CLUSTER_ARG_JSON", cli),
    };
  }
  return def;
}

CommandDef GetEntityConfigCommand(const std::string& ns, const std::string& cli) {
  CommandDef def = Command(ns, cli, "entity-config", RunEntityConfig, "ENTITY-CONFIG_DESCRIPTION",
                           "ENTITY-CONFIG_USAGE", kP);
  // The --config list carries kEntityConfigKeys, the same keys the run function later validates
  // against.
  def.options = {
      String(opt::kUser, "ENTITY-CONFIG_ARG_USER_PRINCIPAL", cli),
      Bool(opt::kUserDefault, "ENTITY-CONFIG_ARG_USER_DEFAULT", cli),
      String(opt::kClient, "ENTITY-CONFIG_ARG_CLIENT_ID", cli),
      Bool(opt::kClientDefault, "ENTITY-CONFIG_ARG_CLIENT_DEFAULT", cli),
      ConfigList(opt::kConfig, 'c', "ENTITY-CONFIG_ARG_CONFIG", cli, kEntityConfigKeys),
      Bool(opt::kDefault, 'd', "ENTITY-CONFIG_ARG_CONFIG_DEFAULT", cli),
      Json("CLUSTER_ARG_JSON", cli),
  };
  return def;
}

}  // namespace lumora::commands
