// The cluster, broker and configuration commands: show the cluster and a
// broker, read and change broker and cluster-wide configuration, and read
// and change client and user quotas (entity configuration).
#pragma once

#include "plugin/commands/common.h"

namespace lumora::commands {

void RunCluster(CommandEnv& env);
void RunBroker(CommandEnv& env);
void RunBrokerConfig(CommandEnv& env);
void RunClusterConfig(CommandEnv& env);
void RunEntityConfig(CommandEnv& env);

}  // namespace lumora::commands
