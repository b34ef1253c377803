// The mirroring commands of the public cloud: which topics the instance's
// mirroring source replicates, and which it mirrors now.
#pragma once

#include "plugin/commands/common.h"

namespace lumora::commands {

void RunMirroringTopicSelection(CommandEnv& env);
void RunMirroringTopicSelectionSet(CommandEnv& env);
void RunMirroringActiveTopics(CommandEnv& env);

}  // namespace lumora::commands
