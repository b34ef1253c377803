// Catalogue texts with "{{.Name}}" placeholders, filled from a fixed set of
// values; any text, braces unbalanced or nested, is filled without a crash.
#include "fuzz/fuzz_input.h"
#include "hostsdk/i18n/catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lumora;
  static const hostsdk::i18n::Args args = {{"Name", "orders"}, {"Error", "{{.Name}}"}, {"", "empty"}};
  (void)hostsdk::i18n::FillPlaceholders(fuzz::Text(data, size), args);
  return 0;
}
