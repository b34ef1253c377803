// Showing a command's help from inside its run, as after a usage failure.
// The layout is the command application's, lent through the command's
// environment.
#pragma once

#include "plugin/commands/utils/env.h"

namespace lumora::commands {

// Writes the help of the running command to the UI's error stream.
void ShowHelp(const CommandEnv& env);

}  // namespace lumora::commands
