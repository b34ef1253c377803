/*
 * Defines the consumer group commands: list with a filter, show one group, reset its offsets and
 * delete it. Each gets a CommandDef from Command without a marks argument and then sets its
 * options in order.
 */
#include "plugin/commands/command_table.h"
#include "plugin/commands/definition_builders.h"

namespace lumora::commands {

using namespace defs;

CommandDef GetGroupsCommand(const std::string& ns, const std::string& cli) {
  CommandDef def = Command(ns, cli, "groups", "GROUPS_DESCRIPTION", "GROUPS_USAGE");
  def.options = {
      String("filter, f", "GROUPS_ARG_FILTER", cli),
      Json("GROUPS_ARG_JSON", cli),
  };
  return def;
}

CommandDef GetGroupCommand(const std::string& ns, const std::string& cli) {
  CommandDef def = Command(ns, cli, "group", "GROUP_DESCRIPTION", "GROUP_USAGE");
  def.options = {
      String("group, g", "GROUP_ARG_GROUP", cli),
      Json("GROUP_ARG_JSON", cli),
  };
  return def;
}

CommandDef GetGroupResetCommand(const std::string& ns, const std::string& cli) {
  CommandDef def = Command(ns, cli, "group-reset", "GROUP_RESET_DESCRIPTION", "GROUP_RESET_USAGE");
  // Reset is chosen by topic or all topics, a mode and a value, with separate --dry-run and
  // --execute flags. --json reuses GROUP_ARG_JSON, so it shares its help text with the group
  // command.
  def.options = {
      String("group, g", "GROUP_RESET_ARG_GROUP", cli),
      String("topic, t", "GROUP_RESET_ARG_TOPIC", cli),
      Bool("all-topics, a", "GROUP_RESET_ARG_ALLTOPICS", cli),
      String("mode, m", "GROUP_RESET_ARG_MODE", cli),
      String("value, v", "GROUP_RESET_ARG_VALUE", cli),
      Bool("dry-run", "GROUP_RESET_ARG_DRYRUN", cli),
      Bool("execute", "GROUP_RESET_ARG_EXECUTE", cli),
      Json("GROUP_ARG_JSON", cli),
  };
  return def;
}

CommandDef GetGroupDeleteCommand(const std::string& ns, const std::string& cli) {
  CommandDef def =
      Command(ns, cli, "group-delete", "GROUP-DELETE_DESCRIPTION", "GROUP-DELETE_USAGE");
  def.options = {
      String("group, g", "GROUP-DELETE_ARG_GROUP", cli),
      Bool("force, f", "GROUP-DELETE_ARG_FORCE", cli),
  };
  return def;
}

}  // namespace lumora::commands
