/*
 * Moves the four settings `init` keeps between the host's plugin configuration store and a Config,
 * and builds each run's Config by layering. A read failure writes a diagnostic line and leaves its
 * field as it was. ReadPluginConfig applies the store before the command line, so options given on
 * the command line override stored values.
 */
#include "plugin/config/config.h"

#include "hostsdk/plugin/plugin_config.h"
#include "plugin/config/command_line.h"
#include "plugin/config/diagnostics.h"

namespace lumora {
namespace {

// Appended piece by piece: GCC 12 takes a chain of "+" on a temporary here
// for a write past its end (-Warray-bounds), which it is not.
void WriteRetrieveFailure(const char* type, const char* key, const std::string& error) {
  // Produces, for example, failed to retrieve plugin configuration type 'bool' for
  // 'operator-based': followed by the store's error message.
  std::string text = "failed to retrieve plugin configuration type '";
  text += type;
  text += "' for '";
  text += key;
  text += "': ";
  text += error;
  WriteConfigDiagnostic(text);
}

void LoadText(const hostsdk::PluginConfig& store, const char* key, std::string& field) {
  if (!store.Exists(key)) return;
  auto value = store.GetString(key);
  if (value.ok()) {
    field = value.value();
  } else {
    WriteRetrieveFailure("string", key, value.error().message);
  }
}

void LoadBool(const hostsdk::PluginConfig& store, const char* key, bool& field) {
  if (!store.Exists(key)) return;
  auto value = store.GetBool(key);
  if (value.ok()) {
    field = value.value();
  } else {
    WriteRetrieveFailure("bool", key, value.error().message);
  }
}

std::string MemberOr(const std::map<std::string, std::string>& m, const char* key) {
  auto it = m.find(key);
  // A member missing from the stored map yields an empty string, so it overwrites the endpoint
  // field instead of leaving it alone.
  return it == m.end() ? "" : it->second;
}

}  // namespace

void Config::LoadFromPluginConfig(const hostsdk::PluginConfig& store) {
  LoadText(store, "namespace", Namespace);
  LoadText(store, "helm-release", HelmRelease);
  LoadBool(store, "operator-based", OperatorBased);
  // Read last and without an Exists check; on failure none of the three endpoints is touched,
  // while the scalar settings above are already loaded.
  auto endpoints = store.GetStringMapString("endpoints");
  if (!endpoints.ok()) {
    WriteConfigDiagnostic("failed to retrieve plugin configuration for 'endpoints': " +
                          endpoints.error().message);
    return;
  }
  Endpoints.AdminAPIEndpoint = MemberOr(endpoints.value(), "api-url");
  Endpoints.ClientAuthEndpoint = MemberOr(endpoints.value(), "clientauth-url");
  Endpoints.SchemaRegEndpoint = MemberOr(endpoints.value(), "schema-reg-url");
}

void Config::StorePluginConfig(hostsdk::PluginConfig& store) const {
  // Nested under one key, with the same member names LoadFromPluginConfig reads, so a stored
  // record loads back unchanged.
  nlohmann::json endpoints = {{"api-url", Endpoints.AdminAPIEndpoint},
                              {"schema-reg-url", Endpoints.SchemaRegEndpoint},
                              {"clientauth-url", Endpoints.ClientAuthEndpoint}};
  const std::pair<const char*, nlohmann::json> settings[] = {
      {"namespace", Namespace},
      {"helm-release", HelmRelease},
      {"endpoints", endpoints},
      {"operator-based", OperatorBased},
  };
  for (const auto& [key, value] : settings) {
    // A non-empty result from Set means failure; keys after it in the list are left unwritten.
    if (auto err = store.Set(key, value)) {
      WriteConfigDiagnostic(std::string("failed to save plugin configuration for '") + key +
                            "': " + err->message);
      return;
    }
  }
}

Expected<Config> ReadPluginConfig(const CommandLine& command_line, hostsdk::PluginConfig& store,
                                  bool merge_stored) {
  ::lumora::Config config;
  if (merge_stored) config.LoadFromPluginConfig(store);
  // For example, a stored namespace "a" and a namespace option of "b" give "b".
  config.LoadFromContext(command_line);
  return config;
}

}  // namespace lumora
