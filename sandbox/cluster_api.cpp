// Probes, the cluster, its brokers and their configuration.
#include <algorithm>

#include "sandbox/sandbox.h"
#include "sandbox/wire.h"

namespace lumora::sandbox {
namespace {

using Access = Router::Access;

// The cluster-wide dynamic configuration: only what was set, as the
// service lists it; defaults are not cluster-wide settings.
OJson ClusterConfigs(const ClusterState& st) {
  // Only overrides whose names appear in the cluster catalogue are listed; any other stored name
  // is skipped without notice.
  OJson configs = OJson::array();
  for (const auto& [name, value] : st.cluster_overrides) {
    const ConfigSpec* spec = FindConfig(ConfigScope::kCluster, name);
    if (spec) configs.push_back(ConfigJson(*spec, &value, "DYNAMIC_DEFAULT_BROKER_CONFIG", true));
  }
  return configs;
}

Reply Cluster(Sandbox& sb) {
  const auto& st = sb.State();
  OJson j;
  j["id"] = st.cluster_id;
  // When no broker has the controller id, "controller" becomes an empty object rather than being
  // left out.
  const Broker* controller = st.FindBroker(st.controller);
  j["controller"] = controller ? BrokerJson(*controller) : OJson::object();
  OJson brokers = OJson::array();
  for (const auto& b : st.brokers) brokers.push_back(BrokerJson(b));
  j["brokers"] = brokers;
  OJson configs = ClusterConfigs(st);
  // "configs" is added only when at least one known override exists.
  if (!configs.empty()) j["configs"] = configs;
  Reply r;
  r.body = j.dump();
  return r;
}

nlohmann::json ConfigList(const Request& req) {
  // An empty body parses as "{}", so "configs" falls back to an empty list and nothing changes; a
  // body that is not a JSON object yields null, which callers turn into a 400.
  auto body = nlohmann::json::parse(req.body.empty() ? "{}" : req.body, nullptr, false);
  if (!body.is_object()) return nullptr;
  return body.value("configs", nlohmann::json::array());
}

Reply NotAnObject(Sandbox& sb) {
  return sb.Error(400, codes::kInvalidRequest, "The request body is not a JSON object.");
}

Reply PatchConfigs(Sandbox& sb, const Request& req, ConfigScope scope,
                   std::map<std::string, std::string>* overrides) {
  nlohmann::json list = ConfigList(req);
  if (list.is_null()) return NotAnObject(sb);
  std::vector<ConfigChange> changes;
  std::string error;
  // A nonzero return is both the failure signal and the error code of the reply. Changes are
  // applied only after the whole list has parsed, so one bad item leaves the overrides untouched.
  if (long long code = ParseConfigChanges(list, scope, &changes, &error)) return sb.Error(400, code, error);
  ApplyConfigChanges(changes, overrides);
  return Empty(202);
}

// The static configuration every broker starts with. Settings that cannot
// change while a broker runs are set here, so read-only keys are accepted;
// only a broker's own id is not a cluster-wide setting. The sandbox's
// brokers "restart" at once: the values count from the next request.
Reply PatchStaticConfigs(Sandbox& sb, const Request& req) {
  nlohmann::json list = ConfigList(req);
  if (list.is_null()) return NotAnObject(sb);
  if (!list.is_array()) return sb.Error(400, codes::kInvalidRequest, "\"configs\" must be a list.");
  std::vector<ConfigChange> changes;
  for (const auto& item : list) {
    if (!item.is_object() || !item.contains("name") || !item["name"].is_string()) {
      return sb.Error(400, codes::kInvalidRequest, "Each configuration needs a \"name\".");
    }
    ConfigChange c;
    c.name = item["name"].get<std::string>();
    // A missing "value" becomes "", and a missing "reset_to_default" becomes false.
    c.value = item.value("value", "");
    c.reset = item.value("reset_to_default", false);
    // Keys are checked against the broker catalogue, but broker.id is refused because it belongs
    // to one broker. All items are validated before any is applied.
    if (FindConfig(ConfigScope::kBroker, c.name) == nullptr || c.name == "broker.id") {
      return sb.Error(400, codes::kUnknownConfig, "Unknown configuration key '" + c.name + "'.");
    }
    changes.push_back(c);
  }
  ApplyConfigChanges(changes, &sb.State().static_overrides);
  return Empty(202);
}

Broker* FindBroker(Sandbox& sb, const std::string& id_text) {
  // At most nine digits keeps std::stoi within int range (999999999 is below 2147483647); signs,
  // spaces and an empty id are refused, while "007" finds broker 7.
  if (id_text.empty() || id_text.size() > 9 ||
      !std::all_of(id_text.begin(), id_text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return nullptr;
  }
  return sb.State().FindBroker(std::stoi(id_text));
}

Reply BrokerNotFound(Sandbox& sb, const Request& req) {
  return sb.Error(404, codes::kBrokerNotFound, "Broker '" + req.Var("id") + "' not found.");
}

Reply ShowBroker(Sandbox& sb, const Request& req) {
  Broker* b = FindBroker(sb, req.Var("id"));
  if (!b) return BrokerNotFound(sb, req);
  OJson j = BrokerJson(*b);
  OJson configs = OJson::array();
  for (const auto& [name, value] : b->overrides) {
    const ConfigSpec* spec = FindConfig(ConfigScope::kBroker, name);
    if (spec) configs.push_back(ConfigJson(*spec, &value, "DYNAMIC_BROKER_CONFIG", false));
  }
  if (!configs.empty()) j["configs"] = configs;
  Reply r;
  r.body = j.dump();
  return r;
}

Reply BrokerConfigs(Sandbox& sb, const Request& req) {
  Broker* b = FindBroker(sb, req.Var("id"));
  if (!b) return BrokerNotFound(sb, req);
  std::string error;
  auto filter = NameFilter::Make(req.Param("config_filter"), &error);
  if (!filter) return sb.Error(400, codes::kInvalidRequest, error);
  // Verbose output only for the exact text "true"; "True" or "1" give the short form.
  const bool verbose = req.Param("verbose") == "true";
  // Precedence as a broker applies it: its own dynamic value, the
  // cluster-wide dynamic default, its static configuration, the default.
  const auto& cluster = sb.State().cluster_overrides;
  const auto& statics = sb.State().static_overrides;
  OJson out = OJson::array();
  for (const auto& spec : ConfigCatalog(ConfigScope::kBroker)) {
    if (!filter->Matches(spec.name)) continue;
    // Built on each pass so that value may point at it while ConfigJson runs in the same
    // iteration.
    std::string id_value = std::to_string(b->id);
    const std::string* value = nullptr;
    std::string source;
    // Example: broker override num.io.threads=16 and cluster override 12 gives "16" with
    // DYNAMIC_BROKER_CONFIG; with neither, a static value wins, and failing that the entry gets no
    // value.
    if (auto it = b->overrides.find(spec.name); it != b->overrides.end()) {
      value = &it->second;
      source = "DYNAMIC_BROKER_CONFIG";
    } else if (auto c = cluster.find(spec.name); c != cluster.end()) {
      value = &c->second;
      source = "DYNAMIC_DEFAULT_BROKER_CONFIG";
    } else if (auto st = statics.find(spec.name); st != statics.end()) {
      value = &st->second;
      source = "STATIC_BROKER_CONFIG";
    } else if (spec.name == "broker.id") {
      value = &id_value;
      source = "STATIC_BROKER_CONFIG";
    }
    // Every catalogue key that passes the filter is listed; one with no value anywhere goes out
    // with a null value and an empty source.
    out.push_back(ConfigJson(spec, value, source, verbose));
  }
  Reply r;
  r.body = out.dump();
  return r;
}

}  // namespace

void AddStatusRoutes(Sandbox& sb) {
  auto& r = sb.Routes();
  // The three probe routes need no token and always answer {"status":"OK"}.
  r.Add("GET", "/alive", Access::kOpen, [](const Request&) { return Json(200, {{"status", "OK"}}); });
  r.Add("GET", "/liveness", Access::kOpen, [](const Request&) { return Json(200, {{"status", "OK"}}); });
  r.Add("GET", "/status", Access::kOpen, [](const Request&) { return Json(200, {{"status", "OK"}}); });
}

void AddClusterRoutes(Sandbox& sb) {
  auto& r = sb.Routes();
  r.Add("GET", "/admin/cluster", Access::kToken, [&sb](const Request&) { return Cluster(sb); });
  r.Add("PATCH", "/admin/cluster", Access::kToken, [&sb](const Request& q) {
    return PatchConfigs(sb, q, ConfigScope::kCluster, &sb.State().cluster_overrides);
  });
  r.Add("PATCH", "/kubernetes/configmap/cluster", Access::kToken,
        [&sb](const Request& q) { return PatchStaticConfigs(sb, q); });
  r.Add("GET", "/admin/brokers/{id}", Access::kToken, [&sb](const Request& q) { return ShowBroker(sb, q); });
  r.Add("PATCH", "/admin/brokers/{id}", Access::kToken, [&sb](const Request& q) {
    // The broker is looked up before the body is read, so an unknown id gives 404 even when the
    // body is also invalid.
    Broker* b = FindBroker(sb, q.Var("id"));
    if (!b) return BrokerNotFound(sb, q);
    return PatchConfigs(sb, q, ConfigScope::kBroker, &b->overrides);
  });
  r.Add("GET", "/admin/brokers/{id}/configs", Access::kToken,
        [&sb](const Request& q) { return BrokerConfigs(sb, q); });
}

}  // namespace lumora::sandbox
