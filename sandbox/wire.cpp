/*
 * Turns cluster state into ordered_json answer records, keeping keys in insertion order and
 * leaving out empty fields. It also parses and applies configuration updates. TopicJson builds on
 * PartitionJson and ConfigJson. ParseConfigChanges checks a whole list against the config catalog
 * before ApplyConfigChanges writes to any overrides map, and the topic routes call them in that
 * order.
 */
#include "sandbox/wire.h"

namespace lumora::sandbox {

OJson BrokerJson(const Broker& b) {
  OJson j;
  j["id"] = b.id;
  j["host"] = b.host;
  j["port"] = b.port;
  // The rack is written only when one is set.
  if (!b.rack.empty()) j["rack"] = b.rack;
  return j;
}

OJson ConfigJson(const ConfigSpec& spec, const std::string* override_value,
                 const std::string& override_source, bool verbose) {
  OJson j;
  j["name"] = spec.name;
  // The override value is used if there is one, otherwise the default. It is written only when it
  // is non-empty and not sensitive.
  std::string value = override_value ? *override_value : spec.default_value;
  if (!spec.sensitive && !value.empty()) j["value"] = value;
  if (verbose) {
    // With no override, the source is "DEFAULT_CONFIG" and is_default is set.
    j["source"] = override_value ? override_source : "DEFAULT_CONFIG";
    if (!override_value) j["is_default"] = true;
    if (spec.sensitive) j["is_sensitive"] = true;
    if (spec.read_only) j["is_read_only"] = true;
  }
  return j;
}

OJson PartitionJson(const std::string& topic, const Partition& p) {
  OJson j;
  j["topic_name"] = topic;
  j["partition_id"] = p.id;
  j["leader"] = p.leader;
  j["replicas"] = p.replicas;
  // The ISR is written under two keys, and the partition id under two as well, so readers of
  // either spelling find it.
  j["inSyncReplicas"] = p.isr;
  j["id"] = p.id;
  j["in_sync_replicas"] = p.isr;
  return j;
}

OJson TopicJson(const Topic& t, const std::string& view) {
  OJson j;
  j["name"] = t.name;
  if (t.internal) j["is_internal"] = true;
  // With zero partitions, both partition_count and partition_summaries are left out. A replication
  // factor of 0 is also left out.
  if (!t.partitions.empty()) j["partition_count"] = t.partitions.size();
  if (t.replication_factor) j["replication_factor"] = t.replication_factor;
  if (!t.partitions.empty()) {
    OJson parts = OJson::array();
    for (const auto& p : t.partitions) parts.push_back(PartitionJson(t.name, p));
    j["partition_summaries"] = parts;
  }
  if (!t.overrides.empty()) {
    OJson configs = OJson::array();
    for (const auto& [name, value] : t.overrides) {
      const ConfigSpec* spec = FindConfig(ConfigScope::kTopic, name);
      // An override key missing from the catalog gets a spec with an empty default and no flags,
      // so it still prints its name and value.
      ConfigSpec fallback{name, ""};
      // Every entry here is an override, so the source is always DYNAMIC_TOPIC_CONFIG. Flags and
      // source appear only in the "console" view.
      configs.push_back(ConfigJson(spec ? *spec : fallback, &value, "DYNAMIC_TOPIC_CONFIG",
                                   view == "console"));
    }
    j["configs"] = configs;
  }
  return j;
}

// Stops at the first bad item, and items already appended stay in *out. The callers return as soon
// as they see an error code.
long long ParseConfigChanges(const nlohmann::json& list, ConfigScope scope,
                             std::vector<ConfigChange>* out, std::string* error) {
  if (!list.is_array()) {
    *error = "\"configs\" must be a list.";
    return codes::kInvalidRequest;
  }
  for (const auto& item : list) {
    if (!item.is_object() || !item.contains("name") || !item["name"].is_string()) {
      *error = "Each configuration needs a \"name\".";
      return codes::kInvalidRequest;
    }
    ConfigChange c;
    c.name = item["name"].get<std::string>();
    // A value that is not a string is ignored and left empty.
    if (item.contains("value") && item["value"].is_string()) c.value = item["value"].get<std::string>();
    if (item.contains("reset_to_default") && item["reset_to_default"].is_boolean()) {
      c.reset = item["reset_to_default"].get<bool>();
    }
    const ConfigSpec* spec = FindConfig(scope, c.name);
    if (spec == nullptr) {
      *error = "Unknown configuration key '" + c.name + "'.";
      return codes::kUnknownConfig;
    }
    if (spec->read_only) {
      *error = "Configuration key '" + c.name + "' is read-only.";
      return codes::kReadOnlyConfig;
    }
    out->push_back(c);
  }
  return 0;
}

void ApplyConfigChanges(const std::vector<ConfigChange>& changes,
                        std::map<std::string, std::string>* overrides) {
  for (const auto& c : changes) {
    // reset wins over value. Without reset, the value is stored even when it is empty.
    if (c.reset) {
      overrides->erase(c.name);
    } else {
      (*overrides)[c.name] = c.value;
    }
  }
}

}  // namespace lumora::sandbox
