#include "plugin/commands/utils/prompts.h"

#include "plugin/i18n/i18n.h"
#include "util/strings.h"

namespace lumora::commands {

namespace {

// A required answer, asked again until it is y or n; `complaint_id` is the
// message shown after any other answer.
bool AskYesNo(hostsdk::terminal::UI& ui, const std::string& question, const char* complaint_id) {
  hostsdk::terminal::PromptOptions options;
  options.Required = true;
  options.ValidateFunc = [complaint_id](const std::string& answer) -> Status {
    const std::string lower = Lower(answer);
    if (lower == "y" || lower == "n") return {};
    return MakeError(i18n::T(complaint_id));
  };
  std::string answer;
  if (ui.Prompt(question, options).Resolve(answer)) return false;
  return Lower(answer) == "y";
}

}  // namespace

bool ConfirmOrForce(CommandEnv& env, const std::string& question, std::string_view canceled_id) {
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
  // Without a person at a terminal the question would land in a pipe or
  // wait on input nobody types: the listing goes on to the end.
  if (!env.ui.Interactive()) return more;
  Status asked = env.ui
                     .Prompt(i18n::T("CMD_NEXT_PAGE_PROMPT", {{"CurrentPage", std::to_string(next_page)},
                                                              {"TotalPages", std::to_string(total_pages)}}),
                             hostsdk::terminal::PromptOptions{})
                     .Resolve(more);
  if (asked) return *asked;
  return more;
}

}  // namespace lumora::commands
