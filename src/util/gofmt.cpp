/*
 * Formats operands in the style of Go's fmt. FormatArgs scans the format and reads flags, width
 * and precision into a Spec, then hands each operand in turn to Render, which picks the text by
 * verb and operand kind and pads it. Mistakes in the format or the operand count are written into
 * the output as %!(NOVERB), %!v(MISSING) or %!(EXTRA ...) rather than reported. Maps are turned
 * into Text operands before formatting.
 */
#include "util/gofmt.h"

#include <cinttypes>
#include <cstdio>

namespace lumora::gofmt {
namespace {

// Flags and sizes of one verb: -1 means no width or no precision. The default verb 'v' is what
// PrintArgs and the EXTRA list use.
struct Spec {
  bool minus = false, zero = false, plus = false;
  int width = -1, precision = -1;
  char verb = 'v';
};

// With '-', spaces go on the right. With '0', a numeric text gets zeros after its sign: -5 at
// width 5 gives "-0005". Otherwise spaces go on the left. '-' takes priority over '0'.
std::string Pad(std::string s, const Spec& sp, bool numeric) {
  if (sp.width < 0 || static_cast<int>(s.size()) >= sp.width) return s;
  size_t fill = static_cast<size_t>(sp.width) - s.size();
  if (sp.minus) return s + std::string(fill, ' ');
  if (sp.zero && numeric) {
    size_t sign = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
    return s.substr(0, sign) + std::string(fill, '0') + s.substr(sign);
  }
  return std::string(fill, ' ') + s;
}

std::string Quote(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        // Other control bytes and DEL become \xNN; bytes of 0x80 and above are copied unchanged.
        if (c < 0x20 || c == 0x7f) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\x%02x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

std::string FloatText(double f, int precision, char verb) {
  char buf[512];
  // %v without a precision uses %g; %f or any precision uses fixed notation, with six places by
  // default.
  if (verb == 'v' && precision < 0) {
    std::snprintf(buf, sizeof buf, "%g", f);
  } else {
    std::snprintf(buf, sizeof buf, "%.*f", precision < 0 ? 6 : precision, f);
  }
  return buf;
}

std::string Render(const FmtArg& a, const Spec& sp) {
  using K = FmtArg::Kind;
  char buf[64];
  switch (sp.verb) {
    case 'q':
      // A non-text operand is quoted in its default form: 42 gives "\"42\"".
      return Pad(Quote(a.kind == K::Text ? a.text : Render(a, Spec{})), sp, false);
    case 'x':
    case 'X': {
      if (a.kind == K::Int || a.kind == K::Uint) {
        // A negative integer prints the hex of its magnitude after a minus sign: -255 with %x
        // gives "-ff".
        std::uint64_t v = a.kind == K::Int ? static_cast<std::uint64_t>(a.i < 0 ? -a.i : a.i) : a.u;
        std::snprintf(buf, sizeof buf, sp.verb == 'x' ? "%" PRIx64 : "%" PRIX64, v);
        // Appended: GCC 12 falsely warns (-Wrestrict, -Wstringop-overflow) on literal + temporary.
        std::string digits = a.kind == K::Int && a.i < 0 ? "-" : "";
        return Pad(digits.append(buf), sp, true);
      }
      std::string out;
      // Every other kind prints the hex of each byte of its text: "hi" gives "6869".
      const std::string s = a.kind == K::Text ? a.text : Render(a, Spec{});
      for (unsigned char c : s) {
        std::snprintf(buf, sizeof buf, sp.verb == 'x' ? "%02x" : "%02X", c);
        out += buf;
      }
      return Pad(out, sp, false);
    }
    default:
      break;
  }
  switch (a.kind) {
    case K::Text: {
      std::string s = a.text;
      if (sp.precision >= 0 && static_cast<int>(s.size()) > sp.precision) s.resize(sp.precision);
      if (sp.verb == 'v' || sp.verb == 's') return Pad(s, sp, false);
      // Any other verb on text is echoed as %!d(string=...) with the untruncated text.
      return "%!" + std::string(1, sp.verb) + "(string=" + a.text + ")";
    }
    case K::Int:
      // %f formats an integer as a float; every other remaining verb prints it in decimal.
      if (sp.verb == 'f') return Pad(FloatText(static_cast<double>(a.i), sp.precision, 'f'), sp, true);
      std::snprintf(buf, sizeof buf, sp.plus ? "%+" PRId64 : "%" PRId64, a.i);
      return Pad(buf, sp, true);
    case K::Uint:
      if (sp.verb == 'f') return Pad(FloatText(static_cast<double>(a.u), sp.precision, 'f'), sp, true);
      std::snprintf(buf, sizeof buf, "%" PRIu64, a.u);
      return Pad(buf, sp, true);
    case K::Float: {
      // Only %f forces fixed notation for a float; other verbs behave as %v.
      std::string s = FloatText(a.f, sp.precision, sp.verb == 'f' ? 'f' : 'v');
      if (sp.plus && a.f >= 0) s = "+" + s;
      return Pad(s, sp, true);
    }
    case K::Bool:
      return Pad(a.b ? "true" : "false", sp, false);
  }
  return {};
}

template <class M, class F>
FmtArg MapArg(const M& m, F value_text) {
  std::string out = "map[";
  bool first = true;
  for (const auto& [k, v] : m) {
    if (!first) out += ' ';
    first = false;
    out += k + ":" + value_text(v);
  }
  return {FmtArg::Kind::Text, out + "]"};
}

}  // namespace

FmtArg ToFmtArg(const std::map<std::string, std::vector<std::string>>& m) {
  return MapArg(m, [](const std::vector<std::string>& vs) {
    std::string s = "[";
    for (size_t i = 0; i < vs.size(); ++i) s += (i ? " " : "") + vs[i];
    return s + "]";
  });
}

FmtArg ToFmtArg(const std::map<std::string, std::string>& m) {
  return MapArg(m, [](const std::string& v) { return v; });
}

std::string FormatArgs(std::string_view format, const std::vector<FmtArg>& args) {
  std::string out;
  out.reserve(format.size() + 16 * args.size());
  size_t next = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    if (c != '%') {
      out += c;
      continue;
    }
    if (i + 1 >= format.size()) {
      out += "%!(NOVERB)";
      break;
    }
    Spec sp;
    size_t j = i + 1;
    for (; j < format.size(); ++j) {
      char f = format[j];
      if (f == '-') sp.minus = true;
      else if (f == '0') sp.zero = true;
      else if (f == '+') sp.plus = true;
      else if (f == ' ' || f == '#') continue;
      else break;
    }
    // Leaves the field at -1 when no digit follows. After a dot, precision is set to 0 first, so
    // "%.f" means precision zero.
    auto read_number = [&](int& dst) {
      if (j < format.size() && format[j] >= '0' && format[j] <= '9') {
        dst = 0;
        while (j < format.size() && format[j] >= '0' && format[j] <= '9') dst = dst * 10 + (format[j++] - '0');
      }
    };
    read_number(sp.width);
    if (j < format.size() && format[j] == '.') {
      ++j;
      sp.precision = 0;
      read_number(sp.precision);
    }
    if (j >= format.size()) {
      out += "%!(NOVERB)";
      break;
    }
    sp.verb = format[j];
    i = j;
    if (sp.verb == '%') {
      out += '%';
      continue;
    }
    // A missing operand uses nothing up, so every later verb also reports MISSING.
    if (next >= args.size()) {
      out += "%!" + std::string(1, sp.verb) + "(MISSING)";
      continue;
    }
    out += Render(args[next++], sp);
  }
  if (next < args.size()) {
    out += "%!(EXTRA ";
    for (size_t k = next; k < args.size(); ++k) out += (k > next ? ", " : "") + Render(args[k], Spec{});
    out += ")";
  }
  return out;
}

std::string PrintArgs(const std::vector<FmtArg>& args) {
  std::string out;
  for (size_t i = 0; i < args.size(); ++i) {
    bool is_text = args[i].kind == FmtArg::Kind::Text;
    // A blank goes only between two non-text neighbours: Sprint(1, 2) gives "1 2", but Sprint("a",
    // 1) gives "a1".
    if (i > 0 && !is_text && args[i - 1].kind != FmtArg::Kind::Text) out += ' ';
    out += Render(args[i], Spec{});
  }
  return out;
}

}  // namespace lumora::gofmt
