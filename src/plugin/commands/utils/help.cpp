#include "plugin/commands/utils/help.h"

namespace lumora::commands {

namespace {

CommandHelpLookup& Lookup() {
  static CommandHelpLookup lookup;
  return lookup;
}

}  // namespace

void SetCommandHelpLookup(CommandHelpLookup lookup) { Lookup() = std::move(lookup); }

Status ShowCommandHelp(hostsdk::terminal::UI& ui, const std::string& name) {
  std::optional<std::string> text = Lookup() ? Lookup()(name) : std::nullopt;
  if (!text) return MakeError("No help topic for '" + name + "'");
  ui.Writer() << *text;
  ui.Writer().flush();
  return std::nullopt;
}

}  // namespace lumora::commands
