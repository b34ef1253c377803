// `init` on the private platform: finds the Lumora installation in the
// Kubernetes or OpenShift cluster of the user's Kubernetes configuration,
// works out its addresses, checks the admin API and stores the endpoints.
#include <algorithm>

#include "hostsdk/plugin/plugin_config.h"
#include "plugin/api/cluster_ops.h"
#include "plugin/commands/init/init.h"
#include "plugin/config/clouds.h"
#include "plugin/i18n/i18n.h"

namespace lumora::commands {
namespace {

namespace kube = api::kube;
using i18n::T;
using nlohmann::json;

const std::string kDomain = kube::kOperatorDomain;
const std::string kOperatorManaged = "app.kubernetes.io/managed-by=lumora-cluster-operator";

// Tried in this order when looking for routes of a component.
std::vector<std::string> AuthLabels() {
  return {kDomain + "/authentication-iam-bearer=true", kDomain + "/authentication-runas-anonymous=true",
          kDomain + "/authentication-no-authentication=true"};
}

std::string KafkaSelector(bool op, const std::string& release) {
  std::string s = op ? kOperatorManaged + ",app.kubernetes.io/name=kafka" : "app=norvane-lm,component=kafka";
  if (!release.empty()) s += op ? ",app.kubernetes.io/instance=" + release : ",release=" + release;
  return s;
}

std::string BasicSelector(bool op, const std::string& release) {
  return op ? kOperatorManaged + ",app.kubernetes.io/instance=" + release : "app=norvane-lm,release=" + release;
}

std::string AdminSelector(bool op, const std::string& basic, const std::string& auth = "") {
  if (!op) return basic + ",component=restproxy";
  return basic + ",app.kubernetes.io/name=admin-api" + (auth.empty() ? "" : "," + auth);
}

std::string UISelector(bool op, const std::string& basic) {
  return basic + (op ? ",app.kubernetes.io/name=admin-ui" : ",component=ui");
}

std::string IntegrationSelector(bool op) {
  return op ? "app.kubernetes.io/name=norvane-integration-navrel"
            : "app.kubernetes.io/name=norvane-orvis4i-prod, helm.sh/chart=norvane-orvis4i-prod";
}

// One installation found: its Kafka stateful set's namespace and name and
// its kind. Two with the same name in different namespaces stay apart.
struct Release {
  std::string name;
  std::string ns;
  bool op = false;
  std::string Choice() const { return name + " ( Namespace:" + ns + " )"; }
};

std::string Host(const json& route) { return kube::Field(route, {"spec", "host"}); }
bool HasTLS(const json& route) {
  auto spec = route.find("spec");
  return spec != route.end() && spec->is_object() && spec->contains("tls") && !(*spec)["tls"].is_null();
}
std::string TargetPort(const json& route) {
  auto spec = route.find("spec");
  if (spec == route.end() || !spec->is_object()) return "";
  auto port = spec->find("port");
  if (port == spec->end() || !port->is_object()) return "";
  auto target = port->find("targetPort");
  return target != port->end() && target->is_string() ? target->get<std::string>() : "";
}
std::string RouteAddress(const json& route) { return (HasTLS(route) ? "https://" : "http://") + Host(route); }

std::string ServiceType(const json& service) { return kube::Field(service, {"spec", "type"}); }
// The node port of the service's port at `index`, 0 when there is none.
int64_t NodePort(const json& service, size_t index) {
  auto spec = service.find("spec");
  if (spec == service.end() || !spec->is_object()) return 0;
  auto ports = spec->find("ports");
  if (ports == spec->end() || !ports->is_array() || ports->size() <= index) return 0;
  const json& port = (*ports)[index];
  auto node_port = port.find("nodePort");
  return port.is_object() && node_port != port.end() && node_port->is_number_integer() ? node_port->get<int64_t>() : 0;
}
size_t PortCount(const json& service) {
  auto spec = service.find("spec");
  if (spec == service.end() || !spec->is_object()) return 0;
  auto ports = spec->find("ports");
  return ports != spec->end() && ports->is_array() ? ports->size() : 0;
}

std::string Data(const json& config_map, const std::string& key) { return kube::Field(config_map, {"data", key.c_str()}); }
bool HasData(const json& config_map, const std::string& key) {
  auto data = config_map.find("data");
  return data != config_map.end() && data->is_object() && data->contains(key);
}

// Addresses are taken nearly as the installation publishes them; only a
// control character or a missing scheme makes one unusable.
Status CheckURL(const std::string& text) {
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7f) return MakeError(T("URL_CONTROL_CHARACTER", {{"URL", text}}));
  }
  if (!text.empty() && text.front() == ':') return MakeError(T("URL_NO_SCHEME", {{"URL", text}}));
  return std::nullopt;
}

// The installation found and how its addresses are published.
struct Installation {
  std::vector<std::string> namespaces;
  std::string basic;  // the selector of the installation's objects
  bool op = false;
  bool routes_mode = false;
};

// How a run ends.
enum class Ending {
  kFailed,   // the failure alone
  kNoAdmin,  // the table so far, then the failure
  kFound,    // the table, a bootstrap failure if there is one, OK, and the endpoints stored
};

// What one discovery mode finds, in the order the table shows it.
struct Discovered {
  Ending ending = Ending::kFailed;
  std::string failure;  // with kFound, why there is no bootstrap address
  std::string tessel_ui;  // routes modes only
  std::string admin;
  std::string api_status;
  std::string client_auth;
  std::string ui;
  const char* registry_row = nullptr;  // the schema registry's row, when it is not the admin API
  std::string registry;
  std::string bootstrap;
};

Discovered Failed(std::string failure) {
  Discovered found;
  found.failure = std::move(failure);
  return found;
}

class PrivateInit {
 public:
  PrivateInit(InitCmd& cmd, Config& config, const kube::KubeClientSet& kube, const kube::RouteClient& routes,
              const kube::UnstructuredClient& custom)
      : cmd_(cmd), ui_(*cmd.ui), config_(config), kube_(kube), routes_(routes), custom_(custom),
        table_(ui_.Table({"", ""})), cli_(CLINameForCloud(cmd.context->CloudName())) {}
  Outcome Run();

 private:
  void Row(const std::string& id, const std::string& value) { table_->Add({T(id), value}); }
  void Fail(const std::string& text) { ui_.Failed(text); }
  std::string APIFailure(const Error& e) { return T("API_REQUEST_FAILURE", {{"Error", e.message}}); }

  // Steps 1-8: the platform's endpoint, the installation and its mode.
  std::optional<Installation> Locate();
  bool CheckPlatformEndpoint();
  std::optional<std::vector<std::string>> Namespaces();
  bool FindReleases(const std::vector<std::string>& namespaces, std::vector<Release>* found);
  std::optional<Release> ChooseRelease(std::vector<Release> found);
  std::optional<bool> RoutesMode(bool op, const std::string& basic);

  // One discovery per mode. Each checks the admin API as soon as it has
  // its address, before asking the cluster for the rest.
  Discovered OperatorRoutes(const Installation& in);
  Discovered HelmRoutes(const Installation& in);
  Discovered NodePorts(const Installation& in);

  std::string TesselUI(const std::vector<std::string>& namespaces, bool op);
  // Routes mode, operator-based: the first route under the first
  // authentication label that has any.
  Expected<std::string> RouteUnderAuthLabels(const std::string& selector_without_auth);
  std::string OperatorAdmin(const std::string& basic, std::string* error);
  Discovered NoAdmin(Discovered found, const std::string& reason);
  Status CheckAdmin(Discovered& found);
  Status OperatorRegistry(const std::string& basic, Discovered& found);
  void OperatorBootstrap(const std::string& basic, Discovered& found);
  void HelmRoutesBootstrap(const std::string& basic, Discovered& found);
  Outcome Report(const Discovered& found);

  InitCmd& cmd_;
  hostsdk::terminal::UI& ui_;
  Config& config_;
  const kube::KubeClientSet& kube_;
  const kube::RouteClient& routes_;
  const kube::UnstructuredClient& custom_;
  std::unique_ptr<hostsdk::terminal::Table> table_;
  std::string cli_;
};

bool PrivateInit::FindReleases(const std::vector<std::string>& namespaces, std::vector<Release>* found) {
  Status last_error;
  bool listed = false;
  for (const auto& ns : namespaces) {
    for (bool op : {false, true}) {
      auto sets = kube_.ListStatefulSets(ns, KafkaSelector(op, config_.HelmRelease));
      if (!sets) {
        last_error = sets.error();
        continue;
      }
      listed = true;
      for (const auto& sts : *sets) {
        Release r;
        r.op = kube::Label(sts, "app.kubernetes.io/managed-by") == "lumora-cluster-operator";
        r.name = kube::Label(sts, r.op ? "app.kubernetes.io/instance" : "release");
        r.ns = kube::Field(sts, {"metadata", "namespace"});
        if (r.ns.empty()) r.ns = ns;
        // A name no label value can hold cannot be selected by again.
        if (!kube::ValidLabelValue(r.name)) continue;
        const bool seen = std::any_of(found->begin(), found->end(),
                                      [&](const Release& o) { return o.name == r.name && o.ns == r.ns; });
        if (!seen) found->push_back(r);
      }
    }
  }
  // A cluster showing no namespace at all has no installation either; only
  // listings that all failed are a failure.
  if (!listed && last_error) {
    Fail(T("INIT_LIST_SERVICES_FAILURE", {{"Error", last_error->message}, {"CLI", cli_}}));
    return false;
  }
  return true;
}

// Installations are told apart by namespace and release together: keyed by
// release name alone, a dev and a production release of one name would mix.
// The answer picks by position, and a release name found in several
// namespaces is asked about too.
std::optional<Release> PrivateInit::ChooseRelease(std::vector<Release> found) {
  if (found.empty()) {
    const bool ns = !config_.Namespace.empty(), release = !config_.HelmRelease.empty();
    i18n::Args args{{"Namespace", config_.Namespace}, {"HelmRelease", config_.HelmRelease}};
    Fail(T(ns ? (release ? "INIT_NO_LM_KAFKA_WITH_HELM_RELEASE" : "INIT_NO_LM_KAFKA")
              : (release ? "INIT_NO_LM_KAFKA_NO_NS_WITH_HELM_RELEASE" : "INIT_NO_LM_KAFKA_NO_NS"),
           args));
    return std::nullopt;
  }
  if (found.size() == 1) return found.front();
  std::vector<std::string> choices;
  for (const auto& r : found) choices.push_back(r.Choice());
  hostsdk::terminal::PromptOptions options;
  options.Required = true;
  options.HideDefault = true;
  auto prompt = ui_.ChoicesPrompt(T("INIT_SELECT_HELM_RELEASE"), choices, options);
  std::string answer;
  if (auto error = prompt.Resolve(answer)) {
    Fail(T("INIT_SELECT_HELM_RELEASE_FAILURE", {{"Error", error->message}}));
    return std::nullopt;
  }
  auto at = std::find(choices.begin(), choices.end(), answer);
  if (at == choices.end()) {
    Fail(T("INIT_SELECT_HELM_RELEASE_FAILURE", {{"Error", answer}}));
    return std::nullopt;
  }
  return found[static_cast<size_t>(at - choices.begin())];
}

std::string PrivateInit::TesselUI(const std::vector<std::string>& namespaces, bool op) {
  for (const auto& ns : namespaces) {
    auto routes = routes_.ListRoutes(ns, IntegrationSelector(op));
    if (!routes || routes->empty()) continue;
    return "https://" + Host(routes->front());
  }
  return T("INIT_LM_TESSEL_UI_ENDPOINT_NOT_FOUND");
}

Expected<std::string> PrivateInit::RouteUnderAuthLabels(const std::string& selector) {
  for (const auto& auth : AuthLabels()) {
    auto routes = routes_.ListRoutes(config_.Namespace, selector + "," + auth);
    if (!routes) return routes.error();
    if (!routes->empty()) return RouteAddress(routes->front());
  }
  return std::string();
}

Outcome PrivateInit::Run() {
  std::optional<Installation> in = Locate();
  if (!in) return Outcome::Failed;
  if (!in->routes_mode) return Report(NodePorts(*in));
  return Report(in->op ? OperatorRoutes(*in) : HelmRoutes(*in));
}

std::optional<Installation> PrivateInit::Locate() {
  // The release name goes into label selectors; one that is no label value
  // ("rel,component!=kafka") would add selector terms of its own.
  if (!kube::ValidLabelValue(config_.HelmRelease)) {
    Fail(T("INIT_INVALID_HELM_RELEASE", {{"HelmRelease", config_.HelmRelease}}));
    return std::nullopt;
  }
  // The platform's endpoint.
  if (!CheckPlatformEndpoint()) return std::nullopt;

  // Namespaces.
  std::optional<std::vector<std::string>> namespaces = Namespaces();
  if (!namespaces) return std::nullopt;

  // The installation.
  std::vector<Release> found;
  if (!FindReleases(*namespaces, &found)) return std::nullopt;
  auto chosen = ChooseRelease(std::move(found));
  if (!chosen) return std::nullopt;
  config_.HelmRelease = chosen->name;
  config_.Namespace = chosen->ns;
  config_.OperatorBased = chosen->op;
  const bool op = chosen->op;
  Row("INIT_NAMESPACE", config_.Namespace);
  Row("INIT_HELM_RELEASE", config_.HelmRelease);

  // Selector and mode.
  const std::string basic = BasicSelector(op, config_.HelmRelease);
  std::optional<bool> routes_mode = RoutesMode(op, basic);
  if (!routes_mode) return std::nullopt;
  return Installation{std::move(*namespaces), basic, op, *routes_mode};
}

bool PrivateInit::CheckPlatformEndpoint() {
  const json* endpoint = nullptr;
  if (cmd_.orvis_config && cmd_.orvis_config->is_object()) {
    if (auto it = cmd_.orvis_config->find("APIEndpoint"); it != cmd_.orvis_config->end()) endpoint = &*it;
  }
  if (endpoint == nullptr || !endpoint->is_string()) {
    Fail(T("INIT_NO_ORVIS_ENDPOINT", {{"CLI", cli_}}));
    return false;
  }
  if (auto bad = CheckURL(endpoint->get<std::string>())) {
    Fail(T("INIT_ORVIS_CONFIG_PROBLEM", {{"Error", bad->message}, {"CLI", cli_}}));
    return false;
  }
  Row("INIT_ORVIS_ENDPOINT", endpoint->get<std::string>());
  return true;
}

std::optional<std::vector<std::string>> PrivateInit::Namespaces() {
  std::vector<std::string> namespaces;
  if (!config_.Namespace.empty()) {
    namespaces.push_back(config_.Namespace);
  } else {
    auto listed = kube_.ListNamespaces();
    if (!listed) {
      Fail(T("INIT_LIST_NAMESPACES_FAILURE", {{"Error", listed.error().message}, {"CLI", cli_}}));
      return std::nullopt;
    }
    for (const auto& ns : *listed) namespaces.push_back(kube::Field(ns, {"metadata", "name"}));
  }
  return namespaces;
}

// Routes mode where the cluster serves routes and the installation is
// operator-based or its essential configuration names an OpenShift domain;
// node-port mode otherwise.
std::optional<bool> PrivateInit::RoutesMode(bool op, const std::string& basic) {
  bool openshift = true;
  if (auto unsupported = kube_.ServerSupportsVersion("route.openshift.io/v1")) {
    if (unsupported->message.find("server does not support API version") == std::string::npos) {
      Fail(APIFailure(*unsupported));
      return std::nullopt;
    }
    openshift = false;
  }
  if (!openshift || op) return openshift && op;
  auto maps = kube_.ListConfigMaps(config_.Namespace, basic + ",component=essential");
  if (!maps) {
    Fail(APIFailure(maps.error()));
    return std::nullopt;
  }
  return std::any_of(maps->begin(), maps->end(), [](const json& m) { return !Data(m, "OPENSHIFT_DOMAIN").empty(); });
}

// Admin API: the first route under the first authentication label
// that has any, preferring one with TLS.
std::string PrivateInit::OperatorAdmin(const std::string& basic, std::string* error) {
  std::string admin;
  for (const auto& auth : AuthLabels()) {
    auto routes = routes_.ListRoutes(config_.Namespace, AdminSelector(true, basic, auth));
    if (!routes) {
      *error = APIFailure(routes.error());
      return admin;
    }
    for (const auto& r : *routes) {
      admin = RouteAddress(r);
      if (HasTLS(r)) break;
    }
    if (!admin.empty()) return admin;
  }
  *error = T("INIT_NO_LUMORA_OPENSHIFT_ROUTES_WITH_APPROPRIATE_AUTH", {{"ComponentName", "Admin API"}});
  return admin;
}

// Nothing to administer: the table so far and why.
Discovered PrivateInit::NoAdmin(Discovered found, const std::string& reason) {
  found.ending = Ending::kNoAdmin;
  found.failure = !reason.empty() ? reason
                                  : T("INIT_NO_LM_ENDPOINT",
                                      {{"HelmRelease", config_.HelmRelease}, {"Namespace", config_.Namespace}});
  return found;
}

// The admin API must answer.
Status PrivateInit::CheckAdmin(Discovered& found) {
  config_.Endpoints.AdminAPIEndpoint = found.admin;
  auto client = cmd_.client_provider(config_.Endpoints, *cmd_.context);
  const Expected<models::Status> status = api::GetStatus(*client);
  if (!status) return MakeError(APIFailure(status.error()));
  found.api_status = status->Status;
  return std::nullopt;
}

Discovered PrivateInit::OperatorRoutes(const Installation& in) {
  Discovered found;
  found.tessel_ui = TesselUI(in.namespaces, true);
  std::string admin_error;
  found.admin = OperatorAdmin(in.basic, &admin_error);
  if (found.admin.empty()) return NoAdmin(std::move(found), admin_error);
  if (Status failed = CheckAdmin(found)) return Failed(failed->message);

  // The UI: as the installation reports it, else its route.
  auto lumora = custom_.Get(kDomain, "v1beta1", "lumoras", config_.Namespace, config_.HelmRelease);
  if (lumora) found.ui = kube::Field(*lumora, {"status", "adminUiUrl"});
  if (found.ui.empty()) {
    auto routes = routes_.ListRoutes(config_.Namespace, UISelector(true, in.basic));
    if (!routes) return Failed(APIFailure(routes.error()));
    if (!routes->empty()) found.ui = RouteAddress(routes->front());
  }

  if (Status failed = OperatorRegistry(in.basic, found)) return Failed(failed->message);
  OperatorBootstrap(in.basic, found);
  found.ending = Ending::kFound;
  return found;
}

Discovered PrivateInit::HelmRoutes(const Installation& in) {
  Discovered found;
  found.tessel_ui = TesselUI(in.namespaces, false);

  // Admin API and client authentication, told apart by target port.
  std::string admin_error;
  auto routes = routes_.ListRoutes(config_.Namespace, AdminSelector(false, in.basic));
  if (!routes) {
    admin_error = APIFailure(routes.error());
  } else if (routes->empty()) {
    admin_error = T("INIT_NO_LUMORA_OPENSHIFT_ROUTES");
  }
  for (const auto& r : routes ? *routes : kube::Objects{}) {
    if (TargetPort(r) == "admin-rest-https") found.admin = "https://" + Host(r);
    if (TargetPort(r) == "clientauth-rest-https") found.client_auth = "https://" + Host(r);
  }
  if (found.admin.empty()) return NoAdmin(std::move(found), admin_error);
  if (Status failed = CheckAdmin(found)) return Failed(failed->message);

  // The UI.
  auto ui_routes = routes_.ListRoutes(config_.Namespace, UISelector(false, in.basic));
  if (!ui_routes) return Failed(APIFailure(ui_routes.error()));
  if (!ui_routes->empty()) found.ui = RouteAddress(ui_routes->front());

  HelmRoutesBootstrap(in.basic, found);
  found.ending = Ending::kFound;
  return found;
}

Discovered PrivateInit::NodePorts(const Installation& in) {
  // The proxy's external host and bootstrap servers.
  Discovered found;
  std::string external_host;
  auto maps = kube_.ListConfigMaps(config_.Namespace, in.basic + ",component=proxy");
  if (!maps) return Failed(APIFailure(maps.error()));
  for (const auto& m : *maps) {
    external_host = Data(m, "externalHostOrIP");
    found.bootstrap.clear();
    auto servers = json::parse(Data(m, "bootstrapServers"), nullptr, false);
    bool texts = servers.is_array() &&
                 std::all_of(servers.begin(), servers.end(), [](const json& s) { return s.is_string(); });
    if (!texts) {
      external_host.clear();
      continue;
    }
    for (const auto& s : servers) {
      if (!found.bootstrap.empty()) found.bootstrap += ',';
      // Appended: GCC 12 falsely warns (-Wrestrict, -Wstringop-overflow) on literal + temporary.
      found.bootstrap.append(s.get<std::string>());
    }
  }

  // Admin API and client authentication: the node ports of the admin service.
  auto services = kube_.ListServices(config_.Namespace, AdminSelector(in.op, in.basic));
  if (!services) return NoAdmin(std::move(found), T("INIT_NO_LM_API_SERVICES"));
  for (const auto& s : *services) {
    if (ServiceType(s) != "NodePort") continue;
    found.admin = "https://" + external_host + ":" + std::to_string(NodePort(s, 0));
    if (PortCount(s) >= 2) found.client_auth = "https://" + external_host + ":" + std::to_string(NodePort(s, 1));
  }
  if (found.admin.empty()) return NoAdmin(std::move(found), "");
  if (Status failed = CheckAdmin(found)) return Failed(failed->message);

  // The UI.
  auto ui_services = kube_.ListServices(config_.Namespace, UISelector(in.op, in.basic));
  if (!ui_services) {
    return Failed(T("INIT_LIST_SERVICES_FAILURE", {{"Error", ui_services.error().message}, {"CLI", cli_}}));
  }
  for (const auto& s : *ui_services) {
    if (ServiceType(s) == "NodePort" && NodePort(s, 0) != 0) {
      found.ui = "https://" + external_host + ":" + std::to_string(NodePort(s, 0));
      break;
    }
  }
  found.ending = Ending::kFound;
  return found;
}

// The schema registry: the installation's own or Apicurio, asked when
// both are there; the admin API serves schemas when neither is.
Status PrivateInit::OperatorRegistry(const std::string& basic, Discovered& found) {
  std::string addresses[2];
  const char* components[2] = {"schema-registry", "apicurio-registry"};
  for (int i = 0; i < 2; ++i) {
    auto address = RouteUnderAuthLabels(basic + ",app.kubernetes.io/name=" + components[i]);
    if (!address) return MakeError(APIFailure(address.error()));
    addresses[i] = *address;
  }
  const std::string& lumora_sr = addresses[0];
  const std::string& apicurio = addresses[1];
  bool use_apicurio = !apicurio.empty();
  if (!apicurio.empty() && !lumora_sr.empty()) {
    hostsdk::terminal::PromptOptions options;
    options.Required = true;
    options.HideDefault = true;
    const std::vector<std::string> choices = {T("INIT_APICURIO_REGISTRY"), T("INIT_SCHEMA_REGISTRY")};
    std::string answer;
    if (auto error = ui_.ChoicesPrompt(T("INIT_SELECT_SCHEMA_REGISTRY"), choices, options).Resolve(answer)) {
      return MakeError(T("INIT_SELECT_SCHEMA_REGISTRY_FAILURE", {{"Error", error->message}}));
    }
    use_apicurio = answer == choices[0];
  }
  if (use_apicurio) {
    found.registry = apicurio;
    found.registry_row = "INIT_LM_APICURIO_REG_ENDPOINT";
  } else if (!lumora_sr.empty()) {
    found.registry = lumora_sr;
    found.registry_row = "INIT_LM_SR_ENDPOINT";
  }
  return std::nullopt;
}

// The bootstrap address: the host of the route to the external
// bootstrap service. A failure is kept with the rest found.
void PrivateInit::OperatorBootstrap(const std::string& basic, Discovered& found) {
  auto routes = routes_.ListRoutes(config_.Namespace, basic);
  if (!routes) {
    found.failure = APIFailure(routes.error());
    return;
  }
  for (const auto& r : *routes) {
    if (kube::Field(r, {"spec", "to", "name"}) == config_.HelmRelease + "-kafka-external-bootstrap") {
      found.bootstrap = Host(r) + ":443";
      return;
    }
  }
}

// The bootstrap address: the proxy's bootstrap route with the
// cluster router's port from the essential configuration.
void PrivateInit::HelmRoutesBootstrap(const std::string& basic, Discovered& found) {
  std::string host;
  auto routes = routes_.ListRoutes(config_.Namespace, basic + ",component=proxy");
  if (!routes) {
    found.failure = APIFailure(routes.error());
    return;
  }
  for (const auto& r : *routes) {
    if (TargetPort(r) == "bootstrap") host = Host(r);
  }
  auto maps = kube_.ListConfigMaps(config_.Namespace, basic + ",component=essential");
  if (!maps) {
    found.failure = APIFailure(maps.error());
    return;
  }
  auto with_port = std::find_if(maps->begin(), maps->end(),
                                [](const json& m) { return HasData(m, "CLUSTER_ROUTER_HTTPS_PORT"); });
  if (with_port == maps->end()) {
    found.failure = T("PARSING_CONFIGS_FAILED",
        {{"Error", "No port provided in the CLUSTER_ROUTER_HTTPS_PORT field of the release configmap"}});
    return;
  }
  const std::string port = Data(*with_port, "CLUSTER_ROUTER_HTTPS_PORT");
  const bool decimal = !port.empty() && std::all_of(port.begin(), port.end(), ::isdigit);
  if (!decimal) {
    found.failure = T("PARSING_CONFIGS_FAILED", {{"Error", T("NOT_A_WHOLE_NUMBER", {{"Value", port}})}});
    return;
  }
  found.bootstrap = host + ":" + port;
}

// The one place the table is shown. A bootstrap address that cannot be
// worked out does not undo the rest: the admin endpoints are known and
// checked, so they are stored, but the run has reported a failure.
Outcome PrivateInit::Report(const Discovered& found) {
  if (found.ending == Ending::kFailed) {
    Fail(found.failure);
    return Outcome::Failed;
  }
  if (!found.tessel_ui.empty()) Row("INIT_LM_TESSEL_UI_ENDPOINT", found.tessel_ui);
  if (found.ending == Ending::kFound) {
    Row("INIT_LM_ENDPOINT", found.admin);
    Row("INIT_LM_API_STATUS", found.api_status);
    if (!found.client_auth.empty()) {
      config_.Endpoints.ClientAuthEndpoint = found.client_auth;
      Row("INIT_LM_CLIENTAUTH_ENDPOINT", found.client_auth);
    }
    if (!found.ui.empty()) Row("INIT_LM_UI_ENDPOINT", found.ui);
    config_.Endpoints.SchemaRegEndpoint = found.registry_row != nullptr ? found.registry : found.admin;
    if (found.registry_row != nullptr) Row(found.registry_row, found.registry);
    if (!found.bootstrap.empty() && found.failure.empty()) Row("INIT_LM_BOOTSTRAP_ENDPOINT", found.bootstrap);
  }
  table_->Print();
  if (!found.failure.empty()) ui_.Failed(found.failure);
  if (found.ending != Ending::kFound) return Outcome::Failed;
  ui_.Ok();
  config_.StorePluginConfig(cmd_.context->PluginConfig());
  return found.failure.empty() ? Outcome::Done : Outcome::Failed;
}

}  // namespace

Outcome InitCmd::RunForPrivate(Config& config) {
  if (!kube_client || !route_client || !unstructured_client) {
    ui->Failed(i18n::T("INIT_KUBECTL_FAILURE", {{"Error", "the Kubernetes clients were not created"},
                                                {"CLI", CLINameForCloud(context->CloudName())}}));
    return Outcome::Failed;
  }
  return PrivateInit(*this, config, *kube_client, *route_client, *unstructured_client).Run();
}

}  // namespace lumora::commands
