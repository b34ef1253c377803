// `init`: finds the Lumora instance to administer and stores its admin API
// endpoint for every later command. Built by the dispatcher per run.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "hostsdk/plugin/plugin_context.h"
#include "hostsdk/terminal/ui.h"
#include "plugin/api/client.h"
#include "plugin/api/public/rc_client.h"
#include "plugin/config/command_line.h"
#include "plugin/config/config.h"

namespace lumora::commands {

using APIClientProvider =
    std::function<std::unique_ptr<api::APIClient>(const Endpoints&, hostsdk::PluginContext&)>;

// The catalog resource ids asked for, in order: the production list, or
// when the host's API endpoint names a staging ("stage") or test ("test")
// environment, the staging list (production id first).
std::vector<std::string> LumoraResourceIDs(const std::string& host_api_endpoint);

class InitCmd {
 public:
  // Borrowed for the run.
  hostsdk::terminal::UI* ui = nullptr;
  hostsdk::PluginContext* pluginContext = nullptr;
  APIClientProvider apiClientProvider;
  // Private world only: the private platform CLI's configuration. The
  // Kubernetes clients join here with the private flow.
  std::optional<nlohmann::json> OrvisConfig;
  // Public world only.
  std::unique_ptr<api::RCAPIClient> rcAPIClient;

  void Run(const CommandLine& command_line);

 private:
  void runForPublic(Config& config);
  void runForPrivate(Config& config);
  void runWithURL(Config& config);
  void runWithInstance(Config& config);
  bool checkAlive(const std::string& url);
  Expected<std::vector<api::ServiceInstance>> getServiceInstancesForPublic(const std::string& name);
  void printExtensions(const nlohmann::json& extensions);
};

// Whether `text` is an absolute URL (with a scheme) or an absolute path.
bool IsRequestURI(const std::string& text);

// Asks the user to choose among the instances, listed by name in byte
// order. An error when asking failed or nothing matched.
Expected<api::ServiceInstance> promptForServiceInstancesForPublic(hostsdk::terminal::UI& ui,
                                                                  std::vector<api::ServiceInstance> instances);

}  // namespace lumora::commands
