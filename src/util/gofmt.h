// Print and printf-style formatting for log and trace lines. Unlike the C
// family it understands %v, so a header map or a number can be logged without
// the caller knowing its kind.
#pragma once

#include <concepts>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace lumora::gofmt {

// One operand, reduced to a small set of kinds.
struct FmtArg {
  enum class Kind { Text, Int, Uint, Float, Bool };
  Kind kind = Kind::Text;
  std::string text;
  std::int64_t i = 0;
  std::uint64_t u = 0;
  double f = 0;
  bool b = false;
};

inline FmtArg ToFmtArg(std::string_view s) { return {FmtArg::Kind::Text, std::string(s)}; }
inline FmtArg ToFmtArg(const std::string& s) { return {FmtArg::Kind::Text, s}; }
inline FmtArg ToFmtArg(const char* s) { return {FmtArg::Kind::Text, s ? s : "<nil>"}; }
inline FmtArg ToFmtArg(char* s) { return ToFmtArg(static_cast<const char*>(s)); }
inline FmtArg ToFmtArg(bool v) { FmtArg a; a.kind = FmtArg::Kind::Bool; a.b = v; return a; }
template <std::signed_integral T>
FmtArg ToFmtArg(T v) { FmtArg a; a.kind = FmtArg::Kind::Int; a.i = v; return a; }
template <std::unsigned_integral T>
  requires(!std::same_as<T, bool>)
FmtArg ToFmtArg(T v) { FmtArg a; a.kind = FmtArg::Kind::Uint; a.u = v; return a; }
template <std::floating_point T>
FmtArg ToFmtArg(T v) { FmtArg a; a.kind = FmtArg::Kind::Float; a.f = v; return a; }
// Header-like maps print as map[Key:[v1 v2] ...], keys sorted.
FmtArg ToFmtArg(const std::map<std::string, std::vector<std::string>>& m);
FmtArg ToFmtArg(const std::map<std::string, std::string>& m);

// Verbs: %v %s %d %f %q %t %x %X %%, with flags "-", "0", "+", a width and a
// precision. A verb without an operand prints %!v(MISSING); spare operands
// are appended as %!(EXTRA ...).
std::string FormatArgs(std::string_view format, const std::vector<FmtArg>& args);

// Operands joined as a print without format does: a blank between two
// operands when neither is a text.
std::string PrintArgs(const std::vector<FmtArg>& args);

template <class... A>
std::string Sprintf(std::string_view format, const A&... args) {
  return FormatArgs(format, std::vector<FmtArg>{ToFmtArg(args)...});
}

template <class... A>
std::string Sprint(const A&... args) {
  return PrintArgs(std::vector<FmtArg>{ToFmtArg(args)...});
}

}  // namespace lumora::gofmt
