/*
 * ASCII text helpers: case folding, trimming, splitting and a control-byte test. LowerChar is the
 * one folding rule, shared by Lower and EqualFold, so both treat letters the same. SplitNonEmpty
 * is Split with the empty pieces dropped.
 */
#include "util/strings.h"

#include <utility>

namespace lumora {

namespace {

// Only A-Z changes; bytes from 0x80 up pass through unchanged, so no locale or encoding is
// involved.
char LowerChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = LowerChar(c);
  return out;
}

bool EqualFold(std::string_view a, std::string_view b) {
  // Folding maps one byte to one byte, so texts of different lengths can never match.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (LowerChar(a[i]) != LowerChar(b[i])) return false;
  }
  return true;
}

std::string_view TrimView(std::string_view text, std::string_view blanks) {
  const size_t first = text.find_first_not_of(blanks);
  // An empty text, or one made only of blanks, gives an empty view.
  if (first == std::string_view::npos) return {};
  // A non-blank exists here, so find_last_not_of cannot return npos.
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::string Trim(std::string_view text, std::string_view blanks) { return std::string(TrimView(text, blanks)); }

std::vector<std::string> Split(std::string_view text, char sep) {
  std::vector<std::string> pieces;
  size_t start = 0;
  for (size_t at; (at = text.find(sep, start)) != std::string_view::npos; start = at + 1) {
    pieces.emplace_back(text.substr(start, at - start));
  }
  pieces.emplace_back(text.substr(start));
  return pieces;
}

std::vector<std::string> SplitNonEmpty(std::string_view text, char sep) {
  std::vector<std::string> pieces;
  for (std::string& piece : Split(text, sep)) {
    if (!piece.empty()) pieces.push_back(std::move(piece));
  }
  return pieces;
}

bool HasControlBytes(std::string_view text) {
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // The cast keeps bytes from 0x80 up from turning negative as signed char and counting as
    // control bytes.
    if (byte < 0x20 || byte == 0x7f) return true;
  }
  return false;
}

}  // namespace lumora
