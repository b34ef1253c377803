/*
 * Formats printf-style into a std::string in two passes: one to measure the result, one to write
 * it.
 */
#include "hostsdk/terminal/format.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace lumora::hostsdk::terminal::format_detail {

std::string FormatC(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  // The measuring pass uses up its va_list, so it gets a copy and the original stays for the
  // writing pass.
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n < 0) {
    va_end(args);
    // On an encoding error the format text itself is returned, unformatted.
    return format;
  }
  // One extra byte for vsnprintf's terminator, which the returned string leaves out.
  std::vector<char> buf(static_cast<size_t>(n) + 1);
  std::vsnprintf(buf.data(), buf.size(), format, args);
  va_end(args);
  return std::string(buf.data(), static_cast<size_t>(n));
}

}  // namespace lumora::hostsdk::terminal::format_detail
