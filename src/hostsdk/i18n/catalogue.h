// A parsed message catalogue and the placeholder filling: the host SDK's
// translate operation, and the plugin's on top of it.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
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

  // The hash the build and the lookup share. Eight bytes a step, read
  // little-endian wherever it runs, each step one multiply: every start
  // hashes hundreds of ids of some twenty-five bytes.
  static std::uint32_t IdHash(std::string_view id) {
    std::uint64_t h = id.size() * 0x9E3779B97F4A7C15ull;
    size_t i = 0;
    for (; i + 8 <= id.size(); i += 8) {
      std::uint64_t word;
      std::memcpy(&word, id.data() + i, 8);
      if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
      h = Mix(h ^ word);
    }
    if (i < id.size()) {
      std::uint64_t word = 0;
      for (size_t k = 0; i + k < id.size(); ++k) {
        word |= std::uint64_t{static_cast<unsigned char>(id[i + k])} << (8 * k);
      }
      h = Mix(h ^ word);
    }
    return static_cast<std::uint32_t>(h ^ (h >> 32));
  }

  // The text of `id`, or nothing when the catalogue has none.
  std::optional<std::string> Find(std::string_view id) const;
  // The same without a copy where the text is stored ready (a build-time
  // table); a text that needs unescaping is decoded into `scratch`, which
  // `*text` then views. False when the catalogue has no such entry.
  bool Lookup(std::string_view id, std::string_view* text, std::string* scratch) const;
  std::size_t size() const;
  std::vector<std::string> Ids() const;

 private:
  static std::uint64_t Mix(std::uint64_t h) {
    h *= 0xff51afd7ed558ccdull;
    return h ^ (h >> 33);
  }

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
// The same with a single placeholder value (most texts name at most the CLI),
// which spares building an Args map for each of them.
std::string Translate(const Catalogue& catalogue, std::string_view id, std::string_view name,
                      std::string_view value);

}  // namespace lumora::hostsdk::i18n
