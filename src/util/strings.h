// Text helpers for the ASCII words the plugin and the sandbox handle:
// option values, JSON keys, header names, protocol words. Letters are
// folded A-Z to a-z only, whatever the process locale says.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lumora {

// `text` with A-Z turned into a-z; every other byte stays as it is.
std::string Lower(std::string_view text);

// Whether `a` and `b` are equal once A-Z and a-z are taken as the same.
bool EqualFold(std::string_view a, std::string_view b);

// What Trim removes unless told otherwise: space, tab, line feed, carriage
// return, vertical tab and form feed.
inline constexpr std::string_view kWhitespace = " \t\n\r\v\f";

// `text` without the leading and trailing characters listed in `blanks`.
std::string Trim(std::string_view text, std::string_view blanks = kWhitespace);
// The same, as a view into `text`, for readers that keep no copy.
std::string_view TrimView(std::string_view text, std::string_view blanks = kWhitespace);

// Every piece between the separators, empty ones included: "a,,b" is three
// pieces, "a," two, and "" one empty piece.
std::vector<std::string> Split(std::string_view text, char sep);

// Only the pieces that are not empty: "/a//b/" is "a" and "b", "" none.
std::vector<std::string> SplitNonEmpty(std::string_view text, char sep);

// Whether `text` holds a C0 control character (a line break among them) or
// DEL: what a credential never holds, and what in a header value would start
// a header of its own.
bool HasControlBytes(std::string_view text);

}  // namespace lumora
