// What a command gets for one run, and the helpers every command family
// shares around it: failure reporting, the name argument and lists in
// messages. A command reports a failure in exactly one way: one FAILED block
// through the UI (here usually through Fail or ReportAPIFailure), then it
// returns Outcome::Failed; the plugin object turns that into exit status 1.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "hostsdk/plugin/plugin_context.h"
#include "hostsdk/terminal/ui.h"
#include "plugin/commands/command_def.h"
#include "plugin/config/command_line.h"
#include "plugin/config/config.h"
#include "plugin/i18n/i18n.h"
#include "util/expected.h"

namespace lumora::api {
class APIClient;
}

namespace lumora::commands {

struct InstanceLookup;

// Lent by the dispatcher for one run, after its checks (stored endpoint,
// login or private platform configuration) and with the run's one API client.
struct CommandEnv {
  hostsdk::terminal::UI& ui;
  // On the stored endpoints for a row with kNeedEndpoint; a row without it
  // (init) gets one with no endpoint, made without touching the trace log
  // or the credentials, and makes its own once it knows where to send.
  api::APIClient& client;
  hostsdk::PluginContext& context;
  // The private platform CLI's configuration map; absent on the public cloud.
  const std::optional<nlohmann::json>& orvis_config;
  const CommandLine& line;
  // The command's row of the table for this CLI name.
  const CommandDef& command;
  // Defaults, then the stored settings (rows with kNeedEndpoint), then this
  // command line's options.
  Config& config;
  // Lays out the help of `command` (ShowHelp).
  HelpLayout help_layout;
  // The clients that find an instance, for a row with kFindInstance; else
  // null.
  InstanceLookup* instance_lookup = nullptr;

  bool IsPublic() const;
  // The CLI name that fills "{{.CLI}}" (nvcloud, orbctl, ...).
  std::string CLIName() const;
};

// Items between brackets, one space apart: "[Read Write]", "[1 2 3]"; "[]"
// for none. The form lists take in messages and table cells.
std::string BracketList(std::span<const std::string_view> words);
std::string BracketList(const std::vector<std::string>& words);
std::string BracketList(const std::vector<int64_t>& numbers);

// FAILED with the translated message; Outcome::Failed, so a run can end
// with `return Fail(...)`.
Outcome Fail(CommandEnv& env, std::string_view message_id, const i18n::Args& args = {});

// FAILED with a text composed already; Outcome::Failed.
Outcome Failed(CommandEnv& env, std::string_view text);

// FAILED with "API_REQUEST_FAILURE" around the error's text; Outcome::Failed.
Outcome ReportAPIFailure(CommandEnv& env, const Error& error);

// Where a command finds the name it acts on when `--name` is not given or
// empty: in a positional argument, as the family has always read it.
struct NameRule {
  // FAILED with this message when there is no name.
  std::string_view missing_id{};
  // The positional argument counts only when it is the only one.
  bool only_argument = false;
  // A given `--name`, even an empty one, rules positional arguments out, and
  // an empty positional argument is still taken as the name (the schema
  // commands).
  bool option_is_final = false;
  // The diagnostic log's line, a format of the name, when the name is taken
  // from a positional argument; nothing is logged when empty.
  std::string_view argument_log{};
};

// `--name` when given and not empty, else a positional argument as `rule`
// allows; when there is none, FAILED with the rule's message and nothing is
// returned.
std::optional<std::string> RequireName(CommandEnv& env, const NameRule& rule);

}  // namespace lumora::commands
