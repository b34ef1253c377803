// Small builders the per-family definition files share, so each command
// reads as one declarative list of options.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "plugin/commands/command_def.h"
#include "plugin/commands/utils/arguments.h"
#include "plugin/config/options.h"
#include "plugin/i18n/i18n.h"

namespace lumora::commands::defs {

// Marks of the table: hidden on a public CLI, hidden on the private CLI,
// completion handler.
enum Mark : unsigned { kNone = 0, kP = 1, kV = 2, kA = 4 };

// A command with its texts translated and "{{.CLI}}" filled. `run` is the
// command's run function, or nullptr while its family is not built: such a
// command says so when run instead of doing nothing.
inline CommandDef Command(const std::string& ns, const std::string& cli, std::string name, RunFunction run,
                          std::string_view description_id, std::string_view usage_id,
                          unsigned marks = kNone) {
  CommandDef def;
  def.ns = ns;
  def.name = std::move(name);
  def.run = run;
  def.usage = i18n::T(usage_id, "CLI", cli);
  def.description = i18n::T(description_id, "CLI", cli);
  def.hidden_on_public = (marks & kP) != 0;
  def.hidden_on_private = (marks & kV) != 0;
  def.autocomplete = (marks & kA) != 0;
  return def;
}

// "name" or "name, n": the parser's and the metadata's option spec.
inline std::string Spec(const char* name, char short_name) {
  std::string spec = name;
  if (short_name != 0) {
    spec += ", ";
    spec += short_name;
  }
  return spec;
}

// Option usage texts may name the CLI too ("... running '{{.CLI}} lm ...'").
inline OptionDef Option(const char* name, char short_name, OptionKind kind, std::string_view usage_id,
                        const std::string& cli, std::string default_value = "") {
  return OptionDef{Spec(name, short_name), kind, i18n::T(usage_id, "CLI", cli), std::move(default_value),
                   false};
}

// Each kind with and without a one-letter short form.
#define LUMORA_OPTION_BUILDER(Fn, Kind)                                                          \
  inline OptionDef Fn(const char* name, char short_name, std::string_view id, const std::string& cli) { \
    return Option(name, short_name, OptionKind::Kind, id, cli);                                 \
  }                                                                                             \
  inline OptionDef Fn(const char* name, std::string_view id, const std::string& cli) {           \
    return Option(name, 0, OptionKind::Kind, id, cli);                                          \
  }
LUMORA_OPTION_BUILDER(Bool, Bool)
LUMORA_OPTION_BUILDER(String, String)
LUMORA_OPTION_BUILDER(Int, Int)
LUMORA_OPTION_BUILDER(List, List)
#undef LUMORA_OPTION_BUILDER

inline OptionDef Json(std::string_view id, const std::string& cli) { return Bool(opt::kJson, id, cli); }
inline OptionDef Trace(const std::string& cli) {
  return Option(opt::kTrace, 0, OptionKind::String, "ARG_TRACE", cli, "off");
}

// A `config` option whose help lists the valid keys.
inline OptionDef ConfigList(const char* name, char short_name, std::string_view usage_id, const std::string& cli,
                            std::span<const std::string_view> keys) {
  return OptionDef{Spec(name, short_name), OptionKind::List,
                   i18n::T(usage_id, {{"CLI", cli}, {"ConfigKeys", UsageConfigKeys(keys)}}),
                   "", false};
}

}  // namespace lumora::commands::defs
