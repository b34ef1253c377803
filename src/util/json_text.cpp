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

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  auto plain = [](unsigned char c) {
    return c >= 0x20 && c != '"' && c != '\\' && c != '<' && c != '>' && c != '&';
  };
  for (unsigned char c : text) {
    if (c >= 0x80) {
      // Invalid UTF-8 is replaced the way the library does it; keeping one
      // encoder for such text is simpler than a second validator here.
      out += DumpJson(nlohmann::json(std::string(text)));
      return;
    }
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
