// /admin/entities/.../configs: client and user quotas. An entity is a user,
// a client or a user and client together; an empty name, or the segments
// "user-default" and "client-default" of operator-based installations,
// address the default user or client.
#include <set>

#include "sandbox/sandbox.h"
#include "sandbox/wire.h"

namespace lumora::sandbox {
namespace {

using Access = Router::Access;

constexpr const char* kDefaultName = "<default>";
const std::string kPrefix = "/admin/entities/";
const std::string kSuffix = "/configs";

// The segments between the prefix and the suffix, empty ones kept: the
// router drops them, but an empty name is how a default is addressed.
std::vector<std::string> EntitySegments(const std::string& path) {
  std::vector<std::string> segments;
  if (path.size() < kPrefix.size() + kSuffix.size() || path.compare(0, kPrefix.size(), kPrefix) != 0 ||
      path.compare(path.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0) {
    return segments;
  }
  const std::string inner = path.substr(kPrefix.size(), path.size() - kPrefix.size() - kSuffix.size());
  size_t start = 0;
  while (true) {
    size_t slash = inner.find('/', start);
    segments.push_back(inner.substr(start, slash == std::string::npos ? slash : slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return segments;
}

// "users/alice", "users/<default>/clients/app", ...; empty with the reason
// in `error` when the path is not a quota entity. A user comes before a
// client, each at most once.
std::string EntityKey(const Request& req, std::string* error) {
  static const std::set<std::string> kTypes = {"users", "clients", "ips"};
  const std::vector<std::string> segments = EntitySegments(req.path);
  std::string key;
  std::set<std::string> seen;
  for (size_t i = 0; i < segments.size(); ++i) {
    std::string type = segments[i];
    std::string name = kDefaultName;
    if (type == "user-default" || type == "client-default") {
      type = type == "user-default" ? "users" : "clients";
    } else if (kTypes.count(type) && i + 1 < segments.size()) {
      if (!segments[++i].empty()) name = segments[i];
    } else {
      *error = "Unknown entity '" + type + "'; use users, clients or ips followed by a name, user-default or "
               "client-default.";
      return "";
    }
    if (!seen.insert(type).second || (type == "users" && seen.count("clients"))) {
      *error = "An entity names a user, a client, or a user and then a client.";
      return "";
    }
    key += (key.empty() ? "" : "/") + type + "/" + name;
  }
  if (key.empty()) *error = "No entity was named.";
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
  // The router matches non-empty segments only; the handlers read the path
  // themselves, so every depth up to a user and a client is routed here.
  std::string pattern = "/admin/entities";
  for (int depth = 1; depth <= 4; ++depth) {
    pattern += "/{s" + std::to_string(depth) + "}";
    r.Add("GET", pattern + "/configs", Access::kToken, [&sb](const Request& q) { return Show(sb, q); });
    r.Add("PATCH", pattern + "/configs", Access::kToken, [&sb](const Request& q) { return Patch(sb, q); });
  }
}

}  // namespace lumora::sandbox
