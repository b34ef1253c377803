/*
 * Defines the commands that read or change cluster, broker and entity configuration. Each function
 * gets a CommandDef from Command and then sets its options in order, and most reuse the
 * CLUSTER_ARG_JSON help id for their JSON option. cluster, broker and broker-config call Command
 * without a marks argument, while cluster-config and entity-config pass kP. Only broker-config
 * depends on the CLI name: when IsPublicCloudName holds, it swaps its help text and options.
 */
#include "plugin/commands/command_table.h"
#include "plugin/commands/config_keys.h"
#include "plugin/commands/definition_builders.h"

namespace lumora::commands {

using namespace defs;

CommandDef GetClusterCommand(const std::string& ns, const std::string& cli) {
  CommandDef def = Command(ns, cli, "cluster", "CLUSTER_DESCRIPTION", "CLUSTER_USAGE");
  def.options = {Json("CLUSTER_ARG_JSON", cli)};
  return def;
}

CommandDef GetClusterConfigCommand(const std::string& ns, const std::string& cli) {
  CommandDef def = Command(ns, cli, "cluster-config", "CLUSTER-CONFIG_DESCRIPTION",
                           "CLUSTER-CONFIG_USAGE", kP);
  def.options = {
      List("config, c", "CLUSTER-CONFIG_ARG_CONFIG", cli),
      Bool("default, d", "CLUSTER-CONFIG_ARG_CONFIG_DEFAULT", cli),
      Bool("static-config-all-brokers", "CLUSTER-CONFIG_ARG_STATIC_CONFIG_ALL_BROKERS", cli),
      Json("CLUSTER_ARG_JSON", cli),
  };
  return def;
}

CommandDef GetBrokerCommand(const std::string& ns, const std::string& cli) {
  CommandDef def = Command(ns, cli, "broker", "BROKER_DESCRIPTION", "BROKER_USAGE");
  def.options = {
      Int("broker, b", "BROKER_ARG_BROKER", cli),
      Json("CLUSTER_ARG_JSON", cli),
  };
  return def;
}

CommandDef GetBrokerConfigCommand(const std::string& ns, const std::string& cli) {
  CommandDef def =
      Command(ns, cli, "broker-config", "BROKER-CONFIG_DESCRIPTION", "BROKER-CONFIG_USAGE");
  // This is the full set, used when cli is not a public cloud name; the branch below replaces the
  // whole list rather than removing entries. --default borrows the cluster-config help id.
  def.options = {
      Int("broker, b", "BROKER-CONFIG_ARG_BROKER", cli),
      String("filter, f", "BROKER-CONFIG_ARG_FILTER", cli),
      List("config, c", "BROKER-CONFIG_ARG_CONFIG", cli),
      Bool("default, d", "CLUSTER-CONFIG_ARG_CONFIG_DEFAULT", cli),
      Bool("verbose, v", "CONFIG_ARG_VERBOSE", cli),
      Json("CLUSTER_ARG_JSON", cli),
  };
  if (IsPublicCloudName(cli)) {
    // Broker configuration is read-only on the public cloud.
    def.usage = i18n::T("BROKER-CONFIG_USAGE_PUBLIC", {{"CLI", cli}});
    def.description = i18n::T("BROKER-CONFIG_DESCRIPTION_PUBLIC", {{"CLI", cli}});
    // The public list leaves out --config and --default, so those flags are not defined at all
    // there: 4 options instead of 6.
    def.options = {
        Int("broker, b", "BROKER-CONFIG_ARG_BROKER", cli),
        String("filter, f", "BROKER-CONFIG_ARG_FILTER", cli),
        Bool("verbose, v", "CONFIG_ARG_VERBOSE", cli),
        Json("CLUSTER_ARG_JSON", cli),
    };
  }
  return def;
}

CommandDef GetEntityConfigCommand(const std::string& ns, const std::string& cli) {
  CommandDef def = Command(ns, cli, "entity-config", "ENTITY-CONFIG_DESCRIPTION",
                           "ENTITY-CONFIG_USAGE", kP);
  // Unlike the plain List used for --config in cluster-config and broker-config, the entity list
  // is built with ConfigList and is also given the kEntityConfigKeys set from config_keys.h.
  def.options = {
      String("user", "ENTITY-CONFIG_ARG_USER_PRINCIPAL", cli),
      Bool("user-default", "ENTITY-CONFIG_ARG_USER_DEFAULT", cli),
      String("client", "ENTITY-CONFIG_ARG_CLIENT_ID", cli),
      Bool("client-default", "ENTITY-CONFIG_ARG_CLIENT_DEFAULT", cli),
      ConfigList("config, c", "ENTITY-CONFIG_ARG_CONFIG", cli, kEntityConfigKeys),
      Bool("default, d", "ENTITY-CONFIG_ARG_CONFIG_DEFAULT", cli),
      Json("CLUSTER_ARG_JSON", cli),
  };
  return def;
}

}  // namespace lumora::commands
