/*
 * Adds up the column width of each code point, as utf8proc reports it, across a UTF-8 text,
 * counting each byte that cannot be decoded as one column.
 */
#include "hostsdk/terminal/display_width.h"

#include <utf8proc.h>

namespace lumora::hostsdk::terminal {

int64_t DisplayWidth(std::string_view text) {
  int64_t width = 0;
  auto* p = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
  utf8proc_ssize_t left = static_cast<utf8proc_ssize_t>(text.size());
  while (left > 0) {
    utf8proc_int32_t cp = 0;
    utf8proc_ssize_t n = utf8proc_iterate(p, left, &cp);
    // An invalid byte counts one column, and decoding resumes at the next byte. Example: "\xff"
    // followed by "日" gives 1 + 2 = 3.
    if (n <= 0) {
      ++width;
      ++p;
      --left;
      continue;
    }
    width += utf8proc_charwidth(cp);
    p += n;
    left -= n;
  }
  return width;
}

}  // namespace lumora::hostsdk::terminal
