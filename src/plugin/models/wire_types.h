// Value types the wire records are built from, beyond text, int64 and bool.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace lumora::models {

// A JSON array that may also be absent: an absent list is written as null,
// an empty one as []. Decoding null or a missing key leaves it absent.
template <class T>
using List = std::optional<std::vector<T>>;

// The elements of a list, or none when it is absent; saves callers the
// has_value dance when they only read.
template <class T>
const std::vector<T>& Items(const List<T>& list) {
  static const std::vector<T> kNone;
  return list ? *list : kNone;
}

// A JSON number kept as the text it arrived in, so codes such as 4000123 or
// 1e3 print exactly as the server sent them. Decoding also accepts a quoted
// string when it holds a valid number literal; encoding an empty text gives 0.
struct NumberText {
  std::string text;
  bool operator==(const NumberText&) const = default;
};

// Whether text is a JSON number literal (sign, digits, fraction, exponent).
bool IsNumberLiteral(std::string_view text);

// Any JSON value, kept as decoded; written back as it is.
using AnyJson = nlohmann::json;

}  // namespace lumora::models
