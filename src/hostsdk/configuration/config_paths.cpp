/*
 * Resolves the host's configuration locations from environment variables. It falls back step by
 * step from override variables to home directories, then joins fixed file names onto the resulting
 * directory.
 */
#include "hostsdk/configuration/config_paths.h"

#include <cstdlib>

#include "util/files.h"

namespace lumora::hostsdk {

std::string EnvValue(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

std::string FirstEnvValue(std::initializer_list<const char*> names) {
  for (const char* name : names) {
    std::string v = EnvValue(name);
    if (!v.empty()) return v;
  }
  return "";
}

std::string JoinPath(const std::string& dir, const std::string& name) {
  // For example, "" + "a" gives "a", "/tmp/" + "a" gives "/tmp/a", and "/tmp" + "a" gives
  // "/tmp/a".
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

std::string UserHomeDir() {
  // Either variable alone is enough: with only HOMEPATH set, its value is returned by itself.
  std::string home = EnvValue("HOMEDRIVE") + EnvValue("HOMEPATH");
  if (!home.empty()) return home;
  return FirstEnvValue({"USERPROFILE", "HOME"});
}

std::string HostHomeDir() {
  std::string home = FirstEnvValue({"NVCLOUD_HOME", "BRELIX_HOME"});
  return home.empty() ? UserHomeDir() : home;
}

std::string HostConfigDir() {
  std::string dir = EnvValue("NVCLOUD_CONFIG_HOME");
  if (!dir.empty()) return dir;
  std::string home = HostHomeDir();
  std::string nvcloud = JoinPath(home, ".nvcloud");
  // This is checked on each call, so a .nvcloud directory created later wins from then on.
  if (FileExists(nvcloud)) return nvcloud;
  return JoinPath(home, ".brelix");
}

std::string HostConfigFilePath() { return JoinPath(HostConfigDir(), "config.json"); }

std::string LegacyConfigFilePath() {
  return JoinPath(JoinPath(HostConfigDir(), ".cf"), "config.json");
}

std::string PluginRepoDir() { return JoinPath(HostConfigDir(), "plugins"); }

}  // namespace lumora::hostsdk
