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

// Whether `text` is an RFC 3339 date-time: YYYY-MM-DDTHH:MM:SS, an optional
// fraction of a second, then Z or a signed hh:mm offset; every field within
// its range (the day within its month).
bool IsRFC3339DateTime(std::string_view text);

}  // namespace lumora::commands
