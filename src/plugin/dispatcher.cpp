#include "plugin/dispatcher.h"

#include <optional>

#include "hostsdk/authentication/iam_token_info.h"
#include "hostsdk/authentication/refresh.h"
#include "hostsdk/plugin/plugin_config.h"
#include "plugin/api/client.h"
#include "plugin/api/kube/kube_client.h"
#include "plugin/api/public/rc_client.h"
#include "plugin/commands/command_table.h"
#include "plugin/commands/utils/env.h"
#include "plugin/commands/init/init.h"
#include "plugin/config/clouds.h"
#include "plugin/config/config.h"
#include "plugin/config/orvis_config.h"
#include "plugin/i18n/i18n.h"
#include "plugin/plugin.h"
#include "util/strings.h"

// Host labels of the public cloud's IAM service and resource controller;
// a deployment for another cloud builds with its own.
#ifndef LUMORA_IAM_HOST_LABEL
#define LUMORA_IAM_HOST_LABEL "iam"
#endif
#ifndef LUMORA_RC_HOST_LABEL
#define LUMORA_RC_HOST_LABEL "resource-controller"
#endif

namespace lumora {

namespace {

using i18n::T;

Outcome FailOrvisConfig(hostsdk::terminal::UI& ui, const Error& error) {
  ui.Failed(T("ORVIS_CONFIG_PROBLEM", {{"Error", error.message}}));
  return Outcome::Failed;
}

const CommandDef* FindRow(const std::vector<CommandDef>& commands, const std::string& name) {
  const CommandDef* command = nullptr;
  for (const CommandDef& def : commands) {
    if (def.name == name) command = &def;
  }
  return command;
}

// kNeedEndpoint: the admin API endpoint in use (the stored one unless the
// plugin object already has one); "NO_INIT" without.
Outcome FindEndpoint(hostsdk::PluginContext& context, LumoraPlugin& plugin, const Config& config) {
  if (!plugin.API.empty()) return Outcome::Done;
  if (config.Endpoints.AdminAPIEndpoint.empty()) {
    plugin.UI->Failed(T("NO_INIT", {{"CLI", CLINameForCloud(context.CLIName())}}));
    return Outcome::Failed;
  }
  plugin.API = config.Endpoints.AdminAPIEndpoint;
  return Outcome::Done;
}

// The checks of every command: login on a public cloud, the private
// platform configuration otherwise (kept in `orvis`).
Outcome CheckPlatform(hostsdk::PluginContext& context, hostsdk::terminal::UI& ui,
                      std::optional<nlohmann::json>& orvis) {
  if (IsPublicCloudName(context.CloudName())) return CheckAndRefreshToken(ui, context);
  if (auto failed = LoadOrvisConfig()) return FailOrvisConfig(ui, *failed);
  orvis = GetOrvisConfig();
  return Outcome::Done;
}

// kFindInstance: the Kubernetes clients on the private platform, the
// resource controller client on a public cloud.
Outcome MakeInstanceLookup(hostsdk::PluginContext& context, hostsdk::terminal::UI& ui,
                           commands::InstanceLookup& lookup) {
  lookup.client_provider = &api::NewAPIClientFromConfig;
  if (IsPublicCloudName(context.CloudName())) {
    lookup.rc_client = api::NewRCAPIClient(context, ResourceControllerEndpoint(context.IAMEndpoint()));
    return Outcome::Done;
  }
  // A Kubernetes API server that never answers meets the host's time-out
  // like every other service.
  api::kube::SetRequestTimeout(context.HTTPTimeout());
  if (auto failed = commands::CreateKubernetesClients(lookup)) {
    ui.Failed(T("INIT_KUBECTL_FAILURE", {{"Error", failed->message}, {"CLI", CLINameForCloud(context.CloudName())}}));
    return Outcome::Failed;
  }
  return Outcome::Done;
}

// The run's admin API client: on the endpoint in use for kNeedEndpoint, the
// stored schema registry endpoint or else that one too; otherwise one with
// no endpoint that installs nothing and reads no credentials.
std::unique_ptr<api::APIClient> MakeClient(hostsdk::PluginContext& context, const LumoraPlugin& plugin,
                                           const Config& config, unsigned setup) {
  if ((setup & kNeedEndpoint) == 0) {
    return std::make_unique<api::APIClient>(Endpoints{}, hostsdk::rest::Client{}, "");
  }
  const std::string schema_registry =
      config.Endpoints.SchemaRegEndpoint.empty() ? plugin.API : config.Endpoints.SchemaRegEndpoint;
  return api::NewAPIClientFromConfig(Endpoints{plugin.API, "", schema_registry}, context);
}

}  // namespace

std::string ResourceControllerEndpoint(const std::string& iam_endpoint) {
  std::string url = iam_endpoint;
  const std::string from = LUMORA_IAM_HOST_LABEL;
  if (const size_t at = url.find(from); at != std::string::npos) url.replace(at, from.size(), LUMORA_RC_HOST_LABEL);
  return url;
}

Outcome CheckAndRefreshToken(hostsdk::terminal::UI& ui, hostsdk::PluginContext& context) {
  const std::string token = context.IAMToken();
  // A line break in the stored token would add headers to every request.
  if (token.empty() || HasControlBytes(token)) {
    ui.Failed(T("INIT_NO_LOGIN"));
    return Outcome::Failed;
  }
  if (!hostsdk::authentication::IsTokenExpired(hostsdk::authentication::NewIAMTokenInfo(token))) {
    return Outcome::Done;
  }
  hostsdk::authentication::InstallIAMTokenRefresher();
  if (!context.RefreshIAMToken()) {
    ui.Failed(T("INIT_NO_LOGIN"));
    return Outcome::Failed;
  }
  return Outcome::Done;
}

Outcome Dispatch(hostsdk::PluginContext& context, LumoraPlugin& plugin, const std::string& app_name,
                 const std::vector<CommandDef>& commands, const CommandLine& line, HelpLayout help_layout) {
  hostsdk::terminal::UI& ui = *plugin.UI;
  if (app_name.empty() || line.CommandName().empty()) {
    ui.Failed(T("COMMAND_NOT_REGISTERED", {{"Command", line.CommandName()}, {"App", app_name}}));
    return Outcome::Failed;
  }
  const CommandDef* command = FindRow(commands, line.CommandName());
  const unsigned setup = command != nullptr ? command->setup : unsigned{kNeedEndpoint};

  auto config = ReadPluginConfig(line, context.PluginConfig(), (setup & kNeedEndpoint) != 0);
  if (!config) {
    ui.Failed(T("CONFIG_PROBLEM", {{"Error", config.error().message}}));
    return Outcome::Failed;
  }
  if ((setup & kNeedEndpoint) != 0 && FindEndpoint(context, plugin, *config) == Outcome::Failed) {
    return Outcome::Failed;
  }
  std::optional<nlohmann::json> orvis;
  if (CheckPlatform(context, ui, orvis) == Outcome::Failed) return Outcome::Failed;
  commands::InstanceLookup lookup;
  if ((setup & kFindInstance) != 0 && MakeInstanceLookup(context, ui, lookup) == Outcome::Failed) {
    return Outcome::Failed;
  }
  // A row whose family is not built must not pass for a command that
  // succeeded without doing anything.
  if (command == nullptr || command->run == nullptr) {
    ui.Failed(T("COMMAND_NOT_AVAILABLE"));
    return Outcome::Failed;
  }
  const auto client = MakeClient(context, plugin, *config, setup);
  commands::CommandEnv env{ui,      *client,     context, orvis, line, *command,
                           *config, help_layout, (setup & kFindInstance) != 0 ? &lookup : nullptr};
  return command->run(env);
}

}  // namespace lumora
