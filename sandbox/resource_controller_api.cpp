// GET /v2/resource_instances: the resource controller's view of the
// user's Lumora instances. On loopback it shares the listener with the IAM
// service, so every instance's admin API is this sandbox.
#include <algorithm>

#include "sandbox/sandbox.h"
#include "sandbox/wire.h"

namespace lumora::sandbox {
namespace {

struct InstanceSpec {
  const char* guid;
  const char* name;
  const char* state;
  bool full_extensions;
};

const InstanceSpec kInstances[] = {
    {"8f14e45f-ceea-467a-9b3c-1d2e3f405162", "lumora-demo", "active", true},
    {"c9f0f895-fb98-4b91-8f1e-2a3b4c5d6e7f", "lumora-dev", "active", false},
    {"45c48cce-2e2d-4fbd-a1c2-b3d4e5f60718", "lumora-retired", "removed", false},
};

OJson InstanceJson(const InstanceSpec& s, const std::string& resource_id, const std::string& api_url) {
  OJson j;
  j["guid"] = s.guid;
  j["name"] = s.name;
  j["resource_id"] = resource_id;
  j["state"] = s.state;
  OJson ext;
  ext["api-url"] = api_url;
  if (s.full_extensions) {
    ext["service-endpoints"] = "public-and-private";
    ext["private_ip_allowlist"] = OJson::array({"10.0.0.0/8", "192.168.10.0/24"});
    ext["storage_size"] = "2048";
    ext["throughput"] = "150";
    ext["kms_key_crn"] = "crn:v1:nvcloud:public:kms:eu-de:a/2718281:key:5e1f0c2a-demo";
  } else {
    ext["service-endpoints"] = "public";
    ext["private_ip_allowlist"] = OJson::array();
  }
  j["extensions"] = ext;
  return j;
}

Reply Instances(Sandbox& sb, const Request& req) {
  const std::string resource_id = req.Param("resource_id");
  const std::string name = req.Param("name");
  const auto& ids = sb.Config().resource_ids;
  OJson resources = OJson::array();
  bool known = ids.empty() ? !resource_id.empty()
                           : std::find(ids.begin(), ids.end(), resource_id) != ids.end();
  if (known && req.Param("type") == "service_instance") {
    for (const auto& s : kInstances) {
      if (!name.empty() && name != s.name) continue;
      resources.push_back(InstanceJson(s, resource_id, req.base_url));
    }
  }
  OJson j;
  j["rows_count"] = resources.size();
  j["next_url"] = nullptr;
  j["resources"] = resources;
  Reply r;
  r.body = j.dump();
  return r;
}

}  // namespace

void AddResourceControllerRoutes(Sandbox& sb) {
  sb.Routes().Add("GET", "/v2/resource_instances", Router::Access::kToken,
                  [&sb](const Request& q) { return Instances(sb, q); });
}

}  // namespace lumora::sandbox
