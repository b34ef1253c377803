/*
 * Runs `init`. It picks the public or private flow from the host's cloud name. The public flow
 * uses the configured admin API endpoint when one is set and otherwise looks up an instance.
 * `RunInit` copies the borrowed UI, context and configuration into an `InitCmd` and moves the
 * prepared clients out of the shared lookup before running it.
 */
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

// A plain substring test anywhere in the endpoint. Any endpoint containing "stage" or "test"
// returns both ids, production first; any other returns only the production id.
std::vector<std::string> LumoraResourceIDs(const std::string& host_api_endpoint) {
  const bool staging = host_api_endpoint.find("stage") != std::string::npos ||
                       host_api_endpoint.find("test") != std::string::npos;
  if (staging) return {LUMORA_RESOURCE_ID, LUMORA_STAGING_RESOURCE_ID};
  return {LUMORA_RESOURCE_ID};
}

Outcome InitCmd::Run(Config& config) {
  if (IsPublicCloudName(context->CloudName())) return RunForPublic(config);
  return RunForPrivate(config);
}

Outcome InitCmd::RunForPublic(Config& config) {
  if (!config.Endpoints.AdminAPIEndpoint.empty()) return RunWithURL(config);
  return RunWithInstance(config);
}

// The three clients are fetched in order and stored only after all three succeed. On the first
// error, the lookup keeps what it already held.
Status CreateKubernetesClients(InstanceLookup& lookup) {
  auto kube = api::kube::GetKubeClientSet();
  if (!kube) return kube.error();
  auto routes = api::kube::GetOpenshiftRouteClientSet();
  if (!routes) return routes.error();
  auto unstructured = api::kube::GetUnstructuredClient();
  if (!unstructured) return unstructured.error();
  lookup.kube = *kube;
  lookup.routes = *routes;
  lookup.unstructured = *unstructured;
  return std::nullopt;
}

Outcome RunInit(CommandEnv& env) {
  InstanceLookup& lookup = *env.instance_lookup;
  InitCmd cmd;
  cmd.ui = &env.ui;
  cmd.context = &env.context;
  cmd.client_provider = lookup.client_provider;
  cmd.orvis_config = env.orvis_config;
  // The Kubernetes exchanges come before the admin API client that would
  // otherwise install the trace log.
  if (!env.IsPublic()) hostsdk::trace::SetLogger(hostsdk::trace::NewLogger(env.context.Trace()));
  // The clients are moved out of the lookup; the command holds them for this run.
  cmd.kube_client = std::move(lookup.kube);
  cmd.route_client = std::move(lookup.routes);
  cmd.unstructured_client = std::move(lookup.unstructured);
  cmd.rc_client = std::move(lookup.rc_client);
  return cmd.Run(env.config);
}

}  // namespace lumora::commands
