// The metadata answer, built from the command table.
#include "hostsdk/plugin/plugin_context.h"
#include "plugin/commands/command_table.h"
#include "plugin/config/clouds.h"
#include "plugin/i18n/i18n.h"
#include "plugin/plugin.h"
#include "plugin/version/version.h"

namespace lumora {

namespace {

hostsdk::VersionType ToVersion(const version::Number& n) {
  return hostsdk::VersionType{n.major, n.minor, n.build};
}

// Moves the texts out of `defs` when `take`, copies them otherwise (the
// table is kept for the command run).
std::vector<hostsdk::Command> ToCommands(std::vector<CommandDef>& defs, const std::string& cli_name, bool take) {
  // With take set each text is moved out, leaving the CommandDef emptied; GetMetadata passes false
  // because table_ must stay whole for TakeCommandTable.
  auto text = [take](std::string& s) { return take ? std::move(s) : s; };
  std::vector<hostsdk::Command> commands;
  commands.reserve(defs.size());
  for (CommandDef& def : defs) {
    // A command not visible for this CLI name is dropped together with all its flags.
    if (!commands::VisibleFor(def, cli_name)) continue;
    hostsdk::Command& command = commands.emplace_back();
    command.Namespace = text(def.ns);
    command.Name = text(def.name);
    command.Description = text(def.description);
    command.Usage = text(def.usage);
    command.Flags.reserve(def.options.size() + 1);
    for (OptionDef& option : def.options) {
      // Hidden on the command line only: the host still lists it.
      command.Flags.push_back(
          hostsdk::Flag{text(option.name_spec), text(option.usage), option.kind != OptionKind::Bool, false});
    }
    // The hidden autocomplete flag goes after the command's own options, which is why the reserve
    // above counts one extra.
    command.Flags.push_back(hostsdk::Flag{"autocomplete", "", false, true});
  }
  return commands;
}

}  // namespace

std::vector<hostsdk::Command> GetPluginCommandDefinition(const std::string& cli_name) {
  // The table is built for this answer alone: its texts move into it.
  std::vector<CommandDef> defs = commands::GetCLICommands(cli_name);
  return ToCommands(defs, cli_name, true);
}

std::vector<CommandDef> LumoraPlugin::TakeCommandTable(const std::string& cli_name) {
  // Taking the table out means it is handed over at most once; a table kept for another CLI name
  // is discarded and a fresh one built.
  std::optional<std::vector<CommandDef>> kept = std::move(table_);
  // A moved-from optional still holds a value, so it is reset explicitly to mark the table as
  // gone.
  table_.reset();
  if (kept && table_cli_ == cli_name) return std::move(*kept);
  return commands::GetCLICommands(cli_name);
}

std::string MetadataCLIName() {
  // A plugin context is set up only to read its cloud name, which decides the CLI name.
  return CLINameForCloud(hostsdk::InitPluginContext(version::kPluginName).CloudName());
}

namespace {

hostsdk::PluginMetadata MetadataHead() {
  hostsdk::PluginMetadata metadata;
  metadata.Name = version::kPluginName;
  metadata.Version = ToVersion(version::kVersion);
  metadata.MinCliVersion = ToVersion(version::kMinCliVersion);
  metadata.SDKVersion = ToVersion(version::kSdkVersion);
  metadata.Namespaces.push_back(
      hostsdk::Namespace{"", version::kNamespace, std::nullopt, i18n::T("PLUGIN_DESCRIPTION"), ""});
  metadata.DelegateBashCompletion = false;
  metadata.PrivateEndpointSupported = true;
  return metadata;
}

}  // namespace

// Unlike GetMetadata this keeps no table, so its result depends on the CLI name and catalogue
// alone.
hostsdk::PluginMetadata MetadataFor(const std::string& cli_name) {
  hostsdk::PluginMetadata metadata = MetadataHead();
  metadata.Commands = GetPluginCommandDefinition(cli_name);
  return metadata;
}

hostsdk::PluginMetadata LumoraPlugin::GetMetadata() {
  const std::string cli_name = MetadataCLIName();
  hostsdk::PluginMetadata metadata = MetadataHead();
  // The table_cli_ name lets TakeCommandTable reuse this table only when the run asks for the same
  // CLI name.
  table_ = commands::GetCLICommands(cli_name);
  table_cli_ = cli_name;
  metadata.Commands = ToCommands(*table_, cli_name, false);
  return metadata;
}

}  // namespace lumora
