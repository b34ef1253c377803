// The mirroring commands of the public cloud: which topics the instance's
// mirroring source replicates, and which it mirrors now.
#pragma once

#include <string>

#include "plugin/commands/command_def.h"
#include "plugin/commands/utils/env.h"

namespace lumora::commands {

// The table rows of this family, each for the namespace and the CLI name.
CommandDef GetMirroringTopicSelectionCommand(const std::string& ns, const std::string& cli);
CommandDef GetMirroringTopicSelectionSetCommand(const std::string& ns, const std::string& cli);
CommandDef GetMirroringActiveTopicsCommand(const std::string& ns, const std::string& cli);

Outcome RunMirroringTopicSelection(CommandEnv& env);
Outcome RunMirroringTopicSelectionSet(CommandEnv& env);
Outcome RunMirroringActiveTopics(CommandEnv& env);

}  // namespace lumora::commands
