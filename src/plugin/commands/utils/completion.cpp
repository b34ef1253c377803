#include "plugin/commands/utils/completion.h"

#include "plugin/api/client.h"
#include "plugin/api/geo_ops.h"
#include "plugin/api/topics_ops.h"
#include "util/strings.h"

namespace lumora::commands {
namespace {

std::string WithoutDashes(const std::string& word) {
  size_t start = word.find_first_not_of('-');
  return start == std::string::npos ? "" : word.substr(start);
}

// Whether a name from the instance can go to the shell as one candidate:
// the shell splits the list at blanks, and lists candidates on the terminal
// as they are, so a blank would make two words and a control character (C0,
// DEL, or C1 in UTF-8) would act on the terminal. Such a name is left out.
bool InertCandidate(std::string_view name) {
  for (size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (c <= 0x20 || c == 0x7f) return false;
    const bool c1 = c == 0xc2 && i + 1 < name.size() && static_cast<unsigned char>(name[i + 1]) <= 0x9f &&
                    static_cast<unsigned char>(name[i + 1]) >= 0x80;
    if (c1) return false;
  }
  return !name.empty();
}

void WriteCandidates(const std::vector<std::string>& names, std::ostream& out) {
  for (const std::string& name : names) {
    if (InertCandidate(name)) out << name << ' ';
  }
  out.flush();
}

}  // namespace

bool FlagMatches(std::string_view name, const OptionDef& option) {
  std::string_view spec = option.name_spec;
  while (true) {
    size_t comma = spec.find(',');
    if (Trim(spec.substr(0, comma), " \t") == name) return true;
    if (comma == std::string_view::npos) return false;
    spec.remove_prefix(comma + 1);
  }
}

CompletionRequest AutocompleteWordAndFlag(const CommandLine& line) {
  CompletionRequest request;
  if (!line.Autocompleting()) return request;
  request.completing = true;
  const std::vector<std::string> args = line.Args();
  if (args.empty()) return request;
  const std::string& last = args.back();
  if (!last.empty() && last[0] == '-') {
    request.flag = WithoutDashes(last);
    return request;
  }
  request.word = last;
  for (size_t i = args.size() - 1; i-- > 0;) {
    if (!args[i].empty() && args[i][0] == '-') {
      request.flag = WithoutDashes(args[i]);
      break;
    }
  }
  return request;
}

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

void AutocompleteTopicNames(const api::APIClient& client, const std::string& word, std::ostream& out) {
  auto page = api::Topics(client, false, false, word + "*", 0);
  if (!page) return;
  WriteCandidates(models::Items(page->topics), out);
}

void AutocompleteGeoClusterNames(const api::APIClient& client, const std::string& /*word*/, std::ostream& out) {
  auto clusters = api::GeoClusters(client, false);
  if (!clusters) return;
  WriteCandidates(models::Items(clusters->value), out);
}

}  // namespace lumora::commands
