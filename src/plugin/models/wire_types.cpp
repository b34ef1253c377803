/*
 * Walks one index through sign, integer part, fraction and exponent, and accepts the text as a
 * JSON number only if the walk ends at its last character.
 */
#include "plugin/models/wire_types.h"

#include <cctype>

namespace lumora::models {

bool IsNumberLiteral(std::string_view text) {
  size_t i = 0;
  auto digits = [&] {
    size_t start = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    return i > start;
  };
  if (i < text.size() && text[i] == '-') ++i;
  // A leading zero takes no more digits, so "012" stops after the 0 and fails the final end check.
  if (i < text.size() && text[i] == '0') {
    ++i;
  } else if (!digits()) {
    return false;
  }
  if (i < text.size() && text[i] == '.') {
    ++i;
    if (!digits()) return false;
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (!digits()) return false;
  }
  return i == text.size();
}

}  // namespace lumora::models
