// The four consumer group commands: list groups, show one group with its
// per-partition lag, reset a group's committed offsets, delete a group.
#pragma once

#include "plugin/commands/common.h"

namespace lumora::commands {

void RunGroups(CommandEnv& env);
void RunGroup(CommandEnv& env);
void RunGroupReset(CommandEnv& env);
void RunGroupDelete(CommandEnv& env);

}  // namespace lumora::commands
