/*
 * Finds a host SDK resource by path in the embedded SdkCatalogues list and returns a copy of its
 * bytes, after turning backslashes in the name into slashes.
 */
#include "hostsdk/i18n/assets.h"

#include <algorithm>

#include "hostsdk/i18n/embedded_resources.h"

namespace lumora::hostsdk::i18n {

Expected<std::string> Asset(std::string_view name) {
  std::string canonical(name);
  std::replace(canonical.begin(), canonical.end(), '\\', '/');
  for (const auto& r : resources::SdkCatalogues()) {
    if (r.name == canonical) return std::string(reinterpret_cast<const char*>(r.data), r.size);
  }
  return Error{"Asset " + std::string(name) + " not found"};
}

}  // namespace lumora::hostsdk::i18n
