#include "plugin/dispatcher.h"

#include <optional>

#include "hostsdk/authentication/iam_token_info.h"
#include "hostsdk/authentication/refresh.h"
#include "plugin/api/client.h"
#include "plugin/commands/command_table.h"
#include "plugin/commands/utils/env.h"
#include "plugin/commands/init/init.h"
#include "plugin/config/clouds.h"
#include "plugin/config/config.h"
#include "plugin/config/orvis_config.h"
#include "plugin/i18n/i18n.h"
#include "plugin/plugin.h"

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

void FailOrvisConfig(hostsdk::terminal::UI& ui, const Error& error) {
  ui.Failed(T("ORVIS_CONFIG_PROBLEM", {{"Error", error.message}}));
  EndRun(1);
}

void RunInit(hostsdk::PluginContext& context, hostsdk::terminal::UI& ui, const CommandLine& line) {
  const bool is_public = IsPublicCloudName(context.CloudName());
  std::optional<nlohmann::json> orvis;
  std::string rc_endpoint;
  if (!is_public) {
    if (auto failed = LoadOrvisConfig()) FailOrvisConfig(ui, *failed);
    orvis = GetOrvisConfig();
    if (auto failed = commands::CreateKubernetesClients()) {
      ui.Failed(T("INIT_KUBECTL_FAILURE", {{"Error", failed->message},
                                           {"CLI", CLINameForCloud(context.CloudName())}}));
      return;
    }
  } else {
    CheckAndRefreshToken(ui, context);
    rc_endpoint = ResourceControllerEndpoint(context.IAMEndpoint());
  }
  const commands::InitContext init{ui, context, orvis, &api::NewAPIClientFromConfig, rc_endpoint};
  commands::RunInit(init, line);
}

}  // namespace

void EndRun(int status) { throw Panic{std::to_string(status)}; }

std::string ResourceControllerEndpoint(const std::string& iam_endpoint) {
  std::string url = iam_endpoint;
  const std::string from = LUMORA_IAM_HOST_LABEL;
  if (const size_t at = url.find(from); at != std::string::npos) url.replace(at, from.size(), LUMORA_RC_HOST_LABEL);
  return url;
}

void CheckAndRefreshToken(hostsdk::terminal::UI& ui, hostsdk::PluginContext& context) {
  const std::string token = context.IAMToken();
  if (token.empty()) {
    ui.Failed(T("INIT_NO_LOGIN"));
    EndRun(1);
  }
  if (!hostsdk::authentication::IsTokenExpired(hostsdk::authentication::NewIAMTokenInfo(token))) return;
  hostsdk::authentication::InstallIAMTokenRefresher();
  if (!context.RefreshIAMToken()) {
    ui.Failed(T("INIT_NO_LOGIN"));
    EndRun(1);
  }
}

void Dispatch(hostsdk::PluginContext& context, LumoraPlugin& plugin, const std::string& app_name,
              const std::vector<CommandDef>& commands, const CommandLine& line) {
  hostsdk::terminal::UI& ui = *plugin.UI;
  if (app_name.empty() || line.CommandName().empty()) {
    ui.Failed(T("COMMAND_NOT_REGISTERED", {{"Command", line.CommandName()}, {"App", app_name}}));
    EndRun(1);
  }
  if (line.CommandName() == "init") {
    RunInit(context, ui, line);
    return;
  }

  auto config = ReadPluginConfig(line, context.PluginConfig(), true);
  if (!config) {
    ui.Failed(T("CONFIG_PROBLEM", {{"Error", config.error().message}}));
    return;
  }
  if (plugin.API.empty()) {
    if (config->Endpoints.AdminAPIEndpoint.empty()) {
      ui.Failed(T("NO_INIT", {{"CLI", CLINameForCloud(context.CLIName())}}));
      return;
    }
    plugin.API = config->Endpoints.AdminAPIEndpoint;
  }
  const std::string schema_registry =
      config->Endpoints.SchemaRegEndpoint.empty() ? plugin.API : config->Endpoints.SchemaRegEndpoint;

  std::optional<nlohmann::json> orvis;
  if (IsPublicCloudName(context.CloudName())) {
    CheckAndRefreshToken(ui, context);
  } else {
    if (auto failed = LoadOrvisConfig()) FailOrvisConfig(ui, *failed);
    orvis = GetOrvisConfig();
  }
  const CommandDef* command = nullptr;
  for (const CommandDef& def : commands) {
    if (def.name == line.CommandName()) command = &def;
  }
  // A row whose family is not built must not pass for a command that
  // succeeded without doing anything.
  if (command == nullptr || command->run == nullptr) {
    ui.Failed(T("COMMAND_NOT_AVAILABLE"));
    return;
  }
  const auto client = api::NewAPIClientFromConfig(Endpoints{plugin.API, "", schema_registry}, context);
  commands::CommandEnv env{ui, *client, context, orvis, line, *command, *config};
  command->run(env);
}

}  // namespace lumora
