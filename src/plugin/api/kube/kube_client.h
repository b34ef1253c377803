// The plugin's Kubernetes access: a small REST client over the project's
// HTTP layer for the few reads private init and the zones view make.
// Objects come back as the server's JSON (items of a list, or one object);
// callers read the fields they need.
//
// Four constructors, all from the user's Kubernetes configuration
// (kube_config.h): the typed client set, the route client of the
// route.openshift.io/v1 group, a client for custom resources, and
// NewKubeClient, which hands the typed client set to the zones view.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "hostsdk/http/http.h"
#include "plugin/api/kube/kube_config.h"
#include "util/expected.h"

namespace lumora::api::kube {

// The Lumora operator's API group, also the domain of its label keys.
inline constexpr const char* kOperatorDomain = "lumora.norvane.com";

using Objects = std::vector<nlohmann::json>;

// Far beyond the namespaces, stateful sets, nodes or pods of any cluster the
// plugin looks at; a server that pages on past them is not answering a list.
inline constexpr size_t kMaxListPages = 1000;
inline constexpr size_t kMaxListItems = 100000;

// Whether `value` can stand as a label value in a selector: empty, or at
// most 63 letters, digits, "-", "_" and ".", beginning and ending with a
// letter or digit. Anything else (",", "!", "=", blanks) would add terms.
bool ValidLabelValue(std::string_view value);

// The host's time-out (seconds; 0: none) for every Kubernetes request of the
// run, as every other request has it; set before the first client is made.
void SetRequestTimeout(int64_t seconds);

// What every client of this file shares: the server, the credentials and
// the transport made from them.
class RestCore {
 public:
  explicit RestCore(RestConfig config);
  // GET server + path (+ "?" + query); the decoded JSON body of a 2xx
  // answer, else the error as the server states it.
  Expected<nlohmann::json> Get(const std::string& path, const std::string& query = "") const;
  // Every item of a list, following "continue" tokens; a failure when the
  // server repeats a token or the list passes kMaxListPages pages or
  // kMaxListItems items.
  Expected<Objects> List(const std::string& path, const std::string& label_selector) const;
  const RestConfig& config() const { return config_; }

 private:
  RestConfig config_;
  hostsdk::http::Client client_;
};

// Core resources and the apps group, plus discovery.
class KubeClientSet {
 public:
  explicit KubeClientSet(std::shared_ptr<const RestCore> core) : core_(std::move(core)) {}
  Expected<Objects> ListNamespaces() const;
  Expected<Objects> ListNodes() const;
  Expected<Objects> ListPods(const std::string& ns, const std::string& selector = "") const;
  Expected<Objects> ListStatefulSets(const std::string& ns, const std::string& selector) const;
  Expected<Objects> ListServices(const std::string& ns, const std::string& selector) const;
  Expected<Objects> ListConfigMaps(const std::string& ns, const std::string& selector) const;
  // None when the server serves `group_version` ("route.openshift.io/v1");
  // otherwise an error whose text contains "server does not support API
  // version" when it does not, or the failure of asking.
  Status ServerSupportsVersion(const std::string& group_version) const;

 private:
  std::shared_ptr<const RestCore> core_;
};

class RouteClient {
 public:
  explicit RouteClient(std::shared_ptr<const RestCore> core) : core_(std::move(core)) {}
  Expected<Objects> ListRoutes(const std::string& ns, const std::string& selector) const;

 private:
  std::shared_ptr<const RestCore> core_;
};

// Custom resources by group, version and plural resource name.
class UnstructuredClient {
 public:
  explicit UnstructuredClient(std::shared_ptr<const RestCore> core) : core_(std::move(core)) {}
  Expected<nlohmann::json> Get(const std::string& group, const std::string& version, const std::string& resource,
                               const std::string& ns, const std::string& name) const;

 private:
  std::shared_ptr<const RestCore> core_;
};

Expected<std::shared_ptr<KubeClientSet>> GetKubeClientSet();
Expected<std::shared_ptr<RouteClient>> GetOpenshiftRouteClientSet();
Expected<std::shared_ptr<UnstructuredClient>> GetUnstructuredClient();

// What the zones view gets: the typed client set behind one operation.
class KubeClient {
 public:
  virtual ~KubeClient() = default;
  virtual const KubeClientSet& GetClient() const = 0;
};
Expected<std::unique_ptr<KubeClient>> NewKubeClient();

// Small readers of the JSON objects above.
std::string Field(const nlohmann::json& object, std::initializer_list<const char*> path);
std::string Label(const nlohmann::json& object, const std::string& key);
bool HasLabel(const nlohmann::json& object, const std::string& key);

}  // namespace lumora::api::kube
