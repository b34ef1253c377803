// The four consumer group commands: list groups, show one group with its
// per-partition lag, reset a group's committed offsets, delete a group.
#pragma once

#include <string>
#include <string_view>

#include "plugin/commands/command_def.h"
#include "plugin/commands/utils/env.h"

namespace lumora::commands {

// The table rows of this family, each for the namespace and the CLI name.
CommandDef GetGroupsCommand(const std::string& ns, const std::string& cli);
CommandDef GetGroupCommand(const std::string& ns, const std::string& cli);
CommandDef GetGroupResetCommand(const std::string& ns, const std::string& cli);
CommandDef GetGroupDeleteCommand(const std::string& ns, const std::string& cli);

Outcome RunGroups(CommandEnv& env);
Outcome RunGroup(CommandEnv& env);
Outcome RunGroupReset(CommandEnv& env);
Outcome RunGroupDelete(CommandEnv& env);

}  // namespace lumora::commands
