#include "plugin/commands/init.h"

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
  auto config = ReadPluginConfig(command_line, context->PluginConfig(), false);
  if (!config.ok()) {
    ui->Failed(i18n::T("CONFIG_PROBLEM", {{"Error", config.error().message}}));
    return;
  }
  if (IsPublicCloudName(context->CloudName())) {
    RunForPublic(*config);
  } else {
    RunForPrivate(*config);
  }
}

void InitCmd::RunForPublic(Config& config) {
  if (!config.Endpoints.AdminAPIEndpoint.empty()) {
    RunWithURL(config);
  } else {
    RunWithInstance(config);
  }
}

// The private installations' discovery through Kubernetes comes with its
// own clients; until they are wired in, say so instead of storing nothing
// silently.
void InitCmd::RunForPrivate(Config&) {
  ui->Failed(i18n::T("INIT_KUBECTL_FAILURE",
                     {{"Error", "Kubernetes access is not available in this build"},
                      {"CLI", "orbctl"}}));
}

// Kubernetes access comes with the private flow; until then there is
// nothing to create.
Status CreateKubernetesClients() { return std::nullopt; }

void RunInit(const InitContext& lent, const CommandLine& line) {
  InitCmd cmd;
  cmd.ui = &lent.ui;
  cmd.context = &lent.context;
  cmd.client_provider = lent.client_provider;
  cmd.orvis_config = lent.orvis_config;
  if (IsPublicCloudName(lent.context.CloudName())) {
    cmd.rc_client = api::NewRCAPIClient(lent.context, lent.resource_controller_endpoint);
  }
  cmd.Run(line);
}

}  // namespace lumora::commands
