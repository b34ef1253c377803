// The parser half of the command application: turns the argument list into a
// decision (show help, show the version, reject, dispatch a command) without
// touching the host context, so every rule can be tested in-process.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "plugin/commands/command_def.h"
#include "plugin/config/command_line.h"
#include "util/expected.h"

namespace lumora::app {

// The settings of one application instance.
struct AppSpec {
  std::string name;     // "nvcloud lumora"
  std::string version;  // "10.4.0 (2109201351)"
  std::string usage;    // the plugin description
  // Registered commands in table order (visibility already applied).
  std::vector<CommandDef> commands;
  // Commands that run but are left out of the application-level command list.
  std::vector<std::string> unlisted;
};

// A command line that parsed, as the dispatcher and the commands see it.
class ParsedCommandLine : public CommandLine {
 public:
  std::string CommandName() const override { return command_; }
  std::vector<std::string> Args() const override { return args_; }
  bool IsSet(const std::string& name) const override;
  bool Bool(const std::string& name) const override;
  int64_t Int(const std::string& name) const override;
  std::string String(const std::string& name) const override;
  std::vector<std::string> StringList(const std::string& name) const override;
  bool Autocompleting() const override { return autocompleting_; }
  bool OutOfRange(const std::string& name) const override { return out_of_range_.count(name) > 0; }

  std::string command_;
  // Positional arguments; while completing, the raw words after the command
  // name (the completion helpers look at the unfinished last word).
  std::vector<std::string> args_;
  std::map<std::string, bool> bools_;
  std::map<std::string, int64_t> ints_;
  std::map<std::string, std::string> strings_;
  std::map<std::string, std::vector<std::string>> lists_;
  std::map<std::string, bool> given_;
  std::set<std::string> out_of_range_;
  bool autocompleting_ = false;
};

struct AppOutcome {
  // Set when a command is to be dispatched.
  std::unique_ptr<ParsedCommandLine> line;
  const CommandDef* command = nullptr;
  // The parser rejected the line; "Incorrect Usage:" and the help are printed.
  bool parse_error = false;
  // Exit status the application itself decided (3: no such command).
  int status = 0;
};

// The switch that the shell's completion request sets, and the word the
// parser's standard completion hook appends.
inline constexpr const char* kAutocompleteSwitch = "--autocomplete";
inline constexpr const char* kCompletionHook = "--generate-bash-completion";

// argv[0] is the program name and is not interpreted. Asked-for help and the
// version go to `out`; a rejection ("Incorrect Usage:" with its help) and
// "No help topic" go to `err`.
AppOutcome ParseCommandApplication(const AppSpec& spec, const std::vector<std::string>& argv,
                                   std::ostream& out, std::ostream& err);

// Parses the words after the command name against one command's options.
// Returns the parser's error text on rejection, and sets `help` when the
// command's help option was given.
Expected<std::unique_ptr<ParsedCommandLine>> ParseCommandArgs(const CommandDef& command,
                                                               const std::vector<std::string>& words,
                                                               bool* help);

}  // namespace lumora::app
