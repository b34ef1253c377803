#include "plugin/commands/mirroring/mirroring.h"

#include "plugin/api/service_ops.h"
#include "plugin/commands/geo/geo.h"
#include "plugin/commands/utils/completion.h"
#include "plugin/commands/utils/help.h"
#include "plugin/commands/utils/arguments.h"
#include "plugin/commands/utils/prompts.h"

namespace lumora::commands {
namespace {

using i18n::T;

// The steps every mirroring command takes first: how the run ends when it
// ends here (a completion request, which has nothing to offer, or a misuse),
// nothing when it goes on.
std::optional<Outcome> Proceed(CommandEnv& env) {
  if (AutocompleteWordAndFlag(env.line).completing) return Outcome::Done;
  if (env.line.Args().empty()) return std::nullopt;
  env.ui.Failed(T("INCORRECT_USAGE"));
  ShowHelp(env);
  return Outcome::Failed;
}

// One list of names: JSON built here under `json_key` (null when the
// service sent none), else a one-column table or the message for none.
template <class Record>
Outcome ShowList(CommandEnv& env, const Expected<models::List<std::string>>& list, const char* header_id,
                 const char* none_id) {
  if (!list) return ReportAPIFailure(env, list.error());
  if (env.config.Json) {
    env.ui.Print(models::EncodeText(Record{*list}));
    return Outcome::Done;
  }
  const std::vector<std::string>& names = models::Items(*list);
  if (names.empty()) {
    env.ui.Print(T(none_id));
  } else {
    auto table = env.ui.Table({T(header_id)});
    for (const std::string& name : names) table->Add({name});
    table->Print();
  }
  env.ui.Ok();
  return Outcome::Done;
}

}  // namespace

Outcome RunMirroringTopicSelection(CommandEnv& env) {
  if (std::optional<Outcome> ended = Proceed(env)) return *ended;
  return ShowList<models::MirroringTopicSelection>(env, api::GetMirroringTopicSelection(env.client),
                                                   "MIRRORING-TOPIC-SELECTION-INCLUDES",
                                                   "NO-MIRRORING-TOPIC-SELECTION");
}

Outcome RunMirroringActiveTopics(CommandEnv& env) {
  if (std::optional<Outcome> ended = Proceed(env)) return *ended;
  return ShowList<models::MirroringActiveTopics>(env, api::GetMirroringActiveTopics(env.client),
                                                 "MIRRORING-ACTIVE-TOPICS", "NO-MIRRORING-ACTIVE-TOPICS");
}

Outcome RunMirroringTopicSelectionSet(CommandEnv& env) {
  if (std::optional<Outcome> ended = Proceed(env)) return *ended;
  const Config& config = env.config;
  const std::string& selection = config.MirroringTopicSelectionSelect;
  const bool none = config.MirroringTopicSelectionNone;
  if (selection.empty() == !none) {
    env.ui.Failed(T("MIRRORING-TOPIC-SELECTION-SET-USAGE-SELECT-OR-NONE"));
    ShowHelp(env);
    return Outcome::Failed;
  }
  // An empty pattern is an empty regular expression: it would select every
  // topic, the opposite of what a stray comma meant.
  if (!none && HasEmptyPiece(selection)) {
    return Fail(env, "MIRRORING-TOPIC-SELECTION-SET-EMPTY-PATTERN", {{"Selection", selection}});
  }
  if (!config.Force) {
    const std::string question = none ? T("MIRRORING-TOPIC-SELECTION-SET-NONE-CONFIRM")
                                      : T("MIRRORING-TOPIC-SELECTION-SET-CONFIRM", {{"Selection", selection}});
    if (!ConfirmPrompt(env.ui, question)) {
      env.ui.Print(T("MIRRORING-TOPIC-SELECTION-SET-CANCELED"));
      env.ui.Ok();
      return Outcome::Done;
    }
  }
  if (Status failed = api::PostMirroringTopicSelection(env.client, none ? std::string() : selection)) {
    return ReportAPIFailure(env, *failed);
  }
  if (none) {
    env.ui.Print(T("MIRRORING-TOPIC-SELECTION-SET-NONE-SUCCESS"));
  } else {
    env.ui.Print(T("MIRRORING-TOPIC-SELECTION-SET-SUCCESS"), selection);
  }
  env.ui.Ok();
  return Outcome::Done;
}

}  // namespace lumora::commands
