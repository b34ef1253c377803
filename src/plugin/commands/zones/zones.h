// `zones`: how a Helm-based private installation is spread over the
// availability zones of its Kubernetes cluster, as one text table.
#pragma once

#include <string>

#include "plugin/commands/common.h"

namespace lumora::commands {

void RunZones(CommandEnv& env);

namespace zones {
// Cells are 15 bytes wide: cut to 15, or padded around (centre) or in front
// (right).
std::string CentreEntry(const std::string& text);
std::string RightEntry(const std::string& text);
}  // namespace zones

}  // namespace lumora::commands
