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

std::string DumpJson(const nlohmann::json& value, int indent) {
  return EscapeHtml(value.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace));
}

std::string DumpJson(const nlohmann::ordered_json& value, int indent) {
  return EscapeHtml(value.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

}  // namespace lumora
