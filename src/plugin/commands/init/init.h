// `init`: finds the Lumora instance to administer and stores its admin API
// endpoint for every later command. Its row asks the dispatcher for no stored
// endpoint but for the clients that find an instance (kFindInstance).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "hostsdk/plugin/plugin_context.h"
#include "hostsdk/terminal/ui.h"
#include "plugin/commands/command_def.h"
#include "plugin/commands/utils/env.h"
#include "plugin/api/client.h"
#include "plugin/api/kube/kube_client.h"
#include "plugin/api/public/rc_client.h"
#include "plugin/config/config.h"

namespace lumora::commands {

// The table rows of this family, each for the namespace and the CLI name.
CommandDef GetInitCommand(const std::string& ns, const std::string& cli);

using APIClientProvider =
    std::function<std::unique_ptr<api::APIClient>(const Endpoints&, hostsdk::PluginContext&)>;

// The clients init finds an instance with, made by the dispatcher for a row
// with kFindInstance and lent to the run.
struct InstanceLookup {
  // Makes the admin API client for the endpoints init settles on.
  APIClientProvider client_provider;
  // Private platform only: the Kubernetes client set, the route client and
  // the custom resource client of the user's Kubernetes configuration.
  std::shared_ptr<api::kube::KubeClientSet> kube;
  std::shared_ptr<api::kube::RouteClient> routes;
  std::shared_ptr<api::kube::UnstructuredClient> unstructured;
  // Public cloud only.
  std::unique_ptr<api::RCAPIClient> rc_client;
};

Outcome RunInit(CommandEnv& env);

// Creates, in this order, the Kubernetes client set, the route client and
// the custom resource client of private init from the user's Kubernetes
// configuration into `lookup`; an error is shown as "INIT_KUBECTL_FAILURE".
Status CreateKubernetesClients(InstanceLookup& lookup);

// The catalog resource ids asked for, in order: the production list, or
// when the host's API endpoint names a staging ("stage") or test ("test")
// environment, the staging list (production id first).
std::vector<std::string> LumoraResourceIDs(const std::string& host_api_endpoint);

class InitCmd {
 public:
  // Borrowed for the run.
  hostsdk::terminal::UI* ui = nullptr;
  hostsdk::PluginContext* context = nullptr;
  APIClientProvider client_provider;
  // Private world only: the private platform CLI's configuration and the
  // Kubernetes clients.
  std::optional<nlohmann::json> orvis_config;
  std::shared_ptr<api::kube::KubeClientSet> kube_client;
  std::shared_ptr<api::kube::RouteClient> route_client;
  std::shared_ptr<api::kube::UnstructuredClient> unstructured_client;
  // Public world only.
  std::unique_ptr<api::RCAPIClient> rc_client;

  Outcome Run(Config& config);

 private:
  Outcome RunForPublic(Config& config);
  Outcome RunForPrivate(Config& config);
  Outcome RunWithURL(Config& config);
  Outcome RunWithInstance(Config& config);
  bool CheckAlive(const std::string& url);
  Expected<std::vector<api::ServiceInstance>> GetServiceInstancesForPublic(const std::string& name);
  void PrintExtensions(const nlohmann::json& extensions);
};

// Whether `text` is an absolute URL (with a scheme) or an absolute path.
bool IsRequestURI(const std::string& text);

// Asks the user to choose among the instances, listed by name in byte
// order. An error when asking failed or nothing matched.
Expected<api::ServiceInstance> PromptForServiceInstancesForPublic(hostsdk::terminal::UI& ui,
                                                                  std::vector<api::ServiceInstance> instances);

}  // namespace lumora::commands
