// Shell completion: what the shell asks for while it completes a command
// line, and the candidates that come from the instance (topic names and
// geo-replication destination clusters).
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "plugin/commands/command_def.h"
#include "plugin/commands/utils/env.h"
#include "plugin/config/command_line.h"

namespace lumora::api {
class APIClient;
}

namespace lumora::commands {

// Whether `name` is one of the names of `option` ("name, n").
bool FlagMatches(std::string_view name, const OptionDef& option);

// While the shell asks for completion candidates: the word being completed
// and the option it belongs to (without dashes, maybe empty). `completing`
// is false for a normal run.
struct CompletionRequest {
  bool completing = false;
  std::string word;
  std::string flag;
};
CompletionRequest AutocompleteWordAndFlag(const CommandLine& line);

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

// Writes each topic whose name matches `word` followed by "*", each with a
// blank after it; writes nothing when the listing fails. A name holding a
// blank or a control character is left out: the shell could not take it as
// one inert word.
void AutocompleteTopicNames(const api::APIClient& client, const std::string& word, std::ostream& out);
// Every destination cluster, whatever the word; nothing when the listing
// fails.
void AutocompleteGeoClusterNames(const api::APIClient& client, const std::string& word, std::ostream& out);

}  // namespace lumora::commands
