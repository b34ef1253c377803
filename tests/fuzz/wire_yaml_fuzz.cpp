// Answers that do not look like JSON are read as YAML: every input ends,
// in bounded memory, as a value or a decode failure.
#include <nlohmann/json.hpp>

#include "fuzz/fuzz_input.h"
#include "hostsdk/common/rest/destination.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lumora;
  const std::string_view text = fuzz::Text(data, size);
  nlohmann::json value;
  (void)hostsdk::rest::Destination(&value).DecodeYaml(text);
  std::string word;
  (void)hostsdk::rest::Destination(&word).DecodeYaml(text);
  return 0;
}
