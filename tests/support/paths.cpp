/*
 * Each path comes from its environment variable when that is set and non-empty, otherwise from a
 * macro compiled into the build; an empty variable counts as unset.
 */
#include "support/paths.h"

#include <cstdlib>

namespace lumora::testing {
namespace {

std::string FromEnv(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return (value != nullptr && *value != '\0') ? value : fallback;
}

}  // namespace

std::string LumoraBin() { return FromEnv("LUMORA_BIN", LUMORA_TEST_BIN); }
std::string SandboxBin() { return FromEnv("LUMORA_SANDBOX_BIN", LUMORA_TEST_SANDBOX_BIN); }
std::string SourceDir() { return FromEnv("LUMORA_SOURCE_DIR", LUMORA_TEST_SOURCE_DIR); }

}  // namespace lumora::testing
