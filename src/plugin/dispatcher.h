// The action of every registered command: the checks that precede any
// command, the one admin API client of the run, then the run function of the
// command's table row.
#pragma once

#include <string>
#include <vector>

#include "hostsdk/plugin/plugin_context.h"
#include "hostsdk/terminal/ui.h"
#include "plugin/commands/command_def.h"
#include "plugin/config/command_line.h"

namespace lumora {

class LumoraPlugin;

// `app_name` is the command application's name ("nvcloud lumora");
// `commands` the table rows the application registered; `help_layout` lays
// out a command's help for commands that show it. Returns how the run
// ended: Failed after any reported failure, its own checks' included.
Outcome Dispatch(hostsdk::PluginContext& context, LumoraPlugin& plugin, const std::string& app_name,
                 const std::vector<CommandDef>& commands, const CommandLine& line,
                 HelpLayout help_layout);

// Done only when a usable IAM access token is in the host configuration:
// an empty one, or an expired one that cannot be refreshed, prints
// "INIT_NO_LOGIN" and gives Failed.
Outcome CheckAndRefreshToken(hostsdk::terminal::UI& ui, hostsdk::PluginContext& context);

// The resource controller's URL for an IAM endpoint: the first IAM host
// label replaced by the resource controller's (both are build settings).
std::string ResourceControllerEndpoint(const std::string& iam_endpoint);

}  // namespace lumora
