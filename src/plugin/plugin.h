// The plugin object: one per process. It answers the metadata request and
// runs one command line with a terminal UI shared by every command of the run.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hostsdk/plugin/plugin_context.h"
#include "hostsdk/plugin/plugin_metadata.h"
#include "hostsdk/plugin/start.h"
#include "hostsdk/terminal/ui.h"
#include "plugin/commands/command_def.h"

namespace lumora {

class LumoraPlugin : public hostsdk::Plugin {
 public:
  // Created by Run on first use; shared by every command of the run.
  std::unique_ptr<hostsdk::terminal::UI> UI;
  // Admin API endpoint in use for this run; filled by the dispatcher.
  std::string API;

  // Builds the command table for the host's CLI name and keeps it for Run
  // (a command run builds it once).
  hostsdk::PluginMetadata GetMetadata() override;

  // The command table for this CLI name: the one GetMetadata kept when it
  // was built for the same name (handed over, not kept twice), else a new one.
  std::vector<CommandDef> TakeCommandTable(const std::string& cli_name);

  // Runs the command line and returns the exit status: 1 for a rejected
  // command line or a run that ended Failed, 3 for an unknown command, the
  // panic value (or 1) for a panic, else 0.
  int Run(hostsdk::PluginContext& context, const std::vector<std::string>& args) override;

 private:
  std::string table_cli_;
  std::optional<std::vector<CommandDef>> table_;
};

// The metadata commands of the table for this CLI name, visibility marks
// applied, each ending with the hidden "autocomplete" flag.
std::vector<hostsdk::Command> GetPluginCommandDefinition(const std::string& cli_name);

// The CLI name the host configuration gives (it fills "{{.CLI}}" and
// chooses the public or private commands). Reading a broken host
// configuration panics.
std::string MetadataCLIName();

// The metadata answer's record for this CLI name in the active catalogue: a
// function of those two alone, so it can be computed ahead of time.
hostsdk::PluginMetadata MetadataFor(const std::string& cli_name);

// The exit status and the text to print for a panic value: a base-10
// integer is the status itself (nothing printed), anything else is printed
// and gives 1.
struct PanicExit {
  int status;
  std::optional<std::string> text;
};
PanicExit PanicExitFor(const std::string& value);

}  // namespace lumora
