// The ACL listing of operator-based private installations.
#pragma once

#include <string>

#include "plugin/commands/command_def.h"
#include "plugin/commands/utils/env.h"

namespace lumora::commands {

// The table rows of this family, each for the namespace and the CLI name.
CommandDef GetACLsCommand(const std::string& ns, const std::string& cli);

Outcome RunACLs(CommandEnv& env);

}  // namespace lumora::commands
