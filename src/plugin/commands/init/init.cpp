#include "plugin/commands/init/init.h"

#include "hostsdk/trace/logger.h"
#include "plugin/config/clouds.h"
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

namespace {

// Made by CreateKubernetesClients before init runs, handed to it by RunInit.
struct KubernetesClients {
  std::shared_ptr<api::kube::KubeClientSet> kube;
  std::shared_ptr<api::kube::RouteClient> routes;
  std::shared_ptr<api::kube::UnstructuredClient> unstructured;
};

KubernetesClients& Created() {
  static KubernetesClients clients;
  return clients;
}

}  // namespace

Status CreateKubernetesClients() {
  auto kube = api::kube::GetKubeClientSet();
  if (!kube) return kube.error();
  auto routes = api::kube::GetOpenshiftRouteClientSet();
  if (!routes) return routes.error();
  auto unstructured = api::kube::GetUnstructuredClient();
  if (!unstructured) return unstructured.error();
  Created() = {*kube, *routes, *unstructured};
  return std::nullopt;
}

void RunInit(const InitContext& lent, const CommandLine& line) {
  InitCmd cmd;
  cmd.ui = &lent.ui;
  cmd.context = &lent.context;
  cmd.client_provider = lent.client_provider;
  cmd.orvis_config = lent.orvis_config;
  // The Kubernetes exchanges come before the admin API client that would
  // otherwise install the trace log.
  if (!IsPublicCloudName(lent.context.CloudName())) {
    hostsdk::trace::SetLogger(hostsdk::trace::NewLogger(lent.context.Trace()));
  }
  cmd.kube_client = std::move(Created().kube);
  cmd.route_client = std::move(Created().routes);
  cmd.unstructured_client = std::move(Created().unstructured);
  if (IsPublicCloudName(lent.context.CloudName())) {
    cmd.rc_client = api::NewRCAPIClient(lent.context, lent.resource_controller_endpoint);
  }
  cmd.Run(line);
}

}  // namespace lumora::commands
