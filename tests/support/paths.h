// Where the binaries under test and the source tree are. The environment
// (LUMORA_BIN, LUMORA_SANDBOX_BIN, LUMORA_SOURCE_DIR) wins, so a test binary
// can be pointed elsewhere by hand; otherwise the build's own paths are used.
#pragma once

#include <string>

namespace lumora::testing {

std::string LumoraBin();
std::string SandboxBin();
std::string SourceDir();

}  // namespace lumora::testing
