// The cluster, broker and configuration commands: show the cluster and a
// broker, read and change broker and cluster-wide configuration, and read
// and change client and user quotas (entity configuration).
#pragma once

#include <string>

#include "plugin/commands/command_def.h"
#include "plugin/commands/utils/env.h"

namespace lumora::commands {

// The table rows of this family, each for the namespace and the CLI name.
CommandDef GetClusterCommand(const std::string& ns, const std::string& cli);
CommandDef GetClusterConfigCommand(const std::string& ns, const std::string& cli);
CommandDef GetBrokerCommand(const std::string& ns, const std::string& cli);
CommandDef GetBrokerConfigCommand(const std::string& ns, const std::string& cli);
CommandDef GetEntityConfigCommand(const std::string& ns, const std::string& cli);

Outcome RunCluster(CommandEnv& env);
Outcome RunBroker(CommandEnv& env);
Outcome RunBrokerConfig(CommandEnv& env);
Outcome RunClusterConfig(CommandEnv& env);
Outcome RunEntityConfig(CommandEnv& env);

}  // namespace lumora::commands
