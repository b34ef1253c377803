// The plugin's 57 commands for one CLI name: the single source of the
// metadata answer, the parser registration, the help and completion.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "plugin/commands/command_def.h"

namespace lumora::commands {

// Every command, in table order. Texts are translated with the active
// catalogue and "{{.CLI}}" is filled with cli_name; for a public CLI name the
// commands that have one get their public variant. Visibility marks are left
// to the caller.
std::vector<CommandDef> GetCLICommands(const std::string& cli_name);

// Whether the command is shown for this CLI name (its visibility mark).
bool VisibleFor(const CommandDef& command, const std::string& cli_name);

}  // namespace lumora::commands
