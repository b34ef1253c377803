// The binding table: command name to the action of this run, with the UI,
// the admin API client, the host context and the private platform map lent
// to it. Families fill it through the registry of commands/actions.h.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "hostsdk/plugin/plugin_context.h"
#include "hostsdk/terminal/ui.h"
#include "plugin/api/client.h"
#include "plugin/config/command_line.h"

namespace lumora {

using CommandAction = std::function<void(const CommandLine&)>;

// Every command of the table except init (56 entries), for the CLI name of
// the context; a command whose family is not built yet gets a placeholder
// that prints nothing.
std::map<std::string, CommandAction> getCommandActionBindings(
    hostsdk::PluginContext& context, hostsdk::terminal::UI& ui, api::APIClient& client,
    const std::optional<nlohmann::json>& orvis_config);

}  // namespace lumora
