// /admin/entities/.../configs: client and user quotas.
#include <set>

#include "sandbox/sandbox.h"
#include "sandbox/wire.h"

namespace lumora::sandbox {
namespace {

using Access = Router::Access;

// "users/alice" or "users/alice/clients/app"; empty when the path is not
// a quota entity.
std::string EntityKey(const Request& req, std::string* error) {
  static const std::set<std::string> kTypes = {"users", "clients", "ips"};
  std::string key;
  for (int i = 1; i <= 2; ++i) {
    std::string type = req.Var("type" + std::to_string(i));
    if (type.empty()) break;
    if (!kTypes.count(type)) {
      *error = "Unknown entity type '" + type + "'; use users, clients or ips.";
      return "";
    }
    key += (key.empty() ? "" : "/") + type + "/" + req.Var("name" + std::to_string(i));
  }
  return key;
}

Reply Show(Sandbox& sb, const Request& req) {
  std::string error;
  std::string key = EntityKey(req, &error);
  if (key.empty()) return sb.Error(400, codes::kInvalidRequest, error);
  OJson out = OJson::array();
  auto it = sb.State().entities.find(key);
  if (it != sb.State().entities.end()) {
    for (const auto& [name, value] : it->second) {
      OJson j;
      j["name"] = name;
      j["value"] = value;
      out.push_back(j);
    }
  }
  Reply r;
  r.body = out.dump();
  return r;
}

Reply Patch(Sandbox& sb, const Request& req) {
  std::string error;
  std::string key = EntityKey(req, &error);
  if (key.empty()) return sb.Error(400, codes::kInvalidRequest, error);
  auto body = nlohmann::json::parse(req.body.empty() ? "[]" : req.body, nullptr, false);
  std::vector<ConfigChange> changes;
  if (long long code = ParseConfigChanges(body, ConfigScope::kEntity, &changes, &error)) {
    return sb.Error(400, code, error);
  }
  auto& configs = sb.State().entities[key];
  ApplyConfigChanges(changes, &configs);
  if (configs.empty()) sb.State().entities.erase(key);
  return Empty(202);
}

}  // namespace

void AddEntityRoutes(Sandbox& sb) {
  auto& r = sb.Routes();
  for (const char* path : {"/admin/entities/{type1}/{name1}/configs",
                           "/admin/entities/{type1}/{name1}/{type2}/{name2}/configs"}) {
    r.Add("GET", path, Access::kToken, [&sb](const Request& q) { return Show(sb, q); });
    r.Add("PATCH", path, Access::kToken, [&sb](const Request& q) { return Patch(sb, q); });
  }
}

}  // namespace lumora::sandbox
