#include "plugin/bindings.h"

#include "plugin/commands/actions.h"
#include "plugin/commands/command_table.h"

namespace lumora {

std::map<std::string, CommandAction> getCommandActionBindings(
    hostsdk::PluginContext& context, hostsdk::terminal::UI& ui, api::APIClient& client,
    const std::optional<nlohmann::json>& orvis_config) {
  const commands::ActionContext lent{ui, client, context, orvis_config};
  std::map<std::string, CommandAction> table;
  // Names come from the table itself so the bindings never drift from it.
  for (const auto& command : commands::GetCLICommands(commands::CLINameForCloud(context.CloudName()))) {
    if (command.name == "init") continue;
    table[command.name] = commands::ActionRegistry::Global().Bind(command.name, lent);
  }
  return table;
}

}  // namespace lumora
