// The four consumer group commands: list groups, show one group with its
// per-partition lag, reset a group's committed offsets, delete a group.
#pragma once

#include <string_view>

#include "plugin/commands/common.h"

namespace lumora::commands {

void RunGroups(CommandEnv& env);
void RunGroup(CommandEnv& env);
void RunGroupReset(CommandEnv& env);
void RunGroupDelete(CommandEnv& env);

// Whether `text` is an RFC 3339 date-time: YYYY-MM-DDTHH:MM:SS, an optional
// fraction of a second, then Z or a signed hh:mm offset; every field within
// its range (the day within its month).
bool IsRFC3339DateTime(std::string_view text);

}  // namespace lumora::commands
