// The Kubernetes API subset of private installations: discovery, lists of
// namespaces, nodes, pods, stateful sets, services, config maps and routes
// with label selectors, and the operator's custom resource. Enough for the
// plugin's init and zones view and for a real client's "get".
#include <sstream>

#include "sandbox/kube_state.h"
#include "sandbox/sandbox.h"
#include "util/strings.h"

namespace lumora::sandbox {
namespace {

using Access = Router::Access;
using nlohmann::json;

// Builds a Kubernetes Status object, the body a Kubernetes client expects for a failure. It
// carries the same code in the HTTP status and in the body.
Reply Status(int code, const std::string& reason, const std::string& message) {
  return Json(code, {{"kind", "Status"}, {"apiVersion", "v1"}, {"metadata", json::object()},
                     {"status", "Failure"}, {"message", message}, {"reason", reason}, {"code", code}});
}

// The API server takes the private platform's access token as its bearer
// token, as a cluster wired to the platform's identity service does.
Reply CheckToken(Sandbox& sb, const Request& req) {
  Reply ok;
  ok.status = 0;
  if (sb.Config().auth == "none") return ok;
  // The realm is fixed to "private", unlike the Kafka user area, which uses the sandbox's own
  // realm.
  if (sb.Tokens().CheckBearer(req.Header("Authorization"), "private", Sandbox::Now()) == TokenCheck::kValid) {
    return ok;
  }
  return Status(401, "Unauthorized", "Unauthorized");
}

// Equality-based selectors: "k=v", "k==v", "k!=v", "k" (has), "!k" (has
// not), joined by ","; blanks around terms are allowed.
struct Term {
  std::string key, value;
  enum { kEq, kNe, kHas, kHasNot } op = kEq;
};

// Example: "app = kafka, tier!=db, !canary" gives app Eq kafka, tier Ne db and canary HasNot. "!="
// is searched before "=" because it contains one. An empty selector yields no terms and matches
// everything. An empty piece, as in "a,,b", fails. Terms already added stay in the vector on
// failure, but List then returns 400.
bool ParseSelector(const std::string& text, std::vector<Term>* terms) {
  std::stringstream in(text);
  std::string piece;
  while (std::getline(in, piece, ',')) {
    piece = Trim(piece, " ");
    if (piece.empty()) return false;
    Term t;
    if (auto at = piece.find("!="); at != std::string::npos) {
      t = {Trim(piece.substr(0, at), " "), Trim(piece.substr(at + 2), " "), Term::kNe};
    } else if (auto eq = piece.find('='); eq != std::string::npos) {
      // For "k==v" the '=' found is the first of the two, so both are skipped and the value is "v"
      // rather than "=v".
      const size_t skip = piece.compare(eq, 2, "==") == 0 ? 2 : 1;
      t = {Trim(piece.substr(0, eq), " "), Trim(piece.substr(eq + skip), " "), Term::kEq};
    } else if (piece.front() == '!') {
      t = {Trim(piece.substr(1), " "), "", Term::kHasNot};
    } else {
      t = {piece, "", Term::kHas};
    }
    // Keys holding blanks or parentheses are refused, so set-based forms such as "env in (a,b)"
    // return a 400.
    if (t.key.empty() || t.key.find_first_of(" ()") != std::string::npos) return false;
    terms->push_back(t);
  }
  return true;
}

bool Selected(const json& object, const std::vector<Term>& terms) {
  // Missing metadata or labels count as no labels, and a non-string label value counts as absent.
  // A Ne term therefore passes when the label is missing.
  const json labels = object.value("metadata", json::object()).value("labels", json::object());
  for (const auto& t : terms) {
    const auto it = labels.find(t.key);
    const bool has = it != labels.end() && it->is_string();
    const std::string value = has ? it->get<std::string>() : "";
    switch (t.op) {
      case Term::kEq: if (!has || value != t.value) return false; break;
      case Term::kNe: if (has && value == t.value) return false; break;
      case Term::kHas: if (!has) return false; break;
      case Term::kHasNot: if (has) return false; break;
    }
  }
  return true;
}

// Fills the listener's address into everything served.
Reply Served(const Request& req, int code, const json& body) {
  std::string text = body.dump();
  std::string host = req.base_url.substr(req.base_url.find("://") + 3);
  const std::string ip = host.substr(0, host.rfind(':'));
  const std::string port = host.substr(host.rfind(':') + 1);
  // A quoted port placeholder becomes a number, as node ports are.
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"\"{{sandbox-port}}\"", port},
                                 {"{{sandbox-host}}", host},
                                 {"{{sandbox-ip}}", ip}, {"{{sandbox-port}}", port}}) {
    // The search resumes after the inserted text, so a replacement that contains the placeholder
    // is not scanned again.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
      text.replace(at, from.size(), to);
    }
  }
  Reply r;
  r.status = code;
  r.body = text;
  return r;
}

struct Kind {
  const char* resource;
  const char* group_version;  // "v1", "apps/v1", ...
  const char* kind;
  bool namespaced;
};

// The route kind exists only when the cluster has the route API turned on. Discovery and lookups
// both follow that switch.
std::vector<Kind> Kinds(bool routes) {
  std::vector<Kind> kinds = {
      {"namespaces", "v1", "Namespace", false},      {"nodes", "v1", "Node", false},
      {"pods", "v1", "Pod", true},                   {"services", "v1", "Service", true},
      {"configmaps", "v1", "ConfigMap", true},       {"statefulsets", "apps/v1", "StatefulSet", true},
      {"lumoras", "lumora.norvane.com/v1beta1", "Lumora", true},
  };
  if (routes) kinds.push_back({"routes", "route.openshift.io/v1", "Route", true});
  return kinds;
}

const Kind* FindKind(const KubeCluster& k, const std::string& group_version, const std::string& resource) {
  // The returned pointer points into this per-thread vector and stays valid only until the next
  // FindKind call on the same thread.
  static thread_local std::vector<Kind> kinds;
  kinds = Kinds(k.routes_api);
  for (const auto& kind : kinds) {
    if (kind.group_version == group_version && kind.resource == resource) return &kind;
  }
  return nullptr;
}

// Namespaces are stored as bare names, and a minimal object is built on each request. The uid is
// derived from the name and the creation timestamp is fixed.
json NamespaceObject(const std::string& name) {
  return {{"metadata", {{"name", name}, {"uid", "ns-" + name}, {"creationTimestamp", "2026-01-01T00:00:00Z"}}},
          {"spec", {{"finalizers", {"kubernetes"}}}}, {"status", {{"phase", "Active"}}}};
}

Reply List(Sandbox& sb, const Request& req, const std::string& group_version, const std::string& resource,
           const std::string& ns) {
  // A known kind with no stored objects still yields an empty list with 200. Only an unknown
  // group, version and resource gets a 404.
  if (Reply denied = CheckToken(sb, req); denied.status != 0) return denied;
  const KubeCluster& k = sb.State().kube;
  const Kind* kind = FindKind(k, group_version, resource);
  if (kind == nullptr) return Status(404, "NotFound", "the server could not find the requested resource");
  std::vector<Term> terms;
  if (!ParseSelector(req.Param("labelSelector"), &terms) && !req.Param("labelSelector").empty()) {
    return Status(400, "BadRequest", "unable to parse requirement: " + req.Param("labelSelector"));
  }
  json items = json::array();
  std::vector<json> all;
  // Namespaces and nodes ignore the namespace path segment. Other kinds are filtered by it, and an
  // empty ns lists every namespace.
  if (resource == "namespaces") {
    for (const auto& name : k.namespaces) all.push_back(NamespaceObject(name.get<std::string>()));
  } else if (resource == "nodes") {
    for (const auto& n : k.nodes) all.push_back(n);
  } else if (auto it = k.objects.find(resource); it != k.objects.end()) {
    for (const auto& o : it->second) {
      if (ns.empty() || o.value("metadata", json::object()).value("namespace", "") == ns) all.push_back(o);
    }
  }
  for (auto& o : all) {
    if (Selected(o, terms)) items.push_back(o);
  }
  // Items are served as stored, without kind or apiVersion added, unlike GetObject.
  // resourceVersion is always "1".
  return Served(req, 200, {{"kind", std::string(kind->kind) + "List"}, {"apiVersion", group_version},
                           {"metadata", {{"resourceVersion", "1"}}}, {"items", items}});
}

Reply GetObject(Sandbox& sb, const Request& req, const std::string& group_version, const std::string& resource,
                const std::string& ns, const std::string& name) {
  if (Reply denied = CheckToken(sb, req); denied.status != 0) return denied;
  const KubeCluster& k = sb.State().kube;
  const Kind* kind = FindKind(k, group_version, resource);
  if (kind == nullptr) return Status(404, "NotFound", "the server could not find the requested resource");
  // Only the objects map is searched, so namespaces and nodes are never found by name. A match
  // needs the exact namespace and name.
  if (auto it = k.objects.find(resource); it != k.objects.end()) {
    for (const auto& o : it->second) {
      const json meta = o.value("metadata", json::object());
      if (meta.value("namespace", "") == ns && meta.value("name", "") == name) {
        json out = o;
        // Stored objects need not carry a kind or apiVersion; the matched kind fills them in on
        // the copy that is returned.
        out["kind"] = kind->kind;
        out["apiVersion"] = group_version;
        return Served(req, 200, out);
      }
    }
  }
  return Status(404, "NotFound", std::string(resource) + " \"" + name + "\" not found");
}

Reply ResourceList(Sandbox& sb, const Request& req, const std::string& group_version) {
  if (Reply denied = CheckToken(sb, req); denied.status != 0) return denied;
  json resources = json::array();
  for (const auto& kind : Kinds(sb.State().kube.routes_api)) {
    if (kind.group_version != group_version) continue;
    resources.push_back({{"name", kind.resource}, {"singularName", ""}, {"namespaced", kind.namespaced},
                         {"kind", kind.kind}, {"verbs", {"get", "list"}}});
  }
  // A group version with no kinds gets 404. Example: route.openshift.io/v1 when the route API is
  // off.
  if (resources.empty()) return Status(404, "NotFound", "the server could not find the requested resource");
  // Discovery answers go out through Json rather than Served, so placeholders in them are not
  // replaced.
  return Json(200, {{"kind", "APIResourceList"}, {"apiVersion", "v1"}, {"groupVersion", group_version},
                    {"resources", resources}});
}

Reply GroupList(Sandbox& sb, const Request& req) {
  if (Reply denied = CheckToken(sb, req); denied.status != 0) return denied;
  json groups = json::array();
  std::vector<std::pair<std::string, std::string>> served = {{"apps", "v1"}, {kOperatorGroup, "v1beta1"}};
  // The route group is announced only when routes_api is set, matching Kinds.
  if (sb.State().kube.routes_api) served.push_back({"route.openshift.io", "v1"});
  for (const auto& [group, version] : served) {
    const json v = {{"groupVersion", group + "/" + version}, {"version", version}};
    groups.push_back({{"name", group}, {"versions", {v}}, {"preferredVersion", v}});
  }
  return Json(200, {{"kind", "APIGroupList"}, {"apiVersion", "v1"}, {"groups", groups}});
}

}  // namespace

void AddKubeRoutes(Sandbox& sb) {
  auto& r = sb.Routes();
  r.Add("GET", "/api", Access::kOpen, [&sb](const Request& q) {
    if (Reply denied = CheckToken(sb, q); denied.status != 0) return denied;
    return Json(200, {{"kind", "APIVersions"}, {"versions", {"v1"}},
                      {"serverAddressByClientCIDRs", {{{"clientCIDR", "0.0.0.0/0"}, {"serverAddress", "127.0.0.1"}}}}});
  });
  r.Add("GET", "/apis", Access::kOpen, [&sb](const Request& q) { return GroupList(sb, q); });
  r.Add("GET", "/api/v1", Access::kOpen, [&sb](const Request& q) { return ResourceList(sb, q, "v1"); });
  r.Add("GET", "/api/v1/{resource}", Access::kOpen,
        [&sb](const Request& q) { return List(sb, q, "v1", q.Var("resource"), ""); });
  r.Add("GET", "/api/v1/namespaces/{ns}/{resource}", Access::kOpen,
        [&sb](const Request& q) { return List(sb, q, "v1", q.Var("resource"), q.Var("ns")); });
  r.Add("GET", "/apis/{group}/{version}", Access::kOpen, [&sb](const Request& q) {
    return ResourceList(sb, q, q.Var("group") + "/" + q.Var("version"));
  });
  r.Add("GET", "/apis/{group}/{version}/{resource}", Access::kOpen, [&sb](const Request& q) {
    return List(sb, q, q.Var("group") + "/" + q.Var("version"), q.Var("resource"), "");
  });
  r.Add("GET", "/apis/{group}/{version}/namespaces/{ns}/{resource}", Access::kOpen, [&sb](const Request& q) {
    return List(sb, q, q.Var("group") + "/" + q.Var("version"), q.Var("resource"), q.Var("ns"));
  });
  r.Add("GET", "/apis/{group}/{version}/namespaces/{ns}/{resource}/{name}", Access::kOpen,
        [&sb](const Request& q) {
          return GetObject(sb, q, q.Var("group") + "/" + q.Var("version"), q.Var("resource"), q.Var("ns"),
                           q.Var("name"));
        });
  // Test control: the whole cluster at once, or the route API switched.
  r.Add("POST", "/_sandbox/kube", Access::kOpen, [&sb](const Request& q) {
    // An empty body counts as {}, which resets the cluster to routes on and no namespaces, nodes
    // or objects.
    auto body = json::parse(q.body.empty() ? "{}" : q.body, nullptr, false);
    if (!body.is_object()) return ApiError(false, 400, codes::kInvalidRequest, "the cluster is a JSON object");
    // The whole cluster is replaced, not merged. The reply reports how many namespaces were kept.
    sb.State().kube = KubeClusterFrom(body);
    return Json(200, {{"namespaces", sb.State().kube.namespaces.size()}});
  });
}

KubeCluster KubeClusterFrom(const json& d) {
  KubeCluster k;
  // The route API defaults to on when the key is absent.
  k.routes_api = d.value("routes_api", true);
  if (auto it = d.find("namespaces"); it != d.end() && it->is_array()) {
    for (const auto& n : *it) {
      // Namespace entries that are not strings are dropped silently.
      if (n.is_string()) k.namespaces.push_back(n);
    }
  }
  if (auto it = d.find("nodes"); it != d.end() && it->is_array()) k.nodes = *it;
  if (auto it = d.find("objects"); it != d.end() && it->is_object()) {
    for (const auto& [resource, list] : it->items()) {
      // Each resource list is kept only if it is an array; the objects in it are stored as given,
      // without checks.
      if (list.is_array()) k.objects[resource] = list;
    }
  }
  return k;
}

}  // namespace lumora::sandbox
