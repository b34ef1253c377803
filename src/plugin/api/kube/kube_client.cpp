/*
 * A small Kubernetes REST client. One RestCore is built lazily from the user's configuration at
 * the first client and shared by every client; it holds the server, the credentials and an HTTP
 * client wrapped in trace logging. KubeClientSet, RouteClient and UnstructuredClient only assemble
 * paths, with each name escaped into a single segment, and pass them to RestCore::Get or
 * RestCore::List; List pages through continue tokens. An answer outside 2xx becomes an Error
 * carrying the server's message, status and body. SetRequestTimeout must run before the first
 * client, because the core reads the time-out once. Field, Label and HasLabel pull strings out of
 * the returned JSON and give "" or false for anything missing or of the wrong type.
 */
#include "plugin/api/kube/kube_client.h"

#include <set>

#include "hostsdk/http/curl_transport.h"
#include "hostsdk/http/urlenc.h"
#include "hostsdk/trace/transport.h"
#include "plugin/api/exchange.h"

namespace lumora::api::kube {
namespace {

namespace http = hostsdk::http;

// The server's own words when it sent a Status object, so a refusal reads
// as the cluster states it ("pods is forbidden: ...").
std::string RefusalText(const http::Response& response) {
  // The parse is called with exceptions off. A body that is not JSON yields a discarded value,
  // which is not an object, so it falls through to the generic text.
  auto body = nlohmann::json::parse(response.body, nullptr, false);
  if (body.is_object()) {
    if (auto m = body.find("message"); m != body.end() && m->is_string() && !m->get<std::string>().empty()) {
      return m->get<std::string>();
    }
  }
  // A 401 with no usable message, such as an HTML page, still reads as Unauthorized. Any other
  // code, say 503, gives the generic sentence with that number.
  if (response.status_code == 401) return "Unauthorized";
  return "the server responded with the status code " + std::to_string(response.status_code) +
         " but did not return more information";
}

// The status and the raw body travel beside the text, for callers that need more than the message.
Error AnswerError(const http::Response& response) {
  Error error{RefusalText(response)};
  error.status = response.status_code;
  error.body = response.body;
  return error;
}

// One path segment whatever the name holds: "." and ".." are encoded too,
// since the HTTP layer folds them, and a namespace ".." would list the
// whole cluster.
std::string Escape(const std::string& segment) { return PathSegment(segment); }

// A function-local static, starting at 0, so it is initialised before any use, even from other
// static initialisers.
int64_t& RequestTimeoutSeconds() {
  static int64_t seconds = 0;
  return seconds;
}

// The lambda runs only on the first call, and its result, success or error, is kept for the whole
// run. A configuration that failed to load therefore fails every later client the same way without
// rereading the file. Every client shares this one core.
Expected<std::shared_ptr<const RestCore>> SharedCore() {
  // One configuration per run, read at the first client.
  static Expected<std::shared_ptr<const RestCore>> core = []() -> Expected<std::shared_ptr<const RestCore>> {
    auto config = LoadRestConfig();
    if (!config) return config.error();
    return std::shared_ptr<const RestCore>(std::make_shared<RestCore>(*config));
  }();
  return core;
}

class TypedKubeClient final : public KubeClient {
 public:
  explicit TypedKubeClient(std::shared_ptr<KubeClientSet> set) : set_(std::move(set)) {}
  const KubeClientSet& GetClient() const override { return *set_; }

 private:
  std::shared_ptr<KubeClientSet> set_;
};

}  // namespace

void SetRequestTimeout(int64_t seconds) { RequestTimeoutSeconds() = seconds; }

// Worked cases: "zone-1" passes; "-zone" fails on its first character; "a,b" fails inside the
// loop; a 64-character value fails the size check before any scan.
bool ValidLabelValue(std::string_view value) {
  if (value.empty()) return true;
  if (value.size() > 63) return false;
  auto alnum = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); };
  if (!alnum(value.front()) || !alnum(value.back())) return false;
  for (char c : value) {
    if (!alnum(c) && c != '-' && c != '_' && c != '.') return false;
  }
  return true;
}

RestCore::RestCore(RestConfig config) : config_(std::move(config)) {
  http::TransportOptions options;
  // Proxy settings come from the environment, while TLS verification, the CA and the client
  // certificate come from the configuration.
  options.proxy_from_environment = true;
  options.insecure_skip_verify = config_.insecure;
  options.ca_pem = config_.ca_pem;
  options.client_cert_pem = config_.client_cert_pem;
  options.client_key_pem = config_.client_key_pem;
  client_.transport = hostsdk::trace::NewTraceLoggingTransport(http::NewTransport(options));
  // The time-out is read here, once per core. Since SharedCore builds only one core,
  // SetRequestTimeout has no effect after the first client.
  client_.timeout = std::chrono::seconds(RequestTimeoutSeconds());
}

Expected<nlohmann::json> RestCore::Get(const std::string& path, const std::string& query) const {
  http::Request request;
  request.method = "GET";
  // ParseRestConfig trims trailing slashes from the server, and every path given here begins with
  // "/".
  request.url = config_.server + path + (query.empty() ? "" : "?" + query);
  request.header.Set("Accept", "application/json");
  // Without a token the header is omitted, and the request carries only the client certificate, if
  // one was configured.
  if (!config_.token.empty()) request.header.Set("Authorization", "Bearer " + config_.token);
  auto response = client_.Do(request);
  if (!response) return response.error();
  // Any status outside 200–299, redirects included, becomes an error.
  if (response->status_code < 200 || response->status_code > 299) return AnswerError(*response);
  auto body = nlohmann::json::parse(response->body, nullptr, false);
  // An array or a scalar is rejected just like text that fails to parse.
  if (body.is_discarded() || !body.is_object()) {
    return MakeError("the answer to GET " + path + " is not a JSON object");
  }
  return body;
}

Expected<Objects> RestCore::List(const std::string& path, const std::string& label_selector) const {
  Objects items;
  std::string next;
  std::set<std::string> seen;
  do {
    // seen counts continue tokens. Page 1 is sent with no token, and page k uses token k-1. The
    // check below therefore fires when the token for page kMaxListPages + 1 would be sent, so at
    // most kMaxListPages pages are fetched. A token the server returns a second time, say "t1",
    // fails the insert.
    if (!next.empty() && !seen.insert(next).second) {
      return MakeError("the list at " + path + " stopped: the server gave the same continue token twice");
    }
    if (seen.size() >= kMaxListPages) {
      return MakeError("the list at " + path + " stopped after " + std::to_string(kMaxListPages) + " pages");
    }
    std::string query;
    if (!next.empty()) query = "continue=" + http::QueryEscape(next);
    if (!label_selector.empty()) {
      // Appended: GCC 12 falsely warns (-Wrestrict, -Wstringop-overflow) on literal + temporary.
      query.append(query.empty() ? "" : "&").append("labelSelector=").append(http::QueryEscape(label_selector));
    }
    auto page = Get(path, query);
    if (!page) return page.error();
    if (auto it = page->find("items"); it != page->end() && it->is_array()) {
      for (auto& item : *it) {
        // Items that are not objects are dropped. Moving the items out leaves the page's metadata
        // intact for the continue read below.
        if (item.is_object()) items.push_back(std::move(item));
      }
    }
    // The check runs after each whole page, so the total can pass the limit by up to one page
    // before the list fails.
    if (items.size() > kMaxListItems) {
      return MakeError("the list at " + path + " stopped after " + std::to_string(kMaxListItems) + " items");
    }
    // A missing or non-string continue gives "", which ends the loop.
    next = Field(*page, {"metadata", "continue"});
  } while (!next.empty());
  return items;
}

Expected<Objects> KubeClientSet::ListNamespaces() const { return core_->List("/api/v1/namespaces", ""); }

Expected<Objects> KubeClientSet::ListNodes() const { return core_->List("/api/v1/nodes", ""); }

Expected<Objects> KubeClientSet::ListPods(const std::string& ns, const std::string& selector) const {
  return core_->List("/api/v1/namespaces/" + Escape(ns) + "/pods", selector);
}

Expected<Objects> KubeClientSet::ListStatefulSets(const std::string& ns, const std::string& selector) const {
  return core_->List("/apis/apps/v1/namespaces/" + Escape(ns) + "/statefulsets", selector);
}

Expected<Objects> KubeClientSet::ListServices(const std::string& ns, const std::string& selector) const {
  return core_->List("/api/v1/namespaces/" + Escape(ns) + "/services", selector);
}

Expected<Objects> KubeClientSet::ListConfigMaps(const std::string& ns, const std::string& selector) const {
  return core_->List("/api/v1/namespaces/" + Escape(ns) + "/configmaps", selector);
}

// The group list of /apis names every version the server serves.
Status KubeClientSet::ServerSupportsVersion(const std::string& group_version) const {
  // Only /apis is consulted, so the core "v1" group, which the server serves under /api, is never
  // matched.
  auto groups = core_->Get("/apis");
  if (!groups) return groups.error();
  if (auto list = groups->find("groups"); list != groups->end() && list->is_array()) {
    for (const auto& group : *list) {
      const auto versions = group.find("versions");
      // Groups or versions of an unexpected shape are skipped rather than treated as errors. Any
      // matching groupVersion, such as "apps/v1", returns no error.
      if (!group.is_object() || versions == group.end() || !versions->is_array()) continue;
      for (const auto& v : *versions) {
        if (Field(v, {"groupVersion"}) == group_version) return std::nullopt;
      }
    }
  }
  return MakeError("server does not support API version \"" + group_version + "\"");
}

Expected<Objects> RouteClient::ListRoutes(const std::string& ns, const std::string& selector) const {
  return core_->List("/apis/route.openshift.io/v1/namespaces/" + Escape(ns) + "/routes", selector);
}

Expected<nlohmann::json> UnstructuredClient::Get(const std::string& group, const std::string& version,
                                                 const std::string& resource, const std::string& ns,
                                                 const std::string& name) const {
  // Every part, the group included, is escaped into one segment, so no part can add or climb path
  // levels.
  return core_->Get("/apis/" + Escape(group) + "/" + Escape(version) + "/namespaces/" + Escape(ns) + "/" +
                    Escape(resource) + "/" + Escape(name));
}

// Each factory hands back a new wrapper around SharedCore's single core; a configuration error
// comes back from each of them.
Expected<std::shared_ptr<KubeClientSet>> GetKubeClientSet() {
  auto core = SharedCore();
  if (!core) return core.error();
  return std::make_shared<KubeClientSet>(*core);
}

Expected<std::shared_ptr<RouteClient>> GetOpenshiftRouteClientSet() {
  auto core = SharedCore();
  if (!core) return core.error();
  return std::make_shared<RouteClient>(*core);
}

Expected<std::shared_ptr<UnstructuredClient>> GetUnstructuredClient() {
  auto core = SharedCore();
  if (!core) return core.error();
  return std::make_shared<UnstructuredClient>(*core);
}

Expected<std::unique_ptr<KubeClient>> NewKubeClient() {
  auto set = GetKubeClientSet();
  if (!set) return set.error();
  // The TypedKubeClient takes its own reference to the client set, so the set lives as long as the
  // KubeClient.
  return std::unique_ptr<KubeClient>(std::make_unique<TypedKubeClient>(*set));
}

// Follows the keys in order. {"metadata","continue"} on {"metadata":{"continue":"t"}} gives "t". A
// missing key, a non-object along the way, or a non-string at the end, such as a number, gives "".
std::string Field(const nlohmann::json& object, std::initializer_list<const char*> path) {
  const nlohmann::json* at = &object;
  for (const char* key : path) {
    if (!at->is_object()) return "";
    auto it = at->find(key);
    if (it == at->end()) return "";
    at = &*it;
  }
  return at->is_string() ? at->get<std::string>() : "";
}

// Gives "" for a missing label and for a label whose value is not a string; HasLabel separates an
// empty label from an absent one.
std::string Label(const nlohmann::json& object, const std::string& key) {
  auto meta = object.find("metadata");
  if (meta == object.end() || !meta->is_object()) return "";
  auto labels = meta->find("labels");
  if (labels == meta->end() || !labels->is_object()) return "";
  auto it = labels->find(key);
  return it != labels->end() && it->is_string() ? it->get<std::string>() : "";
}

// True for any value under the key, including "" and non-strings.
bool HasLabel(const nlohmann::json& object, const std::string& key) {
  auto meta = object.find("metadata");
  if (meta == object.end() || !meta->is_object()) return false;
  auto labels = meta->find("labels");
  return labels != meta->end() && labels->is_object() && labels->contains(key);
}

}  // namespace lumora::api::kube
