/*
 * Yes/no prompts that accept y or n in any letter case and ask again after any other answer.
 */
#include <algorithm>
#include <cctype>

#include "plugin/commands/helpers.h"
#include "plugin/i18n/i18n.h"

namespace lumora::commands {
namespace {

std::string Lower(std::string text) {
  // The lambda takes unsigned char so tolower stays defined for bytes above 0x7f.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// A required answer, asked again until it is y or n; `complaint_id` is the
// message shown after any other answer.
bool AskYesNo(hostsdk::terminal::UI& ui, const std::string& question, const char* complaint_id) {
  hostsdk::terminal::PromptOptions options;
  options.Required = true;
  // Answers are lowercased before the check, so "Y" and "N" pass, and any other text shows the
  // complaint message.
  options.ValidateFunc = [complaint_id](const std::string& answer) -> Status {
    const std::string lower = Lower(answer);
    if (lower == "y" || lower == "n") return {};
    return MakeError(i18n::T(complaint_id));
  };
  std::string answer;
  // A result from Resolve that tests true means no answer was read, and that counts as a no.
  if (ui.Prompt(question, options).Resolve(answer)) return false;
  return Lower(answer) == "y";
}

}  // namespace

bool confirmPrompt(hostsdk::terminal::UI& ui, const std::string& question) {
  return AskYesNo(ui, question, "YES_NO_PROMPT_RESPONSE_ERROR");
}

bool OverwritePrompt(const std::string& path, hostsdk::terminal::UI& ui) {
  return AskYesNo(ui, i18n::T("CERTS_OVERWRITE_PROMPT", {{"Filename", path}}), "CERTS_PROMPT_RESPONSE_ERROR");
}

}  // namespace lumora::commands
