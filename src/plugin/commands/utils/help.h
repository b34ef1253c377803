// A command's help text as the command application lays it out. The
// application owns the layout and installs the lookup at start-up, so
// commands can show their help after a usage failure without depending on
// the application.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "hostsdk/terminal/ui.h"
#include "util/expected.h"

namespace lumora::commands {

// The help of the named command, or nothing for a name the application does
// not know.
using CommandHelpLookup = std::function<std::optional<std::string>(const std::string& name)>;

void SetCommandHelpLookup(CommandHelpLookup lookup);

// Installs a lookup over the application's commands (which outlive the
// run) and its help layout.
template <class Commands, class Layout>
void InstallCommandHelp(const Commands& commands, Layout layout) {
  SetCommandHelpLookup([&commands, layout](const std::string& name) -> std::optional<std::string> {
    for (const auto& command : commands) {
      if (command.name == name) return layout(command);
    }
    return std::nullopt;
  });
}

// Writes the command's help to the UI's output; an error when no lookup is
// installed or the command is unknown.
Status ShowCommandHelp(hostsdk::terminal::UI& ui, const std::string& name);

}  // namespace lumora::commands
