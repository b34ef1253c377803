// How command families plug their actions into the dispatcher.
//
// CONTRACT FOR COMMAND FAMILIES
//
// Every command except init is run through the binding table that the
// dispatcher builds once per run, after its pre-run checks (stored endpoint,
// login or private platform configuration) and after it made the one
// APIClient of the run. A family registers its actions from its own file,
// with no edit anywhere else, through static registrars at namespace scope:
//
//   // src/plugin/commands/topics.cpp
//   #include "plugin/commands/actions.h"
//   namespace lumora::commands {
//   namespace {
//   class TopicsCmd final : public CommandObject {        // command object form
//    public:
//     explicit TopicsCmd(const ActionContext& c) : ui_(c.ui), client_(c.client), ctx_(c.context) {}
//     void Run(const CommandLine& line) override { ... }
//    private:
//     hostsdk::terminal::UI& ui_; api::APIClient& client_; hostsdk::PluginContext& ctx_;
//   };
//   void RunSchemas(const CommandLine& line, hostsdk::terminal::UI& ui,  // function form
//                   api::APIClient& client, hostsdk::PluginConfig& store) { ... }
//   const CommandRegistration kTopics("topics", MakeCommand<TopicsCmd>());
//   const CommandRegistration kSchemas("schemas", &RunSchemas);
//   }  // namespace
//   }  // namespace lumora::commands
//
// - Command object form: a factory receives the ActionContext (UI, APIClient,
//   host context, and the private platform configuration map, absent on the
//   public cloud, for iam-service-ids' `OrvisConfig`) and returns the object;
//   the dispatcher calls Run once. Variants (geo-replicator-topics-add and
//   -remove with `operation` "ADD"/"REMOVE") register a lambda factory.
// - Function form: ActionFunction(CommandLine, UI, APIClient, PluginConfig).
// - init is not in the table: its family registers an InitAction with
//   InitRegistration; the dispatcher runs it after the init checks.
// - Kubernetes access (private init, zones) goes through
//   SetKubernetesClientFactory; until a family installs one it succeeds.
// - A name that no family registered runs a placeholder that prints nothing.
// - Actions report failures through ui.Failed and return; the plugin object
//   turns a reported failure into exit status 1. Read options with
//   ReadPluginConfig/Config or the CommandLine; never exit the process.
// - The lumora executable links every object of this module, so a
//   registrar in any file of src/plugin/commands (or its subfolders listed
//   in lm_commands) is always seen. One registration per command name; a
//   second one for the same name replaces the first.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "hostsdk/plugin/plugin_config.h"
#include "hostsdk/plugin/plugin_context.h"
#include "hostsdk/terminal/ui.h"
#include "plugin/config/command_line.h"
#include "plugin/config/config.h"
#include "util/expected.h"

namespace lumora::api {
class APIClient;
}

namespace lumora::commands {

// What the dispatcher lends to an action for one run.
struct ActionContext {
  hostsdk::terminal::UI& ui;
  api::APIClient& client;
  hostsdk::PluginContext& context;
  // The private platform configuration map; absent on the public cloud.
  const std::optional<nlohmann::json>& orvis_config;
};

class CommandObject {
 public:
  virtual ~CommandObject() = default;
  virtual void Run(const CommandLine& line) = 0;
};

using CommandFactory = std::function<std::unique_ptr<CommandObject>(const ActionContext&)>;
using ActionFunction = std::function<void(const CommandLine&, hostsdk::terminal::UI&, api::APIClient&,
                                          hostsdk::PluginConfig&)>;

template <class T>
CommandFactory MakeCommand() {
  return [](const ActionContext& c) { return std::make_unique<T>(c); };
}

// What init receives (Parts of init are built by their family).
struct InitContext {
  hostsdk::terminal::UI& ui;
  hostsdk::PluginContext& context;
  // Absent on the public cloud.
  const std::optional<nlohmann::json>& orvis_config;
  // Makes the admin API client for the endpoints init settles on.
  std::function<std::unique_ptr<api::APIClient>(const Endpoints&, hostsdk::PluginContext&)> client_provider;
  // The resource controller's base URL (public cloud only, else empty).
  std::string resource_controller_endpoint;
};
using InitAction = std::function<void(const InitContext&, const CommandLine&)>;

// Kubernetes client creation for private init and zones; an error is shown
// as "INIT_KUBECTL_FAILURE".
using KubernetesClientFactory = std::function<Status()>;

// The process-wide registry the registrars fill.
class ActionRegistry {
 public:
  static ActionRegistry& Global();

  void Add(const std::string& name, CommandFactory factory);
  void Add(const std::string& name, ActionFunction function);
  void SetInit(InitAction action) { init_ = std::move(action); }
  void SetKubernetesClientFactory(KubernetesClientFactory f) { kube_ = std::move(f); }

  // The entry for a command bound to this run's lent objects; a placeholder
  // that prints nothing when no family registered the name.
  std::function<void(const CommandLine&)> Bind(const std::string& name, const ActionContext& lent) const;
  bool Has(const std::string& name) const { return entries_.count(name) > 0; }
  const InitAction& Init() const { return init_; }
  Status CreateKubernetesClients() const { return kube_ ? kube_() : std::nullopt; }

 private:
  struct Entry {
    CommandFactory factory;
    ActionFunction function;
  };
  std::map<std::string, Entry> entries_;
  InitAction init_;
  KubernetesClientFactory kube_;
};

struct CommandRegistration {
  CommandRegistration(const std::string& name, CommandFactory factory) {
    ActionRegistry::Global().Add(name, std::move(factory));
  }
  CommandRegistration(const std::string& name, ActionFunction function) {
    ActionRegistry::Global().Add(name, std::move(function));
  }
  template <class F>
    requires std::is_invocable_v<F, const CommandLine&, hostsdk::terminal::UI&, api::APIClient&,
                                 hostsdk::PluginConfig&>
  CommandRegistration(const std::string& name, F function)
      : CommandRegistration(name, ActionFunction(std::move(function))) {}
};

struct InitRegistration {
  explicit InitRegistration(InitAction action) { ActionRegistry::Global().SetInit(std::move(action)); }
};

}  // namespace lumora::commands
