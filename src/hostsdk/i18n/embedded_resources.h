// Files compiled into the executable at build time (resources/CMakeLists.txt
// generates the definitions).
#pragma once

#include <cstddef>
#include <cstdint>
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

// A plugin message catalogue parsed at build time: entry i is the four
// numbers entries[4i..4i+3] (id start, id length, text start, text length)
// into `text`, ids sorted bytewise, texts unescaped. Offsets rather than
// pointers, so loading the executable relocates nothing in the table.
// `slots` indexes the entries by id hash (see hostsdk::i18n::Catalogue).
struct CatalogueTable {
  std::string_view name;  // as in PluginCatalogues()
  const char* text;
  const std::uint32_t* entries;
  std::size_t count;
  const std::uint32_t* slots;
  std::size_t slot_count;
};

// The same catalogues as PluginCatalogues(), ready for lookups: the run
// reads them in place instead of inflating and parsing one at every start.
std::span<const CatalogueTable> PluginCatalogueTables();

// The host SDK's message catalogues, stored as they are.
std::span<const Embedded> SdkCatalogues();

}  // namespace lumora::resources
