// The admin service's answer records, written with the keys in the order
// clients expect and empty values left out where the service leaves them
// out.
#pragma once

#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "sandbox/config_catalog.h"
#include "sandbox/http_kit.h"
#include "sandbox/state.h"

namespace lumora::sandbox {

using OJson = nlohmann::ordered_json;

OJson BrokerJson(const Broker& b);
// name/value, plus source and the three flags when `verbose`; a sensitive
// value is never written.
OJson ConfigJson(const ConfigSpec& spec, const std::string* override_value,
                 const std::string& override_source, bool verbose);
OJson PartitionJson(const std::string& topic, const Partition& p);
// view "cli": configuration overrides with name and value; "console": the
// same overrides with their source and flags.
OJson TopicJson(const Topic& t, const std::string& view);

// Reads a list of ConfigUpdateDetail ({"name", "value", "reset_to_default"})
// and checks each name against `scope`. Returns 0, or an error code with
// the reason in `error`.
struct ConfigChange {
  std::string name;
  std::string value;
  bool reset = false;
};
long long ParseConfigChanges(const nlohmann::json& list, ConfigScope scope,
                             std::vector<ConfigChange>* out, std::string* error);
void ApplyConfigChanges(const std::vector<ConfigChange>& changes,
                        std::map<std::string, std::string>* overrides);

}  // namespace lumora::sandbox
