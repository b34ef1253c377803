/*
 * Shared helpers for the command run functions. These cover failure reporting through the run's
 * UI, yes/no and overwrite prompts, the --force confirmation gate, the paging prompt and
 * completion lookup. They also pick a name from --name or the first positional argument and format
 * lists in brackets. Failures are printed as translated messages; the helpers that can fail return
 * an empty optional or false, so the caller can end the run.
 */
#include "plugin/commands/common.h"

#include "plugin/commands/command_table.h"
#include "plugin/commands/helpers.h"
#include "util/strings.h"

namespace lumora::commands {

namespace {

// A required answer, asked again until it is y or n; `complaint_id` is the
// message shown after any other answer.
bool AskYesNo(hostsdk::terminal::UI& ui, const std::string& question, const char* complaint_id) {
  hostsdk::terminal::PromptOptions options;
  options.Required = true;
  // The check ignores case, so "Y" and "N" pass; any other answer gets the complaint text as the
  // error.
  options.ValidateFunc = [complaint_id](const std::string& answer) -> Status {
    const std::string lower = Lower(answer);
    if (lower == "y" || lower == "n") return {};
    return MakeError(i18n::T(complaint_id));
  };
  std::string answer;
  // If the prompt itself fails, the answer counts as no.
  if (ui.Prompt(question, options).Resolve(answer)) return false;
  return Lower(answer) == "y";
}

}  // namespace

// Both come from the context's cloud name, so public checks and CLI names stay in step.
bool CommandEnv::IsPublic() const { return IsPublicCloudName(context.CloudName()); }

std::string CommandEnv::CLIName() const { return CLINameForCloud(context.CloudName()); }

// Words are joined by single spaces inside brackets: {"a","b"} gives "[a b]", and an empty list
// gives "[]".
std::string BracketList(std::span<const std::string_view> words) {
  std::string text = "[";
  for (size_t i = 0; i < words.size(); ++i) {
    if (i > 0) text += ' ';
    text += words[i];
  }
  return text + "]";
}

std::string BracketList(const std::vector<std::string>& words) {
  return BracketList(std::vector<std::string_view>(words.begin(), words.end()));
}

// Numbers are printed in decimal and bracketed like words: {3, 14} gives "[3 14]".
std::string BracketList(const std::vector<int64_t>& numbers) {
  std::vector<std::string> words;
  words.reserve(numbers.size());
  for (int64_t n : numbers) words.push_back(std::to_string(n));
  return BracketList(words);
}

void Fail(CommandEnv& env, std::string_view message_id, const i18n::Args& args) {
  env.ui.Failed(i18n::T(message_id, args));
}

void ReportAPIFailure(CommandEnv& env, const Error& error) {
  env.ui.Failed(i18n::T("API_REQUEST_FAILURE", {{"Error", error.message}}));
}

// A non-empty --name wins. Otherwise the first positional argument is used, and with neither the
// result is empty.
std::string NameArgument(const CommandEnv& env) {
  if (env.line.IsSet(opt::kName)) {
    std::string name = env.line.String(opt::kName);
    if (!name.empty()) return name;
  }
  std::vector<std::string> args = env.line.Args();
  return args.empty() ? "" : args.front();
}

// An empty name is reported with `required_id` before the empty optional is returned.
std::optional<std::string> RequireName(CommandEnv& env, std::string_view required_id) {
  std::string name = NameArgument(env);
  if (name.empty()) {
    Fail(env, required_id);
    return std::nullopt;
  }
  return name;
}

bool ConfirmOrForce(CommandEnv& env, const std::string& question, std::string_view canceled_id) {
  // --force skips the prompt entirely. A declined or failed prompt prints the canceled warning and
  // returns false.
  if (env.config.Force) return true;
  Expected<bool> confirmed = env.ui.Confirm(question);
  if (confirmed && *confirmed) return true;
  env.ui.Warn(i18n::T(canceled_id));
  return false;
}

bool ConfirmPrompt(hostsdk::terminal::UI& ui, const std::string& question) {
  return AskYesNo(ui, question, "YES_NO_PROMPT_RESPONSE_ERROR");
}

bool OverwritePrompt(const std::string& path, hostsdk::terminal::UI& ui) {
  return AskYesNo(ui, i18n::T("CERTS_OVERWRITE_PROMPT", {{"Filename", path}}), "CERTS_PROMPT_RESPONSE_ERROR");
}

Expected<bool> AskNextPage(CommandEnv& env, int64_t next_page, int64_t total_pages) {
  bool more = true;  // the default answer is yes
  Status asked = env.ui
                     .Prompt(i18n::T("CMD_NEXT_PAGE_PROMPT", {{"CurrentPage", std::to_string(next_page)},
                                                              {"TotalPages", std::to_string(total_pages)}}),
                             hostsdk::terminal::PromptOptions{})
                     .Resolve(more);
  // An error from the prompt is passed back in place of an answer.
  if (asked) return *asked;
  return more;
}

// `requested` is set only while completing. `for_option` comes from the option whose long name
// equals `option`; with no such option it keeps its default.
Completion CompletionFor(const CommandEnv& env, const char* option) {
  Completion completion;
  CompletionRequest request = AutocompleteWordAndFlag(env.line);
  if (!request.completing) return completion;
  completion.requested = true;
  completion.word = request.word;
  for (const OptionDef& def : env.command.options) {
    if (def.LongName() == option) completion.for_option = FlagMatches(request.flag, def);
  }
  return completion;
}

}  // namespace lumora::commands
