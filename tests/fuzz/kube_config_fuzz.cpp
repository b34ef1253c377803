// Kubernetes configurations: any text resolves to a cluster and user or to
// a failure; files it names are read only when they are regular files.
#include "fuzz/fuzz_input.h"
#include "plugin/api/kube/kube_config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)lumora::api::kube::ParseRestConfig(std::string(lumora::fuzz::Text(data, size)), "/nonexistent-lumora-fuzz");
  return 0;
}
