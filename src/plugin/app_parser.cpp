#include "plugin/app_parser.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "hostsdk/terminal/colors.h"
#include "plugin/app_help.h"
#include "plugin/suggest.h"

namespace lumora::app {

namespace {

template <class Map>
auto Lookup(const Map& map, const std::string& name) -> typename Map::mapped_type {
  const auto it = map.find(name);
  return it == map.end() ? typename Map::mapped_type{} : it->second;
}

bool HasShortName(const CommandDef& command, const std::string& letter) {
  return std::any_of(command.options.begin(), command.options.end(),
                     [&](const OptionDef& o) { return o.ShortName() == letter; });
}

const CommandDef* FindCommand(const AppSpec& spec, const std::string& name) {
  for (const auto& command : spec.commands) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

bool IsHelpWord(const std::string& word) { return word == "--help" || word == "-h"; }

// Notes, for the last value given, whether an integer option's number lies
// beyond a signed 64-bit integer. It lets the value through: the command
// refuses it with the option's own message, as it does a number too small.
CLI::Validator RangeCheck(ParsedCommandLine& line, const std::string& name) {
  return CLI::Validator(
      [&line, name](std::string& text) {
        errno = 0;
        char* end = nullptr;
        (void)std::strtoll(text.c_str(), &end, 0);  // the parser's own reading of the number
        if (errno == ERANGE) {
          line.out_of_range_.insert(name);
        } else {
          line.out_of_range_.erase(name);
        }
        return std::string();
      },
      "", "");
}

// A rejected line is an error like any other: the text and the help that
// explains it go to standard error, so `2>/dev/null` hides them and
// `>/dev/null` does not. `similar` names what was probably meant.
void PrintIncorrectUsage(std::ostream& err, const std::string& error, const std::string& help,
                         const std::string& similar = "") {
  err << "Incorrect Usage: " << error << "\n" << similar << "\n" << hostsdk::terminal::ForErrorStream(help);
}

// "No help topic" for a name that is no command, and the commands it may
// have meant (those the application lists).
void PrintNoHelpTopic(std::ostream& err, const AppSpec& spec, const std::string& name) {
  std::vector<std::string> listed;
  for (const auto& command : spec.commands) {
    if (std::find(spec.unlisted.begin(), spec.unlisted.end(), command.name) == spec.unlisted.end())
      listed.push_back(command.name);
  }
  err << "No help topic for '" << name << "'\n" << SimilarNamesText(ClosestNames(name, listed), "COMMAND");
}

// The options of `command` nearest to the first word of `words` that looks
// like a long option and is none of them, as the text that names them. A
// one-letter option is too short to tell what it was meant to be.
std::string SimilarOptionsText(const CommandDef& command, const std::vector<std::string>& words) {
  std::vector<std::string> names;
  for (const auto& def : command.options) {
    if (!def.hidden) names.push_back("--" + def.LongName());
  }
  for (const std::string& word : words) {
    if (word == "--") break;
    if (word.rfind("--", 0) != 0 || word.size() < 3) continue;
    const std::string typed = word.substr(0, word.find('='));
    const bool known = IsHelpWord(typed) || typed == kAutocompleteSwitch ||
                       std::any_of(command.options.begin(), command.options.end(),
                                   [&](const OptionDef& o) { return typed == "--" + o.LongName(); });
    if (known) continue;
    return SimilarNamesText(ClosestNames(typed, names), "OPTION");
  }
  return "";
}

// Completion: the shell asks through the hidden switch (anywhere) or the
// hook word at the end. Commands without a completion handler offer nothing.
AppOutcome Complete(const CommandDef& command, std::vector<std::string> words) {
  AppOutcome outcome;
  if (!command.autocomplete || std::any_of(words.begin(), words.end(), IsHelpWord)) return outcome;
  std::erase_if(words, [](const std::string& w) { return w == kAutocompleteSwitch || w == kCompletionHook; });
  bool help = false;
  auto parsed = ParseCommandArgs(command, words, &help);
  // An unfinished word ("--na") may not parse; the handler still needs the
  // raw words, so fall back to a line without options.
  std::unique_ptr<ParsedCommandLine> line =
      parsed ? std::move(parsed.value()) : std::make_unique<ParsedCommandLine>();
  line->command_ = command.name;
  line->args_ = words;
  line->autocompleting_ = true;
  outcome.line = std::move(line);
  outcome.command = &command;
  return outcome;
}

}  // namespace

bool ParsedCommandLine::IsSet(const std::string& name) const { return Lookup(given_, name); }
bool ParsedCommandLine::Bool(const std::string& name) const { return Lookup(bools_, name); }
int64_t ParsedCommandLine::Int(const std::string& name) const { return Lookup(ints_, name); }
std::string ParsedCommandLine::String(const std::string& name) const {
  return Lookup(strings_, name);
}
std::vector<std::string> ParsedCommandLine::StringList(const std::string& name) const {
  return Lookup(lists_, name);
}

Expected<std::unique_ptr<ParsedCommandLine>> ParseCommandArgs(const CommandDef& command,
                                                               const std::vector<std::string>& words,
                                                               bool* help) {
  auto line = std::make_unique<ParsedCommandLine>();
  line->command_ = command.name;
  CLI::App cli{command.description, command.name};
  // "-h" stays free for a command that has its own one-letter h option.
  cli.set_help_flag(HasShortName(command, "h") ? "--help" : "--help,-h");
  std::vector<std::pair<std::string, CLI::Option*>> registered;
  for (const auto& def : command.options) {
    const std::string name = def.LongName();
    std::string names = "--" + name;
    if (!def.ShortName().empty()) names += ",-" + def.ShortName();
    CLI::Option* opt = nullptr;
    switch (def.kind) {
      case OptionKind::Bool:
        line->bools_[name] = def.default_value == "true";
        opt = cli.add_flag(names, line->bools_[name]);
        break;
      case OptionKind::String:
        line->strings_[name] = def.default_value;
        opt = cli.add_option(names, line->strings_[name]);
        break;
      case OptionKind::Int:
        line->ints_[name] = def.default_value.empty() ? 0 : std::stoll(def.default_value);
        opt = cli.add_option(names, line->ints_[name])->check(RangeCheck(*line, name));
        break;
      case OptionKind::List:
        line->lists_[name] = {};
        opt = cli.add_option(names, line->lists_[name])->allow_extra_args(false);
        break;
    }
    if (def.kind != OptionKind::List) opt->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    if (def.hidden) opt->group("");
    registered.emplace_back(name, opt);
  }
  // The hidden completion switch is accepted after the command name too.
  bool autocomplete = false;
  cli.add_flag(kAutocompleteSwitch, autocomplete)->group("");
  cli.add_option("args", line->args_);

  std::vector<std::string> reversed(words.rbegin(), words.rend());
  try {
    cli.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    *help = true;
    return line;
  } catch (const CLI::ParseError& e) {
    return MakeError(e.what());
  }
  for (const auto& [name, opt] : registered) line->given_[name] = opt->count() > 0;
  // The parser's conversion clamps such a number to the type's limit; the
  // limit is no value the user gave, and must not reach the service.
  for (const std::string& name : line->out_of_range_) line->ints_[name] = 0;
  line->autocompleting_ = autocomplete;
  return line;
}

AppOutcome ParseCommandApplication(const AppSpec& spec, const std::vector<std::string>& argv,
                                   std::ostream& out, std::ostream& err) {
  AppOutcome outcome;
  std::vector<std::string> args(argv.begin() + (argv.empty() ? 0 : 1), argv.end());
  size_t i = 0;
  bool autocomplete = false;
  // Application-level options come before the command name.
  for (; i < args.size() && args[i].size() > 1 && args[i][0] == '-'; ++i) {
    const std::string& word = args[i];
    if (word == "--") {
      ++i;
      break;
    }
    if (IsHelpWord(word)) {
      out << AppHelp(spec);
      return outcome;
    }
    if (word == "--version" || word == "-v") {
      out << spec.name << " version " << spec.version << "\n";
      return outcome;
    }
    if (word == kAutocompleteSwitch) {
      autocomplete = true;
      continue;
    }
    if (word == kCompletionHook) {
      for (const auto& command : spec.commands) {
        if (std::find(spec.unlisted.begin(), spec.unlisted.end(), command.name) == spec.unlisted.end())
          out << command.name << "\n";
      }
      return outcome;
    }
    PrintIncorrectUsage(err, "flag provided but not defined: " + word, AppHelp(spec));
    outcome.parse_error = true;
    return outcome;
  }
  if (i == args.size()) {
    out << AppHelp(spec);
    return outcome;
  }
  const std::string name = args[i];
  std::vector<std::string> words(args.begin() + static_cast<long>(i) + 1, args.end());

  if (name == "help" || name == "h") {
    if (words.empty()) {
      out << AppHelp(spec);
      return outcome;
    }
    if (const CommandDef* command = FindCommand(spec, words.front())) {
      out << CommandHelp(*command);
      return outcome;
    }
    PrintNoHelpTopic(err, spec, words.front());
    outcome.status = 3;
    return outcome;
  }
  const CommandDef* command = FindCommand(spec, name);
  if (command == nullptr) {
    PrintNoHelpTopic(err, spec, name);
    outcome.status = 3;
    return outcome;
  }
  const bool completing =
      autocomplete || (!words.empty() && words.back() == kCompletionHook) ||
      std::find(words.begin(), words.end(), kAutocompleteSwitch) != words.end();
  if (completing) return Complete(*command, std::move(words));

  bool help = false;
  auto parsed = ParseCommandArgs(*command, words, &help);
  if (!parsed) {
    PrintIncorrectUsage(err, parsed.error().message, CommandHelp(*command), SimilarOptionsText(*command, words));
    outcome.parse_error = true;
    return outcome;
  }
  if (help) {
    out << CommandHelp(*command);
    return outcome;
  }
  outcome.line = std::move(parsed.value());
  outcome.command = command;
  return outcome;
}

}  // namespace lumora::app
