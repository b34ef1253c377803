/*
 * Creates a throw-away home directory, writes and reads the JSON files the host and the plugin
 * keep under it, and gives the environment variables that point a run there. Every write goes
 * through WriteJsonFile, which creates missing parent directories and throws on failure. The
 * directory and all its contents are removed when the object is destroyed.
 */
#include "support/temp_home.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "util/files.h"

namespace lumora::testing {

void WriteJsonFile(const std::string& path, const nlohmann::json& value) {
  std::filesystem::path p(path);
  // A returned status means failure; its message becomes a runtime_error.
  if (auto st = MakeDirs(p.parent_path().string()); st) throw std::runtime_error(st->message);
  if (auto st = WriteFileAtomic(path, value.dump(2) + "\n"); st) {
    throw std::runtime_error(st->message);
  }
}

nlohmann::json ReadJsonFile(const std::string& path) {
  auto text = ReadFile(path);
  // A missing or unreadable file gives JSON null. Text that does not parse gives a discarded
  // value, since parse is told not to throw.
  if (!text.ok()) return nullptr;
  return nlohmann::json::parse(text.value(), nullptr, false);
}

TempHome::TempHome() {
  const char* base = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset.
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/lumora-home-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  dir_ = pattern;
}

TempHome::~TempHome() {
  std::error_code ec;
  // The error_code overload keeps the destructor from throwing when removal fails.
  std::filesystem::remove_all(dir_, ec);
}

void TempHome::WriteHostConfig(const HostConfig& v) {
  nlohmann::json j = {
      {"APIEndpoint", v.api_endpoint},
      {"CloudName", v.cloud_name},
      {"ColorEnabled", v.color_enabled},
      {"HTTPTimeout", v.http_timeout},
      {"IAMEndpoint", v.iam_endpoint},
      {"IAMPrivateEndpoint", ""},
      {"IAMRefreshToken", v.iam_refresh_token},
      {"IAMToken", v.iam_token},
      {"IsPrivate", false},
      {"Locale", v.locale},
      {"SDKVersion", "1.2.0"},
      {"Trace", v.trace},
  };
  // These are applied after the fixed keys, so extra can replace any of them.
  for (const auto& [k, val] : v.extra.items()) j[k] = val;
  WriteJsonFile(HostConfigPath(), j);
}

nlohmann::json TempHome::ReadHostConfig() const { return ReadJsonFile(HostConfigPath()); }

void TempHome::WritePluginStore(const nlohmann::json& store) {
  WriteJsonFile(PluginStorePath(), store);
}

nlohmann::json TempHome::ReadPluginStore() const { return ReadJsonFile(PluginStorePath()); }

void TempHome::StoreEndpoints(const std::string& api_url, const std::string& schema_reg_url,
                              const std::string& clientauth_url) {
  WritePluginStore({{"endpoints",
                     {{"api-url", api_url},
                      {"clientauth-url", clientauth_url},
                      {"schema-reg-url", schema_reg_url}}},
                    {"helm-release", ""},
                    {"namespace", ""},
                    {"operator-based", false}});
}

void TempHome::WriteOrbctlFiles(const nlohmann::json& orbctl_json,
                                const nlohmann::json& config_json) {
  WriteJsonFile(OrbctlHome() + "/orbctl.json", orbctl_json);
  WriteJsonFile(OrbctlHome() + "/config.json", config_json);
}

EnvVars TempHome::Env() const {
  // HOME and NVCLOUD_HOME both name the directory itself.
  return {{"HOME", dir_},
          {"NVCLOUD_CONFIG_HOME", ConfigHome()},
          {"NVCLOUD_HOME", dir_},
          {"ORBCTL_HOME", OrbctlHome()}};
}

}  // namespace lumora::testing
