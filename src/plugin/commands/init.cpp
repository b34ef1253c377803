#include "plugin/commands/init.h"

#include "plugin/commands/actions.h"
#include "plugin/commands/command_table.h"
#include "plugin/i18n/i18n.h"

// Deployment constants: the Lumora service's catalog resource id, and the
// second id that only staging catalogs carry.
#ifndef LUMORA_RESOURCE_ID
#define LUMORA_RESOURCE_ID "4c8a1f3e-9b2d-4e7a-8c61-2f5d0b9e7a13"
#endif
#ifndef LUMORA_STAGING_RESOURCE_ID
#define LUMORA_STAGING_RESOURCE_ID "d7e2b6a0-3f1c-4a95-b8e4-6c0f2a9d51b7"
#endif

namespace lumora::commands {

std::vector<std::string> LumoraResourceIDs(const std::string& host_api_endpoint) {
  const bool staging = host_api_endpoint.find("stage") != std::string::npos ||
                       host_api_endpoint.find("test") != std::string::npos;
  if (staging) return {LUMORA_RESOURCE_ID, LUMORA_STAGING_RESOURCE_ID};
  return {LUMORA_RESOURCE_ID};
}

void InitCmd::Run(const CommandLine& command_line) {
  auto config = ReadPluginConfig(command_line, pluginContext->PluginConfig(), false);
  if (!config.ok()) {
    ui->Failed(i18n::T("CONFIG_PROBLEM", {{"Error", config.error().message}}));
    return;
  }
  if (IsPublicCloudName(pluginContext->CloudName())) {
    runForPublic(*config);
  } else {
    runForPrivate(*config);
  }
}

void InitCmd::runForPublic(Config& config) {
  if (!config.Endpoints.AdminAPIEndpoint.empty()) {
    runWithURL(config);
  } else {
    runWithInstance(config);
  }
}

// The private installations' discovery through Kubernetes comes with its
// own clients; until they are wired in, say so instead of storing nothing
// silently.
void InitCmd::runForPrivate(Config&) {
  ui->Failed(i18n::T("INIT_KUBECTL_FAILURE",
                     {{"Error", "Kubernetes access is not available in this build"},
                      {"CLI", "orbctl"}}));
}

namespace {

// The dispatcher runs init after its own checks, lending what this run has.
void RunInit(const InitContext& lent, const CommandLine& line) {
  InitCmd cmd;
  cmd.ui = &lent.ui;
  cmd.pluginContext = &lent.context;
  cmd.apiClientProvider = lent.client_provider;
  cmd.OrvisConfig = lent.orvis_config;
  if (IsPublicCloudName(lent.context.CloudName())) {
    cmd.rcAPIClient = api::NewRCAPIClient(lent.context, lent.resource_controller_endpoint);
  }
  cmd.Run(line);
}

const InitRegistration kInit(&RunInit);

}  // namespace

}  // namespace lumora::commands
