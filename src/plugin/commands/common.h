// What a command gets for one run, and the helpers every command family
// shares: the name argument, confirmations, failure reporting and the pager
// of paged listings. A command reports a failure in exactly one way: one
// FAILED block through the UI (here usually through Fail or ReportAPIFailure),
// then it returns; the plugin object turns that into exit status 1.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "hostsdk/plugin/plugin_context.h"
#include "hostsdk/terminal/ui.h"
#include "plugin/commands/command_def.h"
#include "plugin/config/command_line.h"
#include "plugin/config/config.h"
#include "plugin/config/options.h"
#include "plugin/i18n/i18n.h"
#include "util/expected.h"

namespace lumora::api {
class APIClient;
}

namespace lumora::commands {

// Lent by the dispatcher for one run, after its checks (stored endpoint,
// login or private platform configuration) and with the run's one API client.
struct CommandEnv {
  hostsdk::terminal::UI& ui;
  api::APIClient& client;
  hostsdk::PluginContext& context;
  // The private platform CLI's configuration map; absent on the public cloud.
  const std::optional<nlohmann::json>& orvis_config;
  const CommandLine& line;
  // The command's row of the table for this CLI name.
  const CommandDef& command;
  // Defaults, then the stored settings, then this command line's options.
  Config& config;

  bool IsPublic() const;
  // The CLI name that fills "{{.CLI}}" (nvcloud, orbctl, ...).
  std::string CLIName() const;
};

// Items between brackets, one space apart: "[Read Write]", "[1 2 3]"; "[]"
// for none. The form lists take in messages and table cells.
std::string BracketList(std::span<const std::string_view> words);
std::string BracketList(const std::vector<std::string>& words);
std::string BracketList(const std::vector<int64_t>& numbers);

// FAILED with the translated message.
void Fail(CommandEnv& env, std::string_view message_id, const i18n::Args& args = {});

// FAILED with "API_REQUEST_FAILURE" around the error's text.
void ReportAPIFailure(CommandEnv& env, const Error& error);

// `--name` when given, else the first positional argument, else "".
std::string NameArgument(const CommandEnv& env);

// The name as above; when there is none, FAILED with `required_id` and
// nothing is returned.
std::optional<std::string> RequireName(CommandEnv& env, std::string_view required_id);

// True when the command may go on: `--force` was given or the user said yes
// to `question` (ui.Confirm, "{{...}}"-free text already translated). A no,
// or an answer that cannot be read, prints `canceled_id` as a warning and
// returns false: a refusal is not a failure (status 0).
bool ConfirmOrForce(CommandEnv& env, const std::string& question, std::string_view canceled_id);

// The required y/n question of the newer commands (asked again until the
// answer is y or n; closed input counts as no).
bool ConfirmPrompt(hostsdk::terminal::UI& ui, const std::string& question);

// Asks whether the existing file `path` may be overwritten.
bool OverwritePrompt(const std::string& path, hostsdk::terminal::UI& ui);

// Asks "CMD_NEXT_PAGE_PROMPT" for `next_page` of `total_pages` (default
// yes). Nothing when the user wants it; false for no; an error when the
// question could not be asked.
Expected<bool> AskNextPage(CommandEnv& env, int64_t next_page, int64_t total_pages);

// The pager of paged listings: fetches page 1, then asks before each further
// page. `fetch(page)` returns Expected<P> where P has `pages` (the total);
// `show(page_answer, page_number)` prints one page and returns false when it
// has ended the listing itself (for example "no topics found"). Prints OK at
// the end; a failed fetch is reported and ends the listing.
template <class Fetch, class Show>
void Paginate(CommandEnv& env, Fetch fetch, Show show) {
  int64_t page_number = 1;
  while (true) {
    auto page = fetch(page_number);
    if (!page) return ReportAPIFailure(env, page.error());
    if (!show(*page, page_number)) return;
    if (page_number >= page->pages) break;
    ++page_number;
    Expected<bool> more = AskNextPage(env, page_number, page->pages);
    if (!more) return ReportAPIFailure(env, more.error());
    if (!*more) break;
  }
  env.ui.Ok();
}

// Shell completion: `requested` is false for a normal run. Otherwise the
// word being completed, and whether it follows `option` (a long name; its
// short form comes from the command's table row). A completion run prints
// candidates only and the command returns at once.
struct Completion {
  bool requested = false;
  bool for_option = false;
  std::string word;
};
Completion CompletionFor(const CommandEnv& env, const char* option);

}  // namespace lumora::commands
