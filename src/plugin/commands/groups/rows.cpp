/*
 * Defines the four consumer group commands, each through Command with no marks argument, and
 * attaches their options, whose help texts are looked up by message id.
 */
#include "plugin/commands/groups/groups.h"
#include "plugin/commands/row_builders.h"
#include "plugin/config/options.h"

namespace lumora::commands {

using namespace defs;

CommandDef GetGroupsCommand(const std::string& ns, const std::string& cli) {
  // Listing takes no --group; -f filters the ids.
  CommandDef def = Command(ns, cli, "groups", RunGroups, "GROUPS_DESCRIPTION", "GROUPS_USAGE");
  def.options = {
      String(opt::kFilter, 'f', "GROUPS_ARG_FILTER", cli),
      Json("GROUPS_ARG_JSON", cli),
  };
  return def;
}

CommandDef GetGroupCommand(const std::string& ns, const std::string& cli) {
  CommandDef def = Command(ns, cli, "group", RunGroup, "GROUP_DESCRIPTION", "GROUP_USAGE");
  // -g is the group letter in every group command; RunGroup also accepts the group as the first
  // positional argument.
  def.options = {
      String(opt::kGroup, 'g', "GROUP_ARG_GROUP", cli),
      Json("GROUP_ARG_JSON", cli),
  };
  return def;
}

CommandDef GetGroupResetCommand(const std::string& ns, const std::string& cli) {
  CommandDef def = Command(ns, cli, "group-reset", RunGroupReset, "GROUP_RESET_DESCRIPTION", "GROUP_RESET_USAGE");
  def.options = {
      String(opt::kGroup, 'g', "GROUP_RESET_ARG_GROUP", cli),
      String(opt::kTopic, 't', "GROUP_RESET_ARG_TOPIC", cli),
      Bool(opt::kAllTopics, 'a', "GROUP_RESET_ARG_ALLTOPICS", cli),
      String(opt::kMode, 'm', "GROUP_RESET_ARG_MODE", cli),
      String(opt::kValue, 'v', "GROUP_RESET_ARG_VALUE", cli),
      Bool(opt::kDryRun, "GROUP_RESET_ARG_DRYRUN", cli),
      Bool(opt::kExecute, "GROUP_RESET_ARG_EXECUTE", cli),
      Json("GROUP_ARG_JSON", cli),
  };
  return def;
}

CommandDef GetGroupDeleteCommand(const std::string& ns, const std::string& cli) {
  CommandDef def =
      Command(ns, cli, "group-delete", RunGroupDelete, "GROUP-DELETE_DESCRIPTION", "GROUP-DELETE_USAGE");
  def.options = {
      String(opt::kGroup, 'g', "GROUP-DELETE_ARG_GROUP", cli),
      Bool(opt::kForce, 'f', "GROUP-DELETE_ARG_FORCE", cli),
  };
  return def;
}

}  // namespace lumora::commands
