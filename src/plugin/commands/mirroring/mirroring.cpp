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

// The steps every mirroring command takes first; false when the run ends
// here (a completion request, which has nothing to offer, or a misuse).
bool Proceed(CommandEnv& env) {
  if (AutocompleteWordAndFlag(env.line).completing) return false;
  if (env.line.Args().empty()) return true;
  env.ui.Failed(T("INCORRECT_USAGE"));
  if (Status shown = ShowCommandHelp(env.ui, env.command.name)) env.ui.Failed(shown->message);
  return false;
}

// One list of names: JSON built here under `json_key` (null when the
// service sent none), else a one-column table or the message for none.
template <class Record>
void ShowList(CommandEnv& env, const Expected<models::List<std::string>>& list, const char* header_id,
              const char* none_id) {
  if (!list) return ReportAPIFailure(env, list.error());
  if (env.config.Json) return env.ui.Print(models::EncodeText(Record{*list}));
  const std::vector<std::string>& names = models::Items(*list);
  if (names.empty()) {
    env.ui.Print(T(none_id));
  } else {
    auto table = env.ui.Table({T(header_id)});
    for (const std::string& name : names) table->Add({name});
    table->Print();
  }
  env.ui.Ok();
}

}  // namespace

void RunMirroringTopicSelection(CommandEnv& env) {
  if (!Proceed(env)) return;
  ShowList<models::MirroringTopicSelection>(env, api::GetMirroringTopicSelection(env.client),
                                            "MIRRORING-TOPIC-SELECTION-INCLUDES", "NO-MIRRORING-TOPIC-SELECTION");
}

void RunMirroringActiveTopics(CommandEnv& env) {
  if (!Proceed(env)) return;
  ShowList<models::MirroringActiveTopics>(env, api::GetMirroringActiveTopics(env.client), "MIRRORING-ACTIVE-TOPICS",
                                          "NO-MIRRORING-ACTIVE-TOPICS");
}

void RunMirroringTopicSelectionSet(CommandEnv& env) {
  if (!Proceed(env)) return;
  const Config& config = env.config;
  const std::string& selection = config.MirroringTopicSelectionSelect;
  const bool none = config.MirroringTopicSelectionNone;
  if (selection.empty() == !none) {
    env.ui.Failed(T("MIRRORING-TOPIC-SELECTION-SET-USAGE-SELECT-OR-NONE"));
    if (Status shown = ShowCommandHelp(env.ui, env.command.name)) env.ui.Failed(shown->message);
    return;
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
      return;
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
}

}  // namespace lumora::commands
