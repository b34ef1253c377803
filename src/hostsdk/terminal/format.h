// printf-style formatting for the UI's "format text, arguments" operations.
// Texts and numbers only: strings are passed on as C strings, so "%s" takes
// std::string, std::string_view and const char* alike.
#pragma once

#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>

namespace lumora::hostsdk::terminal {
namespace format_detail {

std::string FormatC(const char* format, ...);

inline std::string Hold(std::string_view s) { return std::string(s); }
inline std::string Hold(const char* s) { return s == nullptr ? std::string("(null)") : std::string(s); }
template <class T>
  requires std::is_arithmetic_v<T>
T Hold(T v) { return v; }

inline const char* Pass(const std::string& s) { return s.c_str(); }
template <class T>
  requires std::is_arithmetic_v<T>
T Pass(T v) { return v; }

}  // namespace format_detail

// Applies the format to the arguments. Temporaries made by Hold live until
// the end of the full expression, so the C strings stay valid for FormatC.
template <class... A>
std::string Sprintf(std::string_view format, const A&... args) {
  const std::string f(format);
  return format_detail::FormatC(f.c_str(), format_detail::Pass(format_detail::Hold(args))...);
}

// With no arguments a text is not a format: a "%" stays as it is.
inline std::string FormatText(std::string_view text) { return std::string(text); }
template <class... A>
  requires(sizeof...(A) > 0)
std::string FormatText(std::string_view format, const A&... args) {
  return Sprintf(format, args...);
}

}  // namespace lumora::hostsdk::terminal
