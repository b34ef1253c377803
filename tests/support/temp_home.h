// A throw-away home directory for one run of the plugin.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "support/process.h"

namespace lumora::testing {

// The host configuration values a login leaves behind. Every field is
// written (empty when not set), the way the host writes its file; `extra`
// adds or replaces keys.
// Every member has an initializer: GCC 12 warns when a designated initializer omits one without.
struct HostConfig {
  std::string cloud_name = "nvcloud";
  std::string iam_token{};          // with its type word, e.g. "Bearer eyJ..."
  std::string iam_refresh_token{};
  std::string iam_endpoint{};
  std::string api_endpoint{};
  std::string locale = "en_US";
  std::string color_enabled = "false";
  std::string trace{};
  int http_timeout = 0;
  nlohmann::json extra = nlohmann::json::object();
};

class TempHome {
 public:
  TempHome();
  ~TempHome();
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  const std::string& Dir() const { return dir_; }
  std::string ConfigHome() const { return dir_ + "/.nvcloud"; }
  std::string HostConfigPath() const { return ConfigHome() + "/config.json"; }
  std::string PluginStorePath() const { return ConfigHome() + "/plugins/lumora/config.json"; }
  std::string OrbctlHome() const { return dir_ + "/.orbctl"; }

  void WriteHostConfig(const HostConfig& values);
  nlohmann::json ReadHostConfig() const;  // null when missing or unreadable

  // plugins/lumora/config.json, whole.
  void WritePluginStore(const nlohmann::json& store);
  nlohmann::json ReadPluginStore() const;
  // What a successful init stores.
  void StoreEndpoints(const std::string& api_url, const std::string& schema_reg_url = "",
                      const std::string& clientauth_url = "");

  // The private platform CLI's orbctl.json and config.json under OrbctlHome().
  void WriteOrbctlFiles(const nlohmann::json& orbctl_json, const nlohmann::json& config_json);

  // NVCLOUD_CONFIG_HOME, NVCLOUD_HOME, HOME and ORBCTL_HOME pointed inside Dir().
  EnvVars Env() const;

 private:
  std::string dir_;
};

// Writes `value` as the host does: two-space indentation, keys sorted.
void WriteJsonFile(const std::string& path, const nlohmann::json& value);
nlohmann::json ReadJsonFile(const std::string& path);  // null when missing/bad

}  // namespace lumora::testing
