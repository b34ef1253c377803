// GET /v2/resource_instances: the resource controller's view of the
// user's Lumora instances. On loopback it shares the listener with the IAM
// service, so every instance's admin API is this sandbox. Tests replace the
// instances through POST /_sandbox/instances.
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

// Test-set instances: every text "{base}" becomes this listener's URL, so
// an instance can point its api-url at the sandbox (or a path below it).
// An instance without "resource_id" belongs to every known resource id.
nlohmann::json WithBase(nlohmann::json value, const std::string& base) {
  if (value.is_string()) {
    std::string text = value.get<std::string>();
    for (size_t at = text.find("{base}"); at != std::string::npos; at = text.find("{base}", at + base.size())) {
      text.replace(at, 6, base);
    }
    return text;
  }
  if (value.is_structured()) {
    for (auto& item : value) item = WithBase(item, base);
  }
  return value;
}

nlohmann::json ConfiguredInstances(const nlohmann::json& instances, const std::string& resource_id,
                                   const std::string& name, const std::string& base) {
  nlohmann::json out = nlohmann::json::array();
  for (const auto& item : instances) {
    if (!item.is_object()) continue;
    if (!name.empty() && item.value("name", "") != name) continue;
    if (item.contains("resource_id") && item["resource_id"] != resource_id) continue;
    nlohmann::json j = WithBase(item, base);
    if (!j.contains("resource_id")) j["resource_id"] = resource_id;
    out.push_back(j);
  }
  return out;
}

Reply Instances(Sandbox& sb, const Request& req) {
  const std::string resource_id = req.Param("resource_id");
  const std::string name = req.Param("name");
  const auto& ids = sb.Config().resource_ids;
  OJson resources = OJson::array();
  bool known = ids.empty() ? !resource_id.empty()
                           : std::find(ids.begin(), ids.end(), resource_id) != ids.end();
  if (known && req.Param("type") == "service_instance") {
    if (sb.Config().instances.is_array()) {
      for (const auto& item : ConfiguredInstances(sb.Config().instances, resource_id, name, req.base_url)) {
        resources.push_back(OJson::parse(item.dump()));
      }
    } else {
      for (const auto& s : kInstances) {
        if (!name.empty() && name != s.name) continue;
        resources.push_back(InstanceJson(s, resource_id, req.base_url));
      }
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

Reply SetInstances(Sandbox& sb, const Request& req) {
  auto body = nlohmann::json::parse(req.body, nullptr, false);
  if (!body.is_array() && !body.is_null()) {
    return ApiError(false, 400, codes::kInvalidRequest, "instances must be a JSON array or null");
  }
  sb.Config().instances = body;
  return Json(200, {{"instances", body.is_array() ? body.size() : 0}});
}

}  // namespace

void AddResourceControllerRoutes(Sandbox& sb) {
  sb.Routes().Add("GET", "/v2/resource_instances", Router::Access::kToken,
                  [&sb](const Request& q) { return Instances(sb, q); });
  // Test control: replaces the instances (a JSON array; null restores the
  // built-in ones).
  sb.Routes().Add("POST", "/_sandbox/instances", Router::Access::kOpen,
                  [&sb](const Request& q) { return SetInstances(sb, q); });
}

}  // namespace lumora::sandbox
