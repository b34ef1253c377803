// One command of the table: the single source of the metadata answer, the
// parser registration, the help text and completion.
#pragma once

#include <string>
#include <vector>

namespace lumora {

namespace commands {
struct CommandEnv;
}

// A command's work for one run; it reports failures through the UI it is
// given and returns.
using RunFunction = void (*)(commands::CommandEnv&);

enum class OptionKind { Bool, String, Int, List };

struct OptionDef {
  std::string name_spec;      // "filter, f": long name, optional one-letter short form
  OptionKind kind = OptionKind::Bool;
  std::string usage;          // translated usage text
  std::string default_value;  // shown in help only; empty when none
  bool hidden = false;        // hidden on the command line (still listed in metadata)

  std::string LongName() const;   // "filter"
  std::string ShortName() const;  // "f", or empty
};

struct CommandDef {
  std::string ns;           // "lm"
  std::string name;         // "topic-create"
  std::string usage;        // translated, "{{.CLI}}" filled
  std::string description;  // translated
  std::vector<OptionDef> options;
  bool autocomplete = false;       // has the completion handler
  bool hidden_on_public = false;   // left out for a public cloud name
  bool hidden_on_private = false;  // left out otherwise
  RunFunction run = nullptr;       // nullptr: not available in this build
};

}  // namespace lumora
