// `zones`: how a Helm-based private installation is spread over the
// availability zones of its Kubernetes cluster, as one text table.
#pragma once

#include <string>

#include "plugin/commands/command_def.h"
#include "plugin/commands/utils/env.h"

namespace lumora::commands {

// The table rows of this family, each for the namespace and the CLI name.
CommandDef GetZonesCommand(const std::string& ns, const std::string& cli);

Outcome RunZones(CommandEnv& env);

namespace zones {
// Cells are 15 bytes wide: cut to 15, or padded around (centre) or in front
// (right).
std::string CentreEntry(const std::string& text);
std::string RightEntry(const std::string& text);
}  // namespace zones

}  // namespace lumora::commands
