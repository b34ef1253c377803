/*
 * Implements CommandEnv's cloud queries and the shared helpers: bracket lists for messages and
 * cells, failure reporters that print one FAILED block and return Outcome::Failed, and
 * RequireName's search for the name.
 */
#include "plugin/commands/utils/env.h"

#include "plugin/config/clouds.h"
#include "plugin/config/options.h"
#include "plugin/lmlog/lmlog.h"

namespace lumora::commands {

bool CommandEnv::IsPublic() const { return IsPublicCloudName(context.CloudName()); }

std::string CommandEnv::CLIName() const { return CLINameForCloud(context.CloudName()); }

std::string BracketList(std::span<const std::string_view> words) {
  std::string text = "[";
  for (size_t i = 0; i < words.size(); ++i) {
    if (i > 0) text += ' ';
    text += words[i];
  }
  return text + "]";
}

// Both overloads funnel into the span version, so every list gets the same "[a b]" form.
std::string BracketList(const std::vector<std::string>& words) {
  return BracketList(std::vector<std::string_view>(words.begin(), words.end()));
}

std::string BracketList(const std::vector<int64_t>& numbers) {
  std::vector<std::string> words;
  words.reserve(numbers.size());
  for (int64_t n : numbers) words.push_back(std::to_string(n));
  return BracketList(words);
}

Outcome Fail(CommandEnv& env, std::string_view message_id, const i18n::Args& args) {
  env.ui.Failed(i18n::T(message_id, args));
  return Outcome::Failed;
}

Outcome Failed(CommandEnv& env, std::string_view text) {
  env.ui.Failed(text);
  return Outcome::Failed;
}

Outcome ReportAPIFailure(CommandEnv& env, const Error& error) {
  env.ui.Failed(i18n::T("API_REQUEST_FAILURE", {{"Error", error.message}}));
  return Outcome::Failed;
}

// Example with the topic rule: "--name '' foo" skips the empty option and takes "foo"; no name and
// no arguments fails with TOPIC_ARG_NAME_REQUIRED.
std::optional<std::string> RequireName(CommandEnv& env, const NameRule& rule) {
  const bool given = env.line.IsSet(opt::kName);
  if (given) {
    std::string name = env.line.String(opt::kName);
    if (!name.empty()) return name;
  }
  // Positional arguments are looked at when --name is absent, or when it was given empty and the
  // option is not final.
  if (!given || !rule.option_is_final) {
    const std::vector<std::string> args = env.line.Args();
    // With only_argument, two or more positional arguments count as no name at all.
    const bool present = rule.only_argument ? args.size() == 1 : !args.empty();
    // Only a final-option rule accepts an empty positional argument as the name.
    if (present && (rule.option_is_final || !args.front().empty())) {
      if (!rule.argument_log.empty()) lmlog::Infof(rule.argument_log, args.front());
      return args.front();
    }
  }
  // The FAILED block is printed here, so a caller only needs to return Outcome::Failed.
  Fail(env, rule.missing_id);
  return std::nullopt;
}

}  // namespace lumora::commands
