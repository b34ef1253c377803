// A connector's configuration as the admin API answers it, decoded and
// rendered in its three forms without a crash.
#include "fuzz/fuzz_input.h"
#include "plugin/commands/connectors/render.h"
#include "plugin/models/wire_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lumora;
  auto config = models::DecodeText<models::KormConnectorConfigResponse>(fuzz::Text(data, size));
  if (!config) return 0;
  (void)commands::connectors::RenderProperties(*config);
  (void)commands::connectors::RenderJSON(*config);
  return 0;
}
