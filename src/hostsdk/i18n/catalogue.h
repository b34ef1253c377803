// A parsed message catalogue and the placeholder filling: the host SDK's
// translate operation, and the plugin's on top of it.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "hostsdk/i18n/i18n.h"
#include "util/expected.h"

namespace lumora::hostsdk::i18n {

// Parsing only checks the file and indexes it; a text is unescaped when it
// is looked up, since a run needs few of the hundreds of entries.
class Catalogue {
 public:
  // Reads a JSON array of {"id": ..., "translation": ...} objects. When an
  // id occurs twice the later entry wins.
  static Expected<Catalogue> Parse(std::string json);

  // A catalogue parsed at build time (see embedded_resources.h): `count`
  // entries of four offsets (id start, id length, text start, text length)
  // into `text`, sorted by id, texts unescaped; `slots` (a power of two of
  // them) is an open-addressing index by IdHash: entry number + 1, 0 empty.
  // Viewed in place, not copied.
  static Catalogue FromTable(const char* text, const std::uint32_t* entries, std::size_t count,
                             const std::uint32_t* slots, std::size_t slot_count);

  // The hash the build and the lookup share (32-bit FNV-1a).
  static std::uint32_t IdHash(std::string_view id) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : id) h = (h ^ c) * 16777619u;
    return h;
  }

  // The text of `id`, or nothing when the catalogue has none.
  std::optional<std::string> Find(std::string_view id) const;
  std::size_t size() const;
  std::vector<std::string> Ids() const;

 private:
  struct Table {
    const char* text = nullptr;
    const std::uint32_t* entries = nullptr;
    std::size_t count = 0;
    const std::uint32_t* slots = nullptr;
    std::size_t slot_count = 0;
    std::string_view Id(std::size_t i) const { return {text + entries[4 * i], entries[4 * i + 1]}; }
    std::string_view Text(std::size_t i) const { return {text + entries[4 * i + 2], entries[4 * i + 3]}; }
  };

  struct Data {
    std::string json;
    std::deque<std::string> unescaped_ids;  // ids that held escapes
    // id -> translation still escaped as in the file, both viewing the above
    std::unordered_map<std::string_view, std::string_view> index;
  };
  std::shared_ptr<const Data> data_;
  Table table_;
};

// Replaces every "{{.Name}}" in `text` by args[Name], or by "<no value>"
// when there is none. Anything else between double braces is kept as is.
std::string FillPlaceholders(std::string_view text, const Args& args);

// The translate operation over one catalogue: the filled text of `id`, or
// `id` itself when the catalogue has no such entry.
std::string Translate(const Catalogue& catalogue, std::string_view id, const Args& args);

}  // namespace lumora::hostsdk::i18n
