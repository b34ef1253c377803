// Where the host CLI keeps its configuration. Every function reads the
// environment at call time, so tests can point them at temporary homes.
#pragma once

#include <string>

namespace lumora::hostsdk {

// The value of the variable, or "" when it is unset or empty.
std::string EnvValue(const char* name);

// The first non-empty of the listed variables, or "".
std::string FirstEnvValue(std::initializer_list<const char*> names);

std::string JoinPath(const std::string& dir, const std::string& name);

// The user's home directory: HOMEDRIVE followed by HOMEPATH when that is
// non-empty, else USERPROFILE, else HOME (the last one is what Linux has).
std::string UserHomeDir();

// The directory in which .nvcloud or .brelix is looked for: NVCLOUD_HOME,
// else BRELIX_HOME, else the user's home directory.
std::string HostHomeDir();

// NVCLOUD_CONFIG_HOME, else HOME/.nvcloud when it exists, else HOME/.brelix.
std::string HostConfigDir();

std::string HostConfigFilePath();     // <config dir>/config.json
std::string LegacyConfigFilePath();   // <config dir>/.cf/config.json
std::string PluginRepoDir();          // <config dir>/plugins

}  // namespace lumora::hostsdk
