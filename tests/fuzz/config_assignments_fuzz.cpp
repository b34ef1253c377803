// Configuration assignments ("KEY=VALUE;KEY"), one option value per line;
// the first byte chooses whether a bare key resets to the default.
#include "fuzz/fuzz_input.h"
#include "plugin/commands/utils/arguments.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lumora;
  if (size == 0) return 0;
  const bool allow_default = (data[0] & 1) != 0;
  (void)commands::ParseConfigs(fuzz::Lines(fuzz::Text(data + 1, size - 1)), allow_default);
  return 0;
}
