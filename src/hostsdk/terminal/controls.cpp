/*
 * Finds control bytes in text and writes them in a visible form, leaving this program's own colour
 * sequences intact. HasControls and EscapeControls walk the text the same way. At ESC they first
 * try OwnColorAt and skip a recognised sequence whole. Any other byte is tested as a C0 or DEL
 * control, or as the first byte of a two-byte UTF-8 C1 control. EscapeControls calls HasControls
 * first and rebuilds only text that needs it.
 */
#include "hostsdk/terminal/controls.h"

#include <cstdio>

namespace lumora::hostsdk::terminal {
namespace {

// Length of one of our own colour sequences at `at` ("\x1b[0m", "\x1b[1m",
// "\x1b[3Nm" is not ours, "\x1b[3N;1m" is), else 0.
size_t OwnColorAt(std::string_view text, size_t at) {
  // substr clips at the end of the text, so a short tail fails to compare equal instead of reading
  // past the text.
  std::string_view rest = text.substr(at);
  for (std::string_view own : {"\x1b[0m", "\x1b[1m"}) {
    if (rest.substr(0, own.size()) == own) return own.size();
  }
  if (rest.size() >= 7 && rest.substr(0, 3) == "\x1b[3" && rest[3] >= '0' && rest[3] <= '7' &&
      rest.substr(4, 3) == ";1m") {
    return 7;
  }
  return 0;
}

bool IsC0OrDel(unsigned char c) { return (c < 0x20 && c != '\t' && c != '\n') || c == 0x7f; }

// U+0080..U+009F in UTF-8: 0xC2 then 0x80..0x9F.
bool IsC1At(std::string_view text, size_t at) {
  return static_cast<unsigned char>(text[at]) == 0xC2 && at + 1 < text.size() &&
         static_cast<unsigned char>(text[at + 1]) >= 0x80 && static_cast<unsigned char>(text[at + 1]) <= 0x9F;
}

}  // namespace

bool HasControls(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == 0x1b) {
      const size_t own = OwnColorAt(text, i);
      if (own > 0) {
        // Minus one because the loop's ++i takes the last step.
        i += own - 1;
        continue;
      }
    }
    if (IsC0OrDel(c) || IsC1At(text, i)) return true;
  }
  return false;
}

std::string EscapeControls(std::string_view text) {
  if (!HasControls(text)) return std::string(text);
  std::string out;
  out.reserve(text.size() + 16);
  char buf[8];
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == 0x1b) {
      const size_t own = OwnColorAt(text, i);
      if (own > 0) {
        out.append(text.substr(i, own));
        i += own - 1;
        continue;
      }
    }
    if (IsC0OrDel(c)) {
      // Example: an ESC that does not start an own sequence becomes the four characters \x1b, and
      // the rest of that sequence follows as plain text.
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else if (IsC1At(text, i)) {
      std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned char>(text[i + 1]));
      out += buf;
      ++i;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace lumora::hostsdk::terminal
