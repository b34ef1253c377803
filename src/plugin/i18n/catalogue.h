// A parsed message catalogue and the placeholder filling shared by the
// plugin's and the host SDK's translate operations.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "plugin/i18n/i18n.h"
#include "util/expected.h"

namespace lumora::i18n {

class Catalogue {
 public:
  // Reads a JSON array of {"id": ..., "translation": ...} objects. When an
  // id occurs twice the later entry wins.
  static Expected<Catalogue> Parse(std::string_view json);

  // The text of `id`, or nullptr when the catalogue has none.
  const std::string* Find(std::string_view id) const;
  std::size_t size() const { return texts_.size(); }
  const std::unordered_map<std::string, std::string>& texts() const { return texts_; }

 private:
  std::unordered_map<std::string, std::string> texts_;
};

// Replaces every "{{.Name}}" in `text` by args[Name], or by "<no value>"
// when there is none. Anything else between double braces is kept as is.
std::string FillPlaceholders(std::string_view text, const Args& args);

// The translate operation over one catalogue: the filled text of `id`, or
// `id` itself when the catalogue has no such entry.
std::string Translate(const Catalogue& catalogue, std::string_view id, const Args& args);

}  // namespace lumora::i18n
