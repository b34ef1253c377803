#include "support/run_lumora.h"

#include <cstdlib>

namespace lumora::testing {

RunResult RunLumora(const std::vector<std::string>& args, const EnvVars& env,
                    const std::string& stdin_text) {
  const char* bin = std::getenv("LUMORA_BIN");
  if (bin == nullptr || *bin == '\0') {
    RunResult r;
    r.stderr_text = "LUMORA_BIN is not set";
    return r;
  }
  return RunProcess(bin, args, env, stdin_text);
}

}  // namespace lumora::testing
