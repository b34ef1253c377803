// One command of the table: the single source of the metadata answer, the
// parser registration, the help text and completion.
#pragma once

#include <string>
#include <vector>

namespace lumora {

namespace commands {
struct CommandEnv;
}

// How a run ended. A run that reported a failure (one FAILED block through
// the UI) says so by returning Failed; the plugin object turns that into exit
// status 1, Done into 0. A refused confirmation is Done.
enum class Outcome { Done, Failed };

// A command's work for one run: it reports failures through the UI it is
// given and returns how the run ended.
using RunFunction = Outcome (*)(commands::CommandEnv&);

// What the dispatcher prepares before a row's run function, beyond the
// checks every command gets (login on a public cloud, the private platform
// configuration otherwise).
enum RunSetUp : unsigned {
  // The stored settings merged into the configuration, the stored admin API
  // endpoint required ("NO_INIT" without one), and the run's admin API
  // client on it.
  kNeedEndpoint = 1u << 0,
  // Finding an instance: the Kubernetes clients on the private platform
  // ("INIT_KUBECTL_FAILURE" when they cannot be made), the resource
  // controller client on a public cloud.
  kFindInstance = 1u << 1,
};

struct CommandDef;

// A command's help text as the command application lays it out; the
// application lends its layout to the run, so commands need not depend on it.
// A reference, so a run can't be handed an empty layout.
using HelpLayout = std::string (&)(const CommandDef& command);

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
  unsigned setup = kNeedEndpoint;  // RunSetUp flags
};

}  // namespace lumora
