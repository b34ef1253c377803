// `init` on the private platform: finds the Lumora installation in the
// Kubernetes or OpenShift cluster of the user's Kubernetes configuration,
// works out its addresses, checks the admin API and stores the endpoints.
#include <algorithm>

#include "plugin/api/cluster_ops.h"
#include "plugin/config/clouds.h"
#include "plugin/commands/init/init.h"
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

// Go's URL parser refuses little; these are the texts it refuses.
Status CheckURL(const std::string& text) {
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7f) return MakeError("parse \"" + text + "\": net/url: invalid control character in URL");
  }
  if (!text.empty() && text.front() == ':') return MakeError("parse \"" + text + "\": missing protocol scheme");
  return std::nullopt;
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
  Outcome Fail(const std::string& text) {
    ui_.Failed(text);
    return Outcome::Failed;
  }
  Outcome PrintAndFail(const std::string& text) {
    table_->Print();
    ui_.Failed(text);
    return Outcome::Failed;
  }
  std::string APIFailure(const Error& e) { return T("API_REQUEST_FAILURE", {{"Error", e.message}}); }

  bool FindReleases(const std::vector<std::string>& namespaces, std::vector<Release>* found);
  std::optional<Release> ChooseRelease(std::vector<Release> found);
  std::string TesselUI(const std::vector<std::string>& namespaces, bool op);
  // Routes mode, operator-based: the first route under the first
  // authentication label that has any.
  Expected<std::string> RouteUnderAuthLabels(const std::string& selector_without_auth);
  Outcome Finish(bool routes_mode, const std::string& bootstrap, const Status& bootstrap_error);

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

// The Part keeps one installation per name, so a dev and a production
// release of one name could mix; here the answer picks by position, and a
// release name found in several namespaces is asked about too.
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
  // 1. The platform's endpoint.
  const json* endpoint = nullptr;
  if (cmd_.orvis_config && cmd_.orvis_config->is_object()) {
    if (auto it = cmd_.orvis_config->find("APIEndpoint"); it != cmd_.orvis_config->end()) endpoint = &*it;
  }
  if (endpoint == nullptr || !endpoint->is_string()) return Fail(T("INIT_NO_ORVIS_ENDPOINT", {{"CLI", cli_}}));
  if (auto bad = CheckURL(endpoint->get<std::string>())) {
    return Fail(T("INIT_ORVIS_CONFIG_PROBLEM", {{"Error", bad->message}, {"CLI", cli_}}));
  }
  Row("INIT_ORVIS_ENDPOINT", endpoint->get<std::string>());

  // 2. Namespaces.
  std::vector<std::string> namespaces;
  if (!config_.Namespace.empty()) {
    namespaces.push_back(config_.Namespace);
  } else {
    auto listed = kube_.ListNamespaces();
    if (!listed) return Fail(T("INIT_LIST_NAMESPACES_FAILURE", {{"Error", listed.error().message}, {"CLI", cli_}}));
    for (const auto& ns : *listed) namespaces.push_back(kube::Field(ns, {"metadata", "name"}));
  }

  // 3-5. The installation.
  std::vector<Release> found;
  if (!FindReleases(namespaces, &found)) return Outcome::Failed;
  auto chosen = ChooseRelease(std::move(found));
  if (!chosen) return Outcome::Failed;
  config_.HelmRelease = chosen->name;
  config_.Namespace = chosen->ns;
  config_.OperatorBased = chosen->op;
  const bool op = chosen->op;
  Row("INIT_NAMESPACE", config_.Namespace);
  Row("INIT_HELM_RELEASE", config_.HelmRelease);

  // 6-8. Selector and mode.
  const std::string basic = BasicSelector(op, config_.HelmRelease);
  bool openshift = true;
  if (auto unsupported = kube_.ServerSupportsVersion("route.openshift.io/v1")) {
    if (unsupported->message.find("server does not support API version") == std::string::npos) {
      return Fail(APIFailure(*unsupported));
    }
    openshift = false;
  }
  bool routes_mode = openshift && op;
  if (openshift && !op) {
    auto maps = kube_.ListConfigMaps(config_.Namespace, basic + ",component=essential");
    if (!maps) return Fail(APIFailure(maps.error()));
    routes_mode = std::any_of(maps->begin(), maps->end(),
                              [](const json& m) { return !Data(m, "OPENSHIFT_DOMAIN").empty(); });
  }

  // 9. Node-port mode: the proxy's external host and bootstrap servers.
  std::string external_host, bootstrap;
  if (!routes_mode) {
    auto maps = kube_.ListConfigMaps(config_.Namespace, basic + ",component=proxy");
    if (!maps) return Fail(APIFailure(maps.error()));
    for (const auto& m : *maps) {
      external_host = Data(m, "externalHostOrIP");
      bootstrap.clear();
      auto servers = json::parse(Data(m, "bootstrapServers"), nullptr, false);
      bool texts = servers.is_array() &&
                   std::all_of(servers.begin(), servers.end(), [](const json& s) { return s.is_string(); });
      if (!texts) {
        external_host.clear();
        continue;
      }
      for (const auto& s : servers) bootstrap += (bootstrap.empty() ? "" : ",") + s.get<std::string>();
    }
  }

  // 10. The integration suite's UI.
  if (routes_mode) Row("INIT_LM_TESSEL_UI_ENDPOINT", TesselUI(namespaces, op));

  // 11. Admin API and client authentication.
  std::string admin, client_auth, admin_error;
  if (routes_mode && op) {
    for (const auto& auth : AuthLabels()) {
      auto routes = routes_.ListRoutes(config_.Namespace, AdminSelector(true, basic, auth));
      if (!routes) {
        admin_error = APIFailure(routes.error());
        break;
      }
      for (const auto& r : *routes) {
        admin = RouteAddress(r);
        if (HasTLS(r)) break;
      }
      if (!admin.empty()) break;
    }
    if (admin.empty() && admin_error.empty()) {
      admin_error = T("INIT_NO_LUMORA_OPENSHIFT_ROUTES_WITH_APPROPRIATE_AUTH", {{"ComponentName", "Admin API"}});
    }
  } else if (routes_mode) {
    auto routes = routes_.ListRoutes(config_.Namespace, AdminSelector(false, basic));
    if (!routes) {
      admin_error = APIFailure(routes.error());
    } else if (routes->empty()) {
      admin_error = T("INIT_NO_LUMORA_OPENSHIFT_ROUTES");
    }
    for (const auto& r : routes ? *routes : kube::Objects{}) {
      if (TargetPort(r) == "admin-rest-https") admin = "https://" + Host(r);
      if (TargetPort(r) == "clientauth-rest-https") client_auth = "https://" + Host(r);
    }
  } else {
    auto services = kube_.ListServices(config_.Namespace, AdminSelector(op, basic));
    if (!services) return PrintAndFail(T("INIT_NO_LM_API_SERVICES"));
    for (const auto& s : *services) {
      if (ServiceType(s) != "NodePort") continue;
      admin = "https://" + external_host + ":" + std::to_string(NodePort(s, 0));
      if (PortCount(s) >= 2) client_auth = "https://" + external_host + ":" + std::to_string(NodePort(s, 1));
    }
  }

  // 12. Nothing to administer.
  if (admin.empty()) {
    const std::string no_endpoint =
        T("INIT_NO_LM_ENDPOINT", {{"HelmRelease", config_.HelmRelease}, {"Namespace", config_.Namespace}});
    return PrintAndFail(routes_mode && !admin_error.empty() ? admin_error : no_endpoint);
  }

  // 13. The admin API must answer.
  config_.Endpoints.AdminAPIEndpoint = admin;
  Row("INIT_LM_ENDPOINT", admin);
  auto client = cmd_.client_provider(config_.Endpoints, *cmd_.context);
  const api::StatusAnswer status = api::GetStatus(*client);
  if (status.error) return Fail(APIFailure(*status.error));
  Row("INIT_LM_API_STATUS", status.status.Status);

  // 14. Client authentication.
  if (!client_auth.empty()) {
    config_.Endpoints.ClientAuthEndpoint = client_auth;
    Row("INIT_LM_CLIENTAUTH_ENDPOINT", client_auth);
  }

  // 15. The UI.
  std::string ui_address;
  if (routes_mode && op) {
    auto lumora = custom_.Get(kDomain, "v1beta1", "lumoras", config_.Namespace, config_.HelmRelease);
    if (lumora) ui_address = kube::Field(*lumora, {"status", "adminUiUrl"});
  }
  if (routes_mode && ui_address.empty()) {
    auto routes = routes_.ListRoutes(config_.Namespace, UISelector(op, basic));
    if (!routes) return Fail(APIFailure(routes.error()));
    if (!routes->empty()) ui_address = RouteAddress(routes->front());
  } else if (!routes_mode) {
    auto services = kube_.ListServices(config_.Namespace, UISelector(op, basic));
    if (!services) return Fail(T("INIT_LIST_SERVICES_FAILURE", {{"Error", services.error().message}, {"CLI", cli_}}));
    for (const auto& s : *services) {
      if (ServiceType(s) == "NodePort" && NodePort(s, 0) != 0) {
        ui_address = "https://" + external_host + ":" + std::to_string(NodePort(s, 0));
        break;
      }
    }
  }
  if (!ui_address.empty()) Row("INIT_LM_UI_ENDPOINT", ui_address);

  // 16. The schema registry.
  config_.Endpoints.SchemaRegEndpoint = admin;
  if (routes_mode && op) {
    std::string found[2];
    const char* components[2] = {"schema-registry", "apicurio-registry"};
    for (int i = 0; i < 2; ++i) {
      auto address = RouteUnderAuthLabels(basic + ",app.kubernetes.io/name=" + components[i]);
      if (!address) return Fail(APIFailure(address.error()));
      found[i] = *address;
    }
    const std::string& lumora_sr = found[0];
    const std::string& apicurio = found[1];
    bool use_apicurio = !apicurio.empty();
    if (!apicurio.empty() && !lumora_sr.empty()) {
      hostsdk::terminal::PromptOptions options;
      options.Required = true;
      options.HideDefault = true;
      const std::vector<std::string> choices = {T("INIT_APICURIO_REGISTRY"), T("INIT_SCHEMA_REGISTRY")};
      std::string answer;
      if (auto error = ui_.ChoicesPrompt(T("INIT_SELECT_SCHEMA_REGISTRY"), choices, options).Resolve(answer)) {
        return Fail(T("INIT_SELECT_SCHEMA_REGISTRY_FAILURE", {{"Error", error->message}}));
      }
      use_apicurio = answer == choices[0];
    }
    if (use_apicurio) {
      config_.Endpoints.SchemaRegEndpoint = apicurio;
      Row("INIT_LM_APICURIO_REG_ENDPOINT", apicurio);
    } else if (!lumora_sr.empty()) {
      config_.Endpoints.SchemaRegEndpoint = lumora_sr;
      Row("INIT_LM_SR_ENDPOINT", lumora_sr);
    }
  }

  // 17. The bootstrap address.
  Status bootstrap_error;
  if (routes_mode && op) {
    bootstrap.clear();
    auto routes = routes_.ListRoutes(config_.Namespace, basic);
    if (!routes) {
      bootstrap_error = MakeError(APIFailure(routes.error()));
    } else {
      for (const auto& r : *routes) {
        if (kube::Field(r, {"spec", "to", "name"}) == config_.HelmRelease + "-kafka-external-bootstrap") {
          bootstrap = Host(r) + ":443";
          break;
        }
      }
    }
  } else if (routes_mode) {
    bootstrap.clear();
    std::string host;
    auto routes = routes_.ListRoutes(config_.Namespace, basic + ",component=proxy");
    if (!routes) {
      bootstrap_error = MakeError(APIFailure(routes.error()));
    } else {
      for (const auto& r : *routes) {
        if (TargetPort(r) == "bootstrap") host = Host(r);
      }
      auto maps = kube_.ListConfigMaps(config_.Namespace, basic + ",component=essential");
      if (!maps) {
        bootstrap_error = MakeError(APIFailure(maps.error()));
      } else {
        auto with_port = std::find_if(maps->begin(), maps->end(),
                                      [](const json& m) { return HasData(m, "CLUSTER_ROUTER_HTTPS_PORT"); });
        if (with_port == maps->end()) {
          bootstrap_error = MakeError(T("PARSING_CONFIGS_FAILED",
              {{"Error", "No port provided in the CLUSTER_ROUTER_HTTPS_PORT field of the release configmap"}}));
        } else {
          const std::string port = Data(*with_port, "CLUSTER_ROUTER_HTTPS_PORT");
          const bool decimal = !port.empty() && std::all_of(port.begin(), port.end(), ::isdigit);
          if (!decimal) {
            bootstrap_error = MakeError(T("PARSING_CONFIGS_FAILED",
                {{"Error", "strconv.Atoi: parsing \"" + port + "\": invalid syntax"}}));
          } else {
            bootstrap = host + ":" + port;
          }
        }
      }
    }
  }
  return Finish(routes_mode, bootstrap, bootstrap_error);
}

Outcome PrivateInit::Finish(bool routes_mode, const std::string& bootstrap, const Status& bootstrap_error) {
  // A bootstrap address that cannot be worked out does not undo the rest:
  // the admin endpoints are known and checked and are stored, but the run
  // has reported a failure.
  Outcome outcome = Outcome::Done;
  if (routes_mode && bootstrap_error) outcome = PrintAndFail(bootstrap_error->message);
  if (!bootstrap.empty() && !bootstrap_error) Row("INIT_LM_BOOTSTRAP_ENDPOINT", bootstrap);
  table_->Print();
  ui_.Ok();
  config_.StorePluginConfig(cmd_.context->PluginConfig());
  return outcome;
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
