// Small builders the per-family definition files share, so each command
// reads as one declarative list of options.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "plugin/commands/command_def.h"
#include "plugin/i18n/i18n.h"

namespace lumora::commands::defs {

// Marks of the table: hidden on a public CLI, hidden on the private CLI,
// completion handler.
enum Mark : unsigned { kNone = 0, kP = 1, kV = 2, kA = 4 };

// A command with its texts translated and "{{.CLI}}" filled.
inline CommandDef Command(const std::string& ns, const std::string& cli, std::string name,
                          std::string_view description_id, std::string_view usage_id,
                          unsigned marks = kNone) {
  CommandDef def;
  def.ns = ns;
  def.name = std::move(name);
  def.usage = i18n::T(usage_id, {{"CLI", cli}});
  def.description = i18n::T(description_id, {{"CLI", cli}});
  def.hidden_on_public = (marks & kP) != 0;
  def.hidden_on_private = (marks & kV) != 0;
  def.autocomplete = (marks & kA) != 0;
  return def;
}

// Option usage texts may name the CLI too ("... running '{{.CLI}} lm ...'").
inline OptionDef Option(std::string spec, OptionKind kind, std::string_view usage_id,
                        const std::string& cli, std::string default_value = "") {
  return OptionDef{std::move(spec), kind, i18n::T(usage_id, {{"CLI", cli}}),
                   std::move(default_value), false};
}
inline OptionDef Bool(std::string spec, std::string_view id, const std::string& cli) {
  return Option(std::move(spec), OptionKind::Bool, id, cli);
}
inline OptionDef String(std::string spec, std::string_view id, const std::string& cli) {
  return Option(std::move(spec), OptionKind::String, id, cli);
}
inline OptionDef Int(std::string spec, std::string_view id, const std::string& cli) {
  return Option(std::move(spec), OptionKind::Int, id, cli);
}
inline OptionDef List(std::string spec, std::string_view id, const std::string& cli) {
  return Option(std::move(spec), OptionKind::List, id, cli);
}
inline OptionDef Json(std::string_view id, const std::string& cli) {
  return Bool("json", id, cli);
}
inline OptionDef Trace(const std::string& cli) {
  return Option("trace", OptionKind::String, "ARG_TRACE", cli, "off");
}

// For each key: a newline, three tabs and the key.
inline std::string usageConfigKeys(std::span<const std::string_view> keys) {
  std::string text;
  for (const auto key : keys) {
    text += "\n\t\t\t";
    text += key;
  }
  return text;
}

// A `config` option whose help lists the valid keys.
inline OptionDef ConfigList(std::string spec, std::string_view usage_id, const std::string& cli,
                            std::span<const std::string_view> keys) {
  return OptionDef{std::move(spec), OptionKind::List,
                   i18n::T(usage_id, {{"CLI", cli}, {"ConfigKeys", usageConfigKeys(keys)}}),
                   "", false};
}

}  // namespace lumora::commands::defs
