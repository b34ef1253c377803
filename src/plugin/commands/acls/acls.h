// The ACL listing of operator-based private installations.
#pragma once

#include "plugin/commands/common.h"

namespace lumora::commands {

void RunACLs(CommandEnv& env);

}  // namespace lumora::commands
