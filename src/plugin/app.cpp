/*
 * Turns one command line into a run. GetPluginAppDefinition builds the application spec from the
 * cloud's CLI name and the command table the plugin already made. ParseCommandApplication parses
 * argv against that spec, and Dispatch runs the parsed line. The result is folded into an
 * AppResult.
 */
#include "plugin/app.h"

#include <iostream>

#include "plugin/app_help.h"
#include "plugin/app_parser.h"
#include "plugin/commands/command_table.h"
#include "plugin/config/clouds.h"
#include "plugin/dispatcher.h"
#include "plugin/i18n/i18n.h"
#include "plugin/plugin.h"
#include "plugin/version/version.h"

namespace lumora {

namespace {

app::AppSpec GetPluginAppDefinition(hostsdk::PluginContext& context, LumoraPlugin& plugin) {
  const std::string cli = CLINameForCloud(context.CloudName());
  const bool is_public = IsPublicCloudName(cli);
  app::AppSpec spec;
  spec.name = cli + " " + version::kPluginName;
  spec.version = version::VersionText();
  spec.usage = i18n::T("PLUGIN_DESCRIPTION");
  // The table GetMetadata built for this run, not a second one.
  for (auto& command : plugin.TakeCommandTable(cli)) {
    // Commands not visible for this CLI name are left out of the spec entirely, so they cannot be
    // parsed. Unlisted ones still parse but are skipped by AppHelp's command list.
    if (!commands::VisibleFor(command, cli)) continue;
    // Commands of the other world that still run here stay out of the list.
    if (is_public && command.hidden_on_private) spec.unlisted.push_back(command.name);
    spec.commands.push_back(std::move(command));
  }
  return spec;
}

}  // namespace

AppResult RunCommandApplication(hostsdk::PluginContext& ctx, LumoraPlugin& plugin,
                                const std::vector<std::string>& argv) {
  const app::AppSpec spec = GetPluginAppDefinition(ctx, plugin);
  app::AppOutcome outcome = app::ParseCommandApplication(spec, argv, std::cout, std::cerr);
  // Flushed so the parser's output is written before the command runs or the caller ends the
  // process.
  std::cout.flush();
  if (outcome.parse_error) return AppResult{true};
  // A nonzero status from the parser, or no parsed line, is returned as is without dispatching.
  if (outcome.status != 0 || !outcome.line) return AppResult{false, outcome.status};
  const Outcome run = Dispatch(ctx, plugin, spec.name, spec.commands, *outcome.line, app::CommandHelp);
  // Any outcome other than Failed counts as success, giving status 0.
  return AppResult{false, run == Outcome::Failed ? 1 : 0};
}

}  // namespace lumora
