// Link headers of paged answers: any text parses to the links before the
// first malformed one.
#include "fuzz/fuzz_input.h"
#include "plugin/api/common/link_header.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)lumora::api::ParseLinkHeader(lumora::fuzz::Text(data, size));
  return 0;
}
