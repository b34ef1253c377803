// The public cloud's resource controller: where `init` finds the user's
// Lumora service instances.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "hostsdk/plugin/plugin_context.h"
#include "util/expected.h"

namespace lumora::api {

struct ServiceInstance {
  std::string GUID;        // "guid"
  std::string Name;        // "name"
  std::string ResourceID;  // "resource_id"
  std::string State;       // "state"
  // "extensions": any JSON object; absent when the answer had none.
  std::optional<nlohmann::json> Extensions;

  bool Empty() const {
    return GUID.empty() && Name.empty() && ResourceID.empty() && State.empty() && !Extensions;
  }
};

// One answer page; "next_url" is kept but never followed.
struct ServiceInstances {
  int64_t RowCount = 0;                // "rows_count"
  std::optional<std::string> NextUrl;  // "next_url"
  std::vector<ServiceInstance> Instances;  // "resources"
};

void from_json(const nlohmann::json& j, ServiceInstance& s);
void from_json(const nlohmann::json& j, ServiceInstances& s);

// Ascending byte order of Name; the order among equal names is not fixed.
void SortServiceInstancesByName(std::vector<ServiceInstance>& instances);

class RCAPIClient {
 public:
  virtual ~RCAPIClient() = default;
  // The instances of one catalog resource id, optionally only those with
  // this name; one answer page.
  virtual Expected<std::vector<ServiceInstance>> GetServiceInstances(const std::string& resource_id,
                                                                     const std::string& name) = 0;
};

// Authorization (the host's IAM token, when there is one), User-Agent and
// one Transaction-Id for the client's life; the admin client's HTTP rules.
std::unique_ptr<RCAPIClient> NewRCAPIClient(hostsdk::PluginContext& context, const std::string& rc_endpoint);

}  // namespace lumora::api
