#include "util/json_text.h"

namespace lumora {
namespace {

// "<", ">" and "&" can only occur inside string literals of JSON text, so a
// plain substitution over the whole dump is exact.
std::string EscapeHtml(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 16);
  for (char c : text) {
    switch (c) {
      case '<': out += "\\u003c"; break;
      case '>': out += "\\u003e"; break;
      case '&': out += "\\u0026"; break;
      default: out += c;
    }
  }
  return out;
}

// Well-formed UTF-8 as Unicode's table of byte sequences defines it: no
// overlong forms, no surrogates, nothing above U+10FFFF.
bool IsUtf8(std::string_view text) {
  auto in = [](unsigned char c, unsigned char lo, unsigned char hi) { return c >= lo && c <= hi; };
  for (size_t i = 0; i < text.size();) {
    auto b = [&](size_t k) -> unsigned char { return i + k < text.size() ? text[i + k] : 0; };
    unsigned char c = b(0);
    size_t len = 0;
    if (c < 0x80) {
      len = 1;
    } else if (in(c, 0xC2, 0xDF)) {
      len = in(b(1), 0x80, 0xBF) ? 2 : 0;
    } else if (in(c, 0xE0, 0xEF)) {
      unsigned char lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
      len = in(b(1), lo, hi) && in(b(2), 0x80, 0xBF) ? 3 : 0;
    } else if (in(c, 0xF0, 0xF4)) {
      unsigned char lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
      len = in(b(1), lo, hi) && in(b(2), 0x80, 0xBF) && in(b(3), 0x80, 0xBF) ? 4 : 0;
    }
    if (len == 0) return false;
    i += len;
  }
  return true;
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  auto plain = [](unsigned char c) {
    return c >= 0x20 && c != '"' && c != '\\' && c != '<' && c != '>' && c != '&';
  };
  if (!IsUtf8(text)) {
    // Invalid bytes are replaced the way the library does it.
    out += DumpJson(nlohmann::json(std::string(text)));
    return;
  }
  out += '"';
  size_t i = 0;
  while (i < text.size()) {
    size_t run = i;
    while (run < text.size() && plain(static_cast<unsigned char>(text[run]))) ++run;
    out.append(text, i, run - i);  // unescaped runs go in whole
    if (run == text.size()) break;
    unsigned char c = static_cast<unsigned char>(text[run]);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '<': out += "\\u003c"; break;
      case '>': out += "\\u003e"; break;
      case '&': out += "\\u0026"; break;
      default:
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    }
    i = run + 1;
  }
  out += '"';
}

std::string DumpJson(const nlohmann::json& value, int indent) {
  return EscapeHtml(value.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace));
}

std::string DumpJson(const nlohmann::ordered_json& value, int indent) {
  return EscapeHtml(value.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

}  // namespace lumora
