// Partition offsets ("P=OFFSET;...") and replica assignments
// ("P=B:B:B;..."), one option value per line.
#include "fuzz/fuzz_input.h"
#include "plugin/commands/utils/arguments.h"
#include "plugin/commands/topics/topics.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lumora;
  const std::vector<std::string> values = fuzz::Lines(fuzz::Text(data, size));
  (void)commands::ParseReplicaAssignments(values);
  (void)commands::ParsePartitionOffsets(values);
  return 0;
}
