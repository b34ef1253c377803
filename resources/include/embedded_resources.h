// Files compiled into the executable at build time (see resources/CMakeLists.txt).
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace lumora::resources {

struct Embedded {
  std::string_view name;  // e.g. "plugin/i18n/resources/en_US.all.json"
  const unsigned char* data;
  std::size_t size;
};

// The plugin's message catalogues, each gzip-compressed.
std::span<const Embedded> PluginCatalogues();

// The host SDK's message catalogues, stored as they are.
std::span<const Embedded> SdkCatalogues();

}  // namespace lumora::resources
