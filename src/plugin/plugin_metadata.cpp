// The metadata answer, built from the command table.
#include "hostsdk/plugin/plugin_context.h"
#include "plugin/commands/command_table.h"
#include "plugin/i18n/i18n.h"
#include "plugin/plugin.h"
#include "plugin/version/version.h"

namespace lumora {

namespace {

hostsdk::VersionType ToVersion(const version::Number& n) {
  return hostsdk::VersionType{n.major, n.minor, n.build};
}

hostsdk::Flag ToFlag(OptionDef& option) {
  // Hidden on the command line only: the host still lists it.
  return hostsdk::Flag{std::move(option.name_spec), std::move(option.usage), option.kind != OptionKind::Bool, false};
}

}  // namespace

std::vector<hostsdk::Command> GetPluginCommandDefinition(const std::string& cli_name) {
  std::vector<hostsdk::Command> commands;
  // The table is built for this answer alone: its texts move into it.
  std::vector<CommandDef> defs = commands::GetCLICommands(cli_name);
  commands.reserve(defs.size());
  for (CommandDef& def : defs) {
    if (!commands::VisibleFor(def, cli_name)) continue;
    hostsdk::Command command;
    command.Namespace = std::move(def.ns);
    command.Name = std::move(def.name);
    command.Description = std::move(def.description);
    command.Usage = std::move(def.usage);
    command.Flags.reserve(def.options.size() + 1);
    for (OptionDef& option : def.options) command.Flags.push_back(ToFlag(option));
    command.Flags.push_back(hostsdk::Flag{"autocomplete", "", false, true});
    commands.push_back(std::move(command));
  }
  return commands;
}

hostsdk::PluginMetadata LumoraPlugin::GetMetadata() {
  hostsdk::PluginContext context = hostsdk::InitPluginContext(version::kPluginName);
  const std::string cli_name = commands::CLINameForCloud(context.CloudName());

  // Computed once: the catalogue is fixed for the whole run.
  static const std::string description = i18n::T("PLUGIN_DESCRIPTION");

  hostsdk::PluginMetadata metadata;
  metadata.Name = version::kPluginName;
  metadata.Version = ToVersion(version::kVersion);
  metadata.MinCliVersion = ToVersion(version::kMinCliVersion);
  metadata.SDKVersion = ToVersion(version::kSdkVersion);
  metadata.Namespaces.push_back(
      hostsdk::Namespace{"", version::kNamespace, std::nullopt, description, ""});
  metadata.Commands = GetPluginCommandDefinition(cli_name);
  metadata.DelegateBashCompletion = false;
  metadata.PrivateEndpointSupported = true;
  return metadata;
}

}  // namespace lumora
