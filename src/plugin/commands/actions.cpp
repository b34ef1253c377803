#include "plugin/commands/actions.h"

namespace lumora::commands {

ActionRegistry& ActionRegistry::Global() {
  // Built on first use, so registrars in any file may run in any order.
  static ActionRegistry registry;
  return registry;
}

void ActionRegistry::Add(const std::string& name, CommandFactory factory) {
  entries_[name] = Entry{std::move(factory), nullptr};
}

void ActionRegistry::Add(const std::string& name, ActionFunction function) {
  entries_[name] = Entry{nullptr, std::move(function)};
}

std::function<void(const CommandLine&)> ActionRegistry::Bind(const std::string& name,
                                                            const ActionContext& lent) const {
  const auto it = entries_.find(name);
  if (it == entries_.end()) {
    // The family of this command is not built yet: nothing to do.
    return [](const CommandLine&) {};
  }
  const Entry& entry = it->second;
  if (entry.factory) {
    return [factory = entry.factory, lent](const CommandLine& line) { factory(lent)->Run(line); };
  }
  return [function = entry.function, lent](const CommandLine& line) {
    function(line, lent.ui, lent.client, lent.context.PluginConfig());
  };
}

}  // namespace lumora::commands
