#include "plugin/commands/connectors/render.h"

#include <yaml-cpp/yaml.h>

#include <charconv>
#include <cstdio>
#include <regex>

namespace lumora::commands::connectors {
namespace {

// The configuration's fields as (key, value) in field order, as the wire
// table writes them (empty fields left out, the credentials kept).
std::vector<std::pair<std::string, std::string>> Fields(const models::KormConnectorConfigResponse& config) {
  std::vector<std::pair<std::string, std::string>> fields;
  const models::OrderedJson encoded = models::Encode(config);
  for (const auto& [key, value] : encoded.items()) {
    fields.emplace_back(key, value.is_string() ? value.get<std::string>() : value.dump());
  }
  return fields;
}

// UTF-8 to UTF-16 code units; the server's text is valid UTF-8 (the JSON
// reader checked it).
std::vector<uint16_t> Utf16(std::string_view text) {
  std::vector<uint16_t> units;
  for (size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    uint32_t code = byte;
    size_t length = 1;
    if (byte >= 0xF0) code = byte & 0x07, length = 4;
    else if (byte >= 0xE0) code = byte & 0x0F, length = 3;
    else if (byte >= 0xC0) code = byte & 0x1F, length = 2;
    for (size_t k = 1; k < length && i + k < text.size(); ++k) {
      code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    i += length;
    if (code >= 0x10000) {
      code -= 0x10000;
      units.push_back(static_cast<uint16_t>(0xD800 + (code >> 10)));
      units.push_back(static_cast<uint16_t>(0xDC00 + (code & 0x3FF)));
    } else {
      units.push_back(static_cast<uint16_t>(code));
    }
  }
  return units;
}

// Java properties escaping. Kafka Connect reads its files as ISO 8859-1,
// so anything outside printable ASCII is written as \uXXXX; white space at
// the start of a value and every separator in a key are escaped; ":", "="
// and "," inside a value need nothing.
std::string Escape(std::string_view text, bool key) {
  std::string out;
  bool leading = true;
  for (uint16_t unit : Utf16(text)) {
    switch (unit) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\f': out += "\\f"; break;
      case ' ': out += key || leading ? "\\ " : " "; break;
      case '=': case ':': case '#': case '!': out += key ? "\\" : ""; out += static_cast<char>(unit); break;
      default:
        if (unit < 0x20 || unit > 0x7E) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(unit));
          out += escaped;
        } else {
          out += static_cast<char>(unit);
        }
    }
    leading = false;
  }
  return out;
}

// Texts a YAML reader would take for a number, a boolean or null are
// quoted, so that every configuration value stays a text.
bool NeedsQuotes(const std::string& text) {
  if (text.empty()) return true;
  static const std::regex other_type(
      R"(~|null|Null|NULL|true|True|TRUE|false|False|FALSE|yes|Yes|YES|no|No|NO|on|On|ON|off|Off|OFF|y|Y|n|N|)"
      R"([-+]?[0-9][0-9_]*|0x[0-9a-fA-F_]+|0o[0-7]+|0b[01_]+|[-+]?([0-9][0-9_]*)?\.[0-9_]*([eE][-+]?[0-9]+)?|)"
      R"([-+]?[0-9][0-9_]*([eE][-+]?[0-9]+)|[-+]?\.(inf|Inf|INF)|\.(nan|NaN|NAN)|[0-9]+(:[0-5]?[0-9])+)");
  return std::regex_match(text, other_type);
}

void EmitText(YAML::Emitter& out, const std::string& text) {
  if (NeedsQuotes(text)) out << YAML::DoubleQuoted;
  out << text;
}

}  // namespace

std::string RenderProperties(const models::KormConnectorConfigResponse& config) {
  std::string text;
  for (const auto& [key, value] : Fields(config)) {
    if (!text.empty()) text += '\n';
    text += Escape(key, true) + "=" + Escape(value, false);
  }
  return text;
}

std::string RenderJSON(const models::KormConnectorConfigResponse& config) {
  models::KormConnectorJSONResponse document;
  document.Name = config.Name;
  document.Config = config;
  document.Config.Name.clear();
  return models::EncodeText(document);
}

Expected<std::string> RenderYAML(const models::KormConnectorConfigResponse& config) {
  int64_t tasks = 0;
  const std::string& max = config.MaxTasks;
  const auto [end, failure] = std::from_chars(max.data(), max.data() + max.size(), tasks);
  if (max.empty() || failure != std::errc() || end != max.data() + max.size()) {
    return MakeError("tasks.max is not an integer: \"" + max + "\"");
  }
  models::KormConnectorConfigResponse rest = config;
  rest.Name.clear();
  rest.ConnectorClass.clear();
  rest.MaxTasks.clear();
  const std::string domain = kOperatorDomain;

  YAML::Emitter out;
  out.SetIndent(2);
  out << YAML::BeginMap;
  out << YAML::Key << "apiVersion" << YAML::Value << domain + "/v1alpha1";
  out << YAML::Key << "kind" << YAML::Value << "KafkaConnector";
  out << YAML::Key << "metadata" << YAML::Value << YAML::BeginMap;
  out << YAML::Key << "name" << YAML::Value;
  EmitText(out, config.Name);
  out << YAML::Key << "labels" << YAML::Value << YAML::BeginMap;
  out << YAML::Key << domain + "/cluster" << YAML::Value << YAML::DoubleQuoted << "";
  out << YAML::EndMap << YAML::EndMap;
  out << YAML::Key << "spec" << YAML::Value << YAML::BeginMap;
  out << YAML::Key << "class" << YAML::Value;
  EmitText(out, config.ConnectorClass);
  out << YAML::Key << "tasksMax" << YAML::Value << tasks;
  out << YAML::Key << "config" << YAML::Value << YAML::BeginMap;
  for (const auto& [key, value] : Fields(rest)) {
    out << YAML::Key << key << YAML::Value;
    EmitText(out, value);
  }
  out << YAML::EndMap << YAML::EndMap << YAML::EndMap;
  if (!out.good()) return MakeError(out.GetLastError());
  return std::string(out.c_str()) + "\n";
}

}  // namespace lumora::commands::connectors
