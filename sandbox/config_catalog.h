// The configuration keys the sandbox knows, with their default values.
#pragma once

#include <string>
#include <vector>

namespace lumora::sandbox {

struct ConfigSpec {
  std::string name;
  std::string default_value;
  bool sensitive = false;
  bool read_only = false;
};

enum class ConfigScope { kTopic, kBroker, kCluster, kEntity };

const std::vector<ConfigSpec>& ConfigCatalog(ConfigScope scope);
const ConfigSpec* FindConfig(ConfigScope scope, const std::string& name);

// Server defaults applied when topic creation leaves them out.
inline constexpr int kDefaultPartitions = 1;
inline constexpr int kDefaultReplicationFactor = 3;
inline constexpr int kMaxPartitions = 1000;

}  // namespace lumora::sandbox
