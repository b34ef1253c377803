// `init` on the private platform against the sandbox's Kubernetes API:
// operator-based and Helm-based installations, routes and node-port modes,
// one and several installations, both schema registries, and the failure
// paths, with exact output, the requests seen and what is stored.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/lm_support.h"

namespace lumora::testing {
namespace {

using nlohmann::json;

// Prefix of the authentication labels: WithAuth builds label keys from it, and kIam, kAnon and
// kNoAuth build the matching selectors, so the labels and the expected selectors stay in step.
const std::string kDomain = "lumora.norvane.com";
// The pid in the name lets two test processes on one machine write separate files. SetUpTestSuite
// passes this path as --cert-out, and KubeConfig reads it, so the sandbox must have started before
// any KubeConfig call.
const std::string kCertPath = "/tmp/lumora-init-private-ca-" + std::to_string(getpid()) + ".pem";

// ---- The cluster a case describes (POSTed to /_sandbox/kube). ----

json Meta(const std::string& ns, const std::string& name, json labels) {
  // Every object's metadata; the labels are what the CLI's label selectors are matched against.
  return {{"name", name}, {"namespace", ns}, {"labels", std::move(labels)}};
}
// The three Helm labels that StsHelm and HelmB select on; component tells the kafka, restproxy,
// ui, proxy and essential objects of one release apart.
json Helm(const std::string& release, const std::string& component) {
  return {{"app", "norvane-lm"}, {"release", release}, {"component", component}};
}
// The operator labels that StsOperator and OpB select on; the name value tells the kafka,
// admin-api and registry objects apart.
json Operator(const std::string& release, const std::string& name) {
  return {{"app.kubernetes.io/managed-by", "lumora-cluster-operator"},
          {"app.kubernetes.io/instance", release}, {"app.kubernetes.io/name", name}};
}
// Adds "<kDomain>/authentication-<auth>" = "true"; for example auth "iam-bearer" gives the label
// that kIam selects.
json WithAuth(json labels, const std::string& auth) {
  labels[kDomain + "/authentication-" + auth] = "true";
  return labels;
}
json Route(const std::string& ns, const std::string& name, json labels, const std::string& host,
           bool tls, const std::string& target_port = "", const std::string& to = "") {
  // An empty `to` makes the route point at a service with the route's own name; the operator
  // bootstrap route sets it to name the external bootstrap service.
  json spec = {{"host", host}, {"to", {{"kind", "Service"}, {"name", to.empty() ? name : to}}}};
  if (tls) spec["tls"] = {{"termination", "passthrough"}};
  // The target port goes into the spec only when given, so routes built without one have no port
  // block at all.
  if (!target_port.empty()) spec["port"] = {{"targetPort", target_port}};
  return {{"metadata", Meta(ns, name, std::move(labels))}, {"spec", spec}};
}
// Node ports are json values rather than ints, so the placeholder string "{{sandbox-port}}" can
// stand beside a literal number such as 31443.
json Service(const std::string& ns, const std::string& name, json labels, const std::string& type,
             std::vector<json> node_ports) {
  json ports = json::array();
  // Every node port is paired with service port 443; only the nodePort values vary between
  // entries.
  for (auto& p : node_ports) ports.push_back({{"port", 443}, {"nodePort", p}});
  return {{"metadata", Meta(ns, name, std::move(labels))}, {"spec", {{"type", type}, {"ports", ports}}}};
}
json ConfigMap(const std::string& ns, const std::string& name, json labels, json data) {
  return {{"metadata", Meta(ns, name, std::move(labels))}, {"data", std::move(data)}};
}
json Sts(const std::string& ns, const std::string& name, json labels) {
  return {{"metadata", Meta(ns, name, std::move(labels))}};
}

// Builds the document posted to /_sandbox/kube. d["objects"] maps a resource name such as "routes"
// to the array of objects of that kind, and routes_api starts true and is cleared only by
// PlainKubernetes.
struct Cluster {
  json d = {{"routes_api", true}, {"namespaces", json::array()}, {"objects", json::object()}};
  // Replaces the namespace list rather than appending to it; like every builder here it returns
  // *this so calls chain.
  Cluster& Namespaces(std::vector<std::string> names) { d["namespaces"] = names; return *this; }
  Cluster& PlainKubernetes() { d["routes_api"] = false; return *this; }
  // The first push_back on a missing resource key turns the null value into an array, so no
  // resource needs declaring before use.
  Cluster& Add(const std::string& resource, json object) { d["objects"][resource].push_back(std::move(object)); return *this; }
  // A Helm release reached through node ports on the sandbox: the admin
  // service has `ports` ports, the proxy names the sandbox and bootstraps.
  Cluster& HelmNodePort(const std::string& ns, const std::string& r, int ports) {
    Add("statefulsets", Sts(ns, r + "-kafka-sts", Helm(r, "kafka")));
    // `ports` copies of the sandbox port placeholder. With 2, the openshift_nodeport case expects
    // a client-auth row pointing at the sandbox; with 1, no client-auth row appears.
    std::vector<json> admin_ports(static_cast<size_t>(ports), "{{sandbox-port}}");
    Add("services", Service(ns, r + "-rest", Helm(r, "restproxy"), "NodePort", admin_ports));
    // The fixed node port 31443 is the one the node-port tables expect in the UI address.
    Add("services", Service(ns, r + "-ui", Helm(r, "ui"), "NodePort", {31443}));
    // bootstrapServers is a JSON array encoded as a string; the expected bootstrap row joins its
    // two entries with a comma, "kafka.example:30092,kafka.example:30093".
    Add("configmaps", ConfigMap(ns, r + "-proxy", Helm(r, "proxy"),
                                {{"externalHostOrIP", "{{sandbox-ip}}"},
                                 {"bootstrapServers", "[\"kafka.example:30092\",\"kafka.example:30093\"]"}}));
    return *this;
  }
  // A Helm release on OpenShift with its routes.
  Cluster& HelmRoutes(const std::string& ns, const std::string& r, json essential) {
    Add("statefulsets", Sts(ns, r + "-kafka-sts", Helm(r, "kafka")));
    Add("configmaps", ConfigMap(ns, r + "-essential", Helm(r, "essential"), std::move(essential)));
    Add("routes", Route(ns, r + "-admin", Helm(r, "restproxy"), "{{sandbox-host}}", true, "admin-rest-https"));
    Add("routes", Route(ns, r + "-clientauth", Helm(r, "restproxy"), "clientauth.apps.example", true,
                        "clientauth-rest-https"));
    Add("routes", Route(ns, r + "-ui", Helm(r, "ui"), "ui.apps.example", false));
    // With router port "443" this route yields the expected "bootstrap.apps.example:443". When the
    // port is missing or not a number, no bootstrap row is printed.
    Add("routes", Route(ns, r + "-bootstrap", Helm(r, "proxy"), "bootstrap.apps.example", true, "bootstrap"));
    return *this;
  }
  // Only the kafka stateful set that discovery finds; each case adds its own routes and custom
  // resource.
  Cluster& OperatorRelease(const std::string& ns, const std::string& r) {
    return Add("statefulsets", Sts(ns, r + "-kafka", Operator(r, "kafka")));
  }
};

// ---- The runner. ----

std::string Fill(std::string text, const std::string& base) {
  const std::string host = base.substr(base.find("://") + 3);
  // Only "{base}" and "{host}" are replaced. Double-brace placeholders such as "{{sandbox-host}}"
  // do not contain either token and pass through unchanged.
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"{base}", base}, {"{host}", host}}) {
    // The search resumes after the inserted text, so a replacement that itself contained the token
    // could not make the loop run forever.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
      text.replace(at, from.size(), to);
    }
  }
  return text;
}

json FillJson(const json& j, const std::string& base) {
  // Substitution works on the serialized text, so placeholders in any key or nested value are
  // reached. The inserted text must keep the JSON valid, or parse throws. A null document is
  // returned as it is.
  return j.is_null() ? j : json::parse(Fill(j.dump(), base));
}

// Each journal entry becomes "METHOD path [selector]", the format that kNsList, StsHelm, Get and
// the other helpers produce. A missing method or path becomes an empty string, and the bracket
// part appears only when the request carried a labelSelector.
std::vector<std::string> Seen(const json& journal) {
  std::vector<std::string> seen;
  for (const auto& e : journal) {
    std::string line = e.value("method", "") + " " + e.value("path", "");
    const json params = e.value("params", json::object());
    if (params.contains("labelSelector")) line += " [" + params["labelSelector"].get<std::string>() + "]";
    seen.push_back(line);
  }
  return seen;
}

// Standard base64 with '=' padding, used to embed the PEM as certificate-authority-data. Worked
// example: "ab" gives n = 0x616200, whose six-bit groups 24, 22 and 8 map to "YWI", then one '='.
std::string Base64(const std::string& bytes) {
  static const char* a = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t i = 0;
  // Consumes only complete three-byte groups; one or two remaining bytes are handled below with
  // padding.
  for (; i + 2 < bytes.size(); i += 3) {
    unsigned n = (unsigned char)bytes[i] << 16 | (unsigned char)bytes[i + 1] << 8 | (unsigned char)bytes[i + 2];
    out += {a[n >> 18], a[(n >> 12) & 63], a[(n >> 6) & 63], a[n & 63]};
  }
  if (i + 1 == bytes.size()) {
    unsigned n = (unsigned char)bytes[i] << 16;
    out += {a[n >> 18], a[(n >> 12) & 63], '=', '='};
  } else if (i + 2 == bytes.size()) {
    unsigned n = (unsigned char)bytes[i] << 16 | (unsigned char)bytes[i + 1] << 8;
    out += {a[n >> 18], a[(n >> 12) & 63], a[(n >> 6) & 63], '='};
  }
  return out;
}

// The configuration `orbctl login` writes: the sandbox's certificate as
// authority, the platform's access token as bearer token.
std::string KubeConfig(const std::string& server, const std::string& token, const std::string& user_extra = "") {
  // The certificate is read at every call. If the file is absent, the stream yields nothing and
  // the authority data is empty.
  std::ifstream in(kCertPath);
  std::string pem((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // user_extra goes right after the token line inside the user entry, so the caller supplies its
  // indentation, as the exec case does with four spaces.
  return "apiVersion: v1\nkind: Config\ncurrent-context: sandbox\n"
         "clusters:\n- name: sandbox\n  cluster:\n    server: " + server +
         "\n    certificate-authority-data: " + Base64(pem) +
         "\nusers:\n- name: me\n  user:\n    token: " + token + "\n" + user_extra +
         "contexts:\n- name: sandbox\n  context:\n    cluster: sandbox\n    user: me\n";
}

// The store every case built by Init starts from. A case that sets no stored value expects it back
// untouched, so each failing run also checks that nothing was written.
const json kOldStore = {{"endpoints", {{"api-url", "https://old.example"}, {"clientauth-url", ""}, {"schema-reg-url", ""}}},
                        {"helm-release", "old"}, {"namespace", "old-ns"}, {"operator-based", false}};

// Same key layout as kOldStore; clientauth defaults to empty, the value for installs without a
// client-auth endpoint.
json Stored(const std::string& ns, const std::string& release, bool op, const std::string& api,
            const std::string& schema_reg, const std::string& clientauth = "") {
  return {{"endpoints", {{"api-url", api}, {"clientauth-url", clientauth}, {"schema-reg-url", schema_reg}}},
          {"helm-release", release}, {"namespace", ns}, {"operator-based", op}};
}

// The sandbox's Kubernetes API showing `cluster`.
CaseSetup Kube(const json& cluster) {
  // The cluster is captured by value and filled with this sandbox's base URL only when setup runs.
  // The fatal assertion ends the setup when the sandbox does not accept the cluster.
  return [cluster](const SandboxProcess& sb) {
    ASSERT_EQ(sb.Call("POST", "/_sandbox/kube", FillJson(cluster, sb.BaseUrl()).dump()).status, 200);
  };
}

// `init` with the case's options on the private CLI against `cluster`, over
// the store an earlier init left, with the Kubernetes configuration
// `orbctl login` writes unless the case lays another down. The requests read
// as "GET path [labelSelector]"; the store after the run is the case's, or
// the old one left as it was.
E2ECase Init(const json& cluster, E2ECase c) {
  // "init" is prepended, so case args hold only the flags.
  c.args.insert(c.args.begin(), "init");
  // A case's own setup, such as Faulted, is joined with the cluster setup through Both, with the
  // cluster listed first.
  c.setup = c.setup ? Both(Kube(cluster), c.setup) : Kube(cluster);
  c.cli = kPrivateCLI;
  c.store = kOldStore;
  // Emplace keeps an entry the case already gave, so a case's own ".kube/config" (wrong token,
  // exec plugin, malformed) replaces this default.
  c.files.emplace(".kube/config", KubeConfig("{base}", "{token}"));
  if (c.stored.is_null()) c.stored = kOldStore;
  // The recorded requests are compared in the Seen format.
  c.journal_lines = Seen;
  return c;
}

class InitPrivateE2E : public CaseSuite {
 protected:
  // One sandbox serves the whole suite: TLS on, certificate written to kCertPath, empty seed.
  // Every case posts its own cluster through Kube before running.
  static void SetUpTestSuite() { StartShared({"--tls", "--cert-out", kCertPath, "--seed", "empty"}); }
};

// The two-column result table as the terminal UI prints it: empty headers,
// labels padded to the widest, three blanks after every column.
std::string Table(const std::vector<std::pair<std::string, std::string>>& rows) {
  // Widest label; the header line and every row pad to it.
  size_t width = 0;
  for (const auto& r : rows) width = std::max(width, r.first.size());
  // The header row is two empty columns, each followed by three blanks: width + 6 spaces.
  std::string out = std::string(width + 6, ' ') + "\n";
  // For example, labels "Name:" (5) and "Namespace:" (10) give width 10, so "Name:" gets 5 extra
  // spaces before the three-blank separator.
  for (const auto& [label, value] : rows) out += label + std::string(width - label.size(), ' ') + "   " + value + "   \n";
  return out;
}
// Printed in the integration UI row when no route with the integration label is found. The failing
// no-admin case shows it too, before its error.
const std::string kTesselNone =
    "No instance of Tessel for Integration has been found. Please check that you have access to it.";

const std::string kNsList = "GET /api/v1/namespaces";
// Helm stateful set discovery; the release label is appended only when the case names a release
// with -r or --helm-release.
std::string StsHelm(const std::string& ns, const std::string& release = "") {
  return "GET /apis/apps/v1/namespaces/" + ns + "/statefulsets [app=norvane-lm,component=kafka" +
         (release.empty() ? "" : ",release=" + release) + "]";
}
// Operator discovery, with the instance label appended under the same rule as StsHelm.
std::string StsOperator(const std::string& ns, const std::string& release = "") {
  return "GET /apis/apps/v1/namespaces/" + ns +
         "/statefulsets [app.kubernetes.io/managed-by=lumora-cluster-operator,app.kubernetes.io/name=kafka" +
         (release.empty() ? "" : ",app.kubernetes.io/instance=" + release) + "]";
}
const std::string kGroups = "GET /apis";
const std::string kLiveness = "GET /liveness";
// Every expected request with a selector goes through here, matching the bracket form Seen
// produces.
std::string Get(const std::string& path, const std::string& selector) { return "GET " + path + " [" + selector + "]"; }
std::string Routes(const std::string& ns, const std::string& selector) {
  return Get("/apis/route.openshift.io/v1/namespaces/" + ns + "/routes", selector);
}
std::string Maps(const std::string& ns, const std::string& selector) {
  return Get("/api/v1/namespaces/" + ns + "/configmaps", selector);
}
std::string Services(const std::string& ns, const std::string& selector) {
  return Get("/api/v1/namespaces/" + ns + "/services", selector);
}
// Base selector for one Helm release; callers append ",component=…".
std::string HelmB(const std::string& r) { return "app=norvane-lm,release=" + r; }
// Base selector for one operator release; callers append the name label, or use it alone as the
// final route query.
std::string OpB(const std::string& r) {
  return "app.kubernetes.io/managed-by=lumora-cluster-operator,app.kubernetes.io/instance=" + r;
}
const std::string kIam = kDomain + "/authentication-iam-bearer=true";
const std::string kAnon = kDomain + "/authentication-runas-anonymous=true";
const std::string kNoAuth = kDomain + "/authentication-no-authentication=true";

TEST_F(InitPrivateE2E, OperatorBasedOnRoutes) {
  const std::string routes = "/apis/route.openshift.io/v1/namespaces/kafka/routes";
  // `both` offers an IAM-labelled schema registry route and an anonymous registry route. This
  // makes the CLI ask which one to use, and the answer "2" picks the one stored.
  Cluster both;
  both.Namespaces({"default", "kafka"}).OperatorRelease("kafka", "prod");
  // The admin route's host is the sandbox, so the Admin API endpoint and the liveness check both
  // resolve to {base}.
  both.Add("routes", Route("kafka", "prod-admin", WithAuth(Operator("prod", "admin-api"), "iam-bearer"),
                           "{{sandbox-host}}", true));
  both.Add("routes", Route("kafka", "prod-sr", WithAuth(Operator("prod", "schema-registry"), "iam-bearer"),
                           "sr.apps.example", true));
  both.Add("routes", Route("kafka", "prod-apicurio", WithAuth(Operator("prod", "apicurio-registry"), "runas-anonymous"),
                           "apicurio.apps.example", false));
  both.Add("routes", Route("kafka", "prod-bootstrap", Operator("prod", "kafka"), "bootstrap.apps.example", true, "",
                           "prod-kafka-external-bootstrap"));
  // A route in another namespace, found only by its integration label. Its host becomes the
  // integration UI address.
  both.Add("routes", Route("default", "tessel", {{"app.kubernetes.io/name", "norvane-integration-navrel"}},
                           "tessel.apps.example", true));
  // The custom resource named after the release; its status adminUiUrl supplies the expected UI
  // address.
  both.Add("lumoras", {{"metadata", Meta("kafka", "prod", json::object())},
                       {"status", {{"adminUiUrl", "https://ui.apps.example"}}}});

  Cluster anonymous;
  anonymous.Namespaces({"kafka"}).OperatorRelease("kafka", "prod");
  // Two anonymous admin routes: a plain one listed first and a TLS one. The expected endpoint is
  // the TLS one at the sandbox, so list order does not decide.
  anonymous.Add("routes", Route("kafka", "prod-admin-plain", WithAuth(Operator("prod", "admin-api"), "runas-anonymous"),
                                "plain.apps.example", false));
  anonymous.Add("routes", Route("kafka", "prod-admin", WithAuth(Operator("prod", "admin-api"), "runas-anonymous"),
                                "{{sandbox-host}}", true));

  Cluster no_admin;
  // Only the stateful set, so every admin route query comes back empty.
  no_admin.Namespaces({"kafka"}).OperatorRelease("kafka", "prod");

  // The trailing comma lets an auth label be appended. Queries go IAM, then anonymous, then
  // no-authentication, and stop at the first match: one admin query for `both`, two for
  // `anonymous`, three before the failure for `no_admin`.
  const std::string admin = OpB("prod") + ",app.kubernetes.io/name=admin-api,";
  const std::string sr = OpB("prod") + ",app.kubernetes.io/name=schema-registry,";
  const std::string apicurio = OpB("prod") + ",app.kubernetes.io/name=apicurio-registry,";
  // Fetch of the custom resource by release name, expected right after liveness in both successful
  // operator cases.
  const std::string cr = "GET /apis/lumora.norvane.com/v1beta1/namespaces/kafka/lumoras/prod";
  const std::string tessel = "app.kubernetes.io/name=norvane-integration-navrel";
  const E2ECase cases[] = {
      Init(both.d, {.title = "both schema registries: the second choice stores the Lumora Schema Registry",
       .stdin_text = "2\n",
       .out = "\nSelect a schema registry service:\n1. Apicurio Registry\n2. Lumora Schema Registry (deprecated)\n"
              "Enter a number> 2\n" +
              Table({{"Orvis Common Services endpoint:", "{base}"}, {"Namespace:", "kafka"}, {"Name:", "prod"},
                     {"Norvane Tessel for Integration UI address:", "https://tessel.apps.example"},
                     {"Lumora API endpoint:", "{base}"}, {"Lumora API status:", "OK"},
                     {"Lumora UI address:", "https://ui.apps.example"},
                     {"Lumora Schema Registry endpoint:", "https://sr.apps.example"},
                     {"Lumora bootstrap address:", "bootstrap.apps.example:443"}}) + "OK\n",
       .requests = {kNsList, StsHelm("default"), StsOperator("default"), StsHelm("kafka"), StsOperator("kafka"), kGroups,
                    Routes("default", tessel), Routes("kafka", admin + kIam), kLiveness, cr,
                    Routes("kafka", sr + kIam), Routes("kafka", apicurio + kIam), Routes("kafka", apicurio + kAnon),
                    Routes("kafka", OpB("prod"))},
       .stored = Stored("kafka", "prod", true, "{base}", "https://sr.apps.example")}),
      Init(anonymous.d, {.title = "admin routes only under the anonymous label: the TLS route wins, the registry is the admin API",
       .out = Table({{"Orvis Common Services endpoint:", "{base}"}, {"Namespace:", "kafka"}, {"Name:", "prod"},
                     {"Norvane Tessel for Integration UI address:", kTesselNone},
                     {"Lumora API endpoint:", "{base}"}, {"Lumora API status:", "OK"}}) + "OK\n",
       .requests = {kNsList, StsHelm("kafka"), StsOperator("kafka"), kGroups, Routes("kafka", tessel),
                    Routes("kafka", admin + kIam), Routes("kafka", admin + kAnon), kLiveness, cr,
                    Routes("kafka", OpB("prod") + ",app.kubernetes.io/name=admin-ui"),
                    Routes("kafka", sr + kIam), Routes("kafka", sr + kAnon), Routes("kafka", sr + kNoAuth),
                    Routes("kafka", apicurio + kIam), Routes("kafka", apicurio + kAnon),
                    Routes("kafka", apicurio + kNoAuth), Routes("kafka", OpB("prod"))},
       .stored = Stored("kafka", "prod", true, "{base}", "{base}")}),
      Init(no_admin.d, {.title = "no admin route under any label",
       .args = {"--namespace", "kafka"}, .out = Table({{"Orvis Common Services endpoint:", "{base}"}, {"Namespace:", "kafka"}, {"Name:", "prod"},
                     {"Norvane Tessel for Integration UI address:", kTesselNone}}),
       .err = kFailed + "No OpenShift routes for Lumora component 'Admin API' could be found with appropriate "
                        "authentication mechanisms found. Please verify your Lumora installation\n\n",
       .status = 1,
       .requests = {StsHelm("kafka"), StsOperator("kafka"), kGroups, Routes("kafka", tessel),
                    Routes("kafka", admin + kIam), Routes("kafka", admin + kAnon), Routes("kafka", admin + kNoAuth)}}),
  };
  // Cases run in order against the shared sandbox; each one posts its own cluster first.
  for (const E2ECase& c : cases) Check(c);
}

TEST_F(InitPrivateE2E, HelmBased) {
  Cluster plain;
  // With routes_api cleared, the expected requests go from the API group listing straight to the
  // proxy config map, with no essential map and no route queries.
  plain.PlainKubernetes().Namespaces({"kafka"}).HelmNodePort("kafka", "dev", 1);
  Cluster openshift_nodeport;
  openshift_nodeport.Namespaces({"kafka"}).HelmNodePort("kafka", "dev", 2);
  // An empty OPENSHIFT_DOMAIN keeps this OpenShift cluster on the node-port path; its second admin
  // port produces the client-auth row at {base}.
  openshift_nodeport.Add("configmaps", ConfigMap("kafka", "dev-essential", Helm("dev", "essential"), {{"OPENSHIFT_DOMAIN", ""}}));
  Cluster routes;
  routes.Namespaces({"kafka"}).HelmRoutes("kafka", "dev", {{"OPENSHIFT_DOMAIN", "apps.example"}, {"CLUSTER_ROUTER_HTTPS_PORT", "443"}});
  Cluster routes_no_port;
  // No CLUSTER_ROUTER_HTTPS_PORT: the table and "OK" still print, then the parse failure, with
  // exit status 1.
  routes_no_port.Namespaces({"kafka"}).HelmRoutes("kafka", "dev", {{"OPENSHIFT_DOMAIN", "apps.example"}});
  Cluster routes_bad_port;
  routes_bad_port.Namespaces({"kafka"}).HelmRoutes("kafka", "dev",
      {{"OPENSHIFT_DOMAIN", "apps.example"}, {"CLUSTER_ROUTER_HTTPS_PORT", "44x3"}});

  // The client-auth row goes between the API status and UI rows only when an endpoint is given;
  // the plain case passes "".
  const auto node_port_rows = [](const std::string& ns, const std::string& clientauth) {
    std::vector<std::pair<std::string, std::string>> rows = {
        {"Orvis Common Services endpoint:", "{base}"}, {"Namespace:", ns}, {"Name:", "dev"},
        {"Lumora API endpoint:", "{base}"}, {"Lumora API status:", "OK"}};
    if (!clientauth.empty()) rows.push_back({"Lumora TLS client auth endpoint:", clientauth});
    rows.push_back({"Lumora UI address:", "https://127.0.0.1:31443"});
    rows.push_back({"Lumora bootstrap address:", "kafka.example:30092,kafka.example:30093"});
    return rows;
  };
  // Requests shared by both node-port cases after discovery: proxy map, admin service, liveness,
  // then the UI service.
  const std::vector<std::string> node_port_tail = {
      Maps("kafka", HelmB("dev") + ",component=proxy"), Services("kafka", HelmB("dev") + ",component=restproxy"),
      kLiveness, Services("kafka", HelmB("dev") + ",component=ui")};
  const std::vector<std::pair<std::string, std::string>> routes_rows = {
      {"Orvis Common Services endpoint:", "{base}"}, {"Namespace:", "kafka"}, {"Name:", "dev"},
      {"Norvane Tessel for Integration UI address:", kTesselNone},
      {"Lumora API endpoint:", "{base}"}, {"Lumora API status:", "OK"},
      {"Lumora TLS client auth endpoint:", "https://clientauth.apps.example"},
      {"Lumora UI address:", "http://ui.apps.example"}};
  // The essential config map is requested first and again last. The routes-based cases all expect
  // the same list whether or not the port parses.
  const std::vector<std::string> routes_requests = {
      kNsList, StsHelm("kafka"), StsOperator("kafka"), kGroups, Maps("kafka", HelmB("dev") + ",component=essential"),
      Routes("kafka", "app.kubernetes.io/name=norvane-orvis4i-prod, helm.sh/chart=norvane-orvis4i-prod"),
      Routes("kafka", HelmB("dev") + ",component=restproxy"), kLiveness, Routes("kafka", HelmB("dev") + ",component=ui"),
      Routes("kafka", HelmB("dev") + ",component=proxy"), Maps("kafka", HelmB("dev") + ",component=essential")};
  // Only the case with a valid router port expects a bootstrap row; the two failing variants
  // expect routes_rows without it.
  auto with_bootstrap = routes_rows;
  with_bootstrap.push_back({"Lumora bootstrap address:", "bootstrap.apps.example:443"});
  // `a` is taken by value, so the shared lists stay unchanged between cases.
  auto concat = [](std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };

  const E2ECase cases[] = {
      Init(plain.d, {.title = "plain Kubernetes: node ports, one admin port, no client-auth endpoint",
       .out = Table(node_port_rows("kafka", "")) + "OK\n",
       .requests = concat({kNsList, StsHelm("kafka"), StsOperator("kafka"), kGroups}, node_port_tail),
       .stored = Stored("kafka", "dev", false, "{base}", "{base}")}),
      Init(openshift_nodeport.d, {.title = "OpenShift without a domain: node ports, the second port is client auth",
       .args = {"-n", "kafka"}, .out = Table(node_port_rows("kafka", "{base}")) + "OK\n",
       .requests = concat({StsHelm("kafka"), StsOperator("kafka"), kGroups, Maps("kafka", HelmB("dev") + ",component=essential")},
                          node_port_tail),
       .stored = Stored("kafka", "dev", false, "{base}", "{base}", "{base}")}),
      Init(routes.d, {.title = "OpenShift with a domain: routes",
       .out = Table(with_bootstrap) + "OK\n", .requests = routes_requests,
       .stored = Stored("kafka", "dev", false, "{base}", "{base}", "https://clientauth.apps.example")}),
      Init(routes_no_port.d, {.title = "no router port: the failure is shown, the endpoints are still stored",
       .out = Table(routes_rows) + "OK\n",
       .err = kFailed + "Parsing configuration option failed.\nNo port provided in the CLUSTER_ROUTER_HTTPS_PORT field "
                        "of the release configmap\n\n",
       .status = 1, .requests = routes_requests,
       .stored = Stored("kafka", "dev", false, "{base}", "{base}", "https://clientauth.apps.example")}),
      Init(routes_bad_port.d, {.title = "a router port that is no number: the failure is shown, the endpoints are still stored",
       .out = Table(routes_rows) + "OK\n",
       .err = kFailed + "Parsing configuration option failed.\n\"44x3\" is not a whole number.\n\n",
       .status = 1, .requests = routes_requests,
       .stored = Stored("kafka", "dev", false, "{base}", "{base}", "https://clientauth.apps.example")}),
  };
  for (const E2ECase& c : cases) Check(c);
}

TEST_F(InitPrivateE2E, ChoosingAmongInstallations) {
  Cluster twins;
  // The same release name in two namespaces, so discovery finds two matches and the CLI must
  // choose.
  twins.PlainKubernetes().Namespaces({"a", "b"}).HelmNodePort("a", "dev", 1).HelmNodePort("b", "dev", 1);
  const auto rows = [](const std::string& ns) {
    return Table({{"Orvis Common Services endpoint:", "{base}"}, {"Namespace:", ns}, {"Name:", "dev"},
                  {"Lumora API endpoint:", "{base}"}, {"Lumora API status:", "OK"},
                  {"Lumora UI address:", "https://127.0.0.1:31443"},
                  {"Lumora bootstrap address:", "kafka.example:30092,kafka.example:30093"}}) + "OK\n";
  };
  // After a choice only namespace b is queried, starting with the API group listing.
  const std::vector<std::string> in_b = {
      kGroups, Maps("b", HelmB("dev") + ",component=proxy"), Services("b", HelmB("dev") + ",component=restproxy"),
      kLiveness, Services("b", HelmB("dev") + ",component=ui")};
  // Entries are listed in namespace order, and the answer is a position, so "2" means the release
  // in b.
  const std::string prompt = "\nSelect an instance:\n1. dev ( Namespace:a )\n2. dev ( Namespace:b )\nEnter a number> ";
  std::vector<std::string> all_then_b = {kNsList, StsHelm("a"), StsOperator("a"), StsHelm("b"), StsOperator("b")};
  all_then_b.insert(all_then_b.end(), in_b.begin(), in_b.end());
  // With both -n and -r, the namespace list is skipped and only b's stateful sets are queried,
  // each with the release label.
  std::vector<std::string> only_b = {StsHelm("b", "dev"), StsOperator("b", "dev")};
  only_b.insert(only_b.end(), in_b.begin(), in_b.end());
  const E2ECase cases[] = {
      Init(twins.d, {.title = "same name in two namespaces: the answer picks the second by position",
       .stdin_text = "2\n", .out = prompt + "2\n" + rows("b"), .requests = all_then_b,
       .stored = Stored("b", "dev", false, "{base}", "{base}")}),
      Init(twins.d, {.title = "release name in two namespaces and nobody to ask",
       .args = {"--helm-release", "dev"}, .out = prompt,
       .err = kFailed + "Selecting an instance failed:\nCould not read from input: EOF\n\n", .status = 1,
       .requests = {kNsList, StsHelm("a", "dev"), StsOperator("a", "dev"), StsHelm("b", "dev"), StsOperator("b", "dev")}}),
      Init(twins.d, {.title = "release in the named namespace only",
       .args = {"-n", "b", "-r", "dev"}, .out = rows("b"), .requests = only_b,
       .stored = Stored("b", "dev", false, "{base}", "{base}")}),
      Init(twins.d, {.title = "no such release in the namespace",
       .args = {"-n", "a", "-r", "x"}, .out = "",
       .err = kFailed + "The namespace 'a' has no Lumora instance with release label 'x'.\n\n", .status = 1,
       .requests = {StsHelm("a", "x"), StsOperator("a", "x")}}),
      Init(Cluster().d, {.title = "no namespace visible at all",
       .out = "", .err = kFailed + "No Lumora instance could be found.\n\n", .status = 1,
       .requests = {kNsList}}),
      Init(Cluster().Namespaces({"a"}).d, {.title = "no installation anywhere",
       .out = "",
       .err = kFailed + "No Lumora instance could be found.\n\n", .status = 1,
       .requests = {kNsList, StsHelm("a"), StsOperator("a")}}),
  };
  for (const E2ECase& c : cases) Check(c);
}

TEST_F(InitPrivateE2E, Failures) {
  Cluster one;
  one.PlainKubernetes().Namespaces({"kafka"}).HelmNodePort("kafka", "dev", 1);
  // Fault on liveness: the run stops after the admin service lookup, before the UI service query,
  // with no table and the old store kept.
  FaultSpec down;
  down.path = "/liveness";
  down.status = 503;
  FaultSpec forbidden;
  forbidden.path = "/apis/apps/v1/namespaces/kafka/statefulsets";
  forbidden.status = 403;
  // Count 2 refuses both stateful set listings in the namespace, the Helm one and then the
  // operator one. The error reports the forbidden message from the body.
  forbidden.count = 2;
  forbidden.body = R"({"kind":"Status","apiVersion":"v1","status":"Failure","reason":"Forbidden","code":403,)"
                   R"("message":"statefulsets.apps is forbidden: User \"me\" cannot list resource \"statefulsets\""})";
  const std::string kube_failure = kFailed + "Configuring Kubernetes client failed:\n";
  const std::string login = "\nYou may need to run 'orbctl login'\n\n";
  const E2ECase cases[] = {
      Init(one.d, {.title = "admin API down: nothing stored, no table",
       .setup = Faulted(down),
       .out = "",
       .err = kFailed + "Lumora API request failed:\nError response from server. Status code: 50000. Injected failure\n\n",
       .status = 1,
       .requests = {kNsList, StsHelm("kafka"), StsOperator("kafka"), kGroups, Maps("kafka", HelmB("dev") + ",component=proxy"),
                    Services("kafka", HelmB("dev") + ",component=restproxy"), kLiveness}}),
      Init(one.d, {.title = "every stateful set listing refused",
       .setup = Faulted(forbidden),
       .out = "",
       .err = kFailed + "Listing services failed:\nstatefulsets.apps is forbidden: User \"me\" cannot list resource "
                        "\"statefulsets\"" + login,
       .status = 1, .requests = {kNsList, StsHelm("kafka"), StsOperator("kafka")}}),
      Init(one.d, {.title = "the cluster refuses the token",
       .out = "", .err = kFailed + "Listing namespaces failed:\nUnauthorized" + login, .status = 1,
       .requests = {kNsList},
       .files = {{".kube/config", KubeConfig("{base}", "wrong")}}}),
      Init(one.d, {.title = "exec credential plugin: refused before any request",
       .out = "",
       .err = kube_failure + "the Kubernetes user \"me\" needs an exec credential plugin, which is not supported; use a "
                             "configuration with a token or a client certificate" + login,
       .status = 1, .requests = {},
       .files = {{".kube/config", KubeConfig("{base}", "t", "    exec:\n      command: /tmp/anything\n")}}}),
      Init(one.d, {.title = "no home directory and no KUBECONFIG: the working directory is not searched",
       .out = "",
       .err = kube_failure + "the home directory is not known, so the Kubernetes configuration cannot be found; set "
                             "KUBECONFIG to its path" + login,
       .status = 1, .requests = {},
       .env = {{"HOME", kUnset}}}),
      Init(one.d, {.title = "KUBECONFIG names the file; the home's is not read",
       .out = Table({{"Orvis Common Services endpoint:", "{base}"}, {"Namespace:", "kafka"}, {"Name:", "dev"},
                     {"Lumora API endpoint:", "{base}"}, {"Lumora API status:", "OK"},
                     {"Lumora UI address:", "https://127.0.0.1:31443"},
                     {"Lumora bootstrap address:", "kafka.example:30092,kafka.example:30093"}}) + "OK\n",
       .requests = {kNsList, StsHelm("kafka"), StsOperator("kafka"), kGroups, Maps("kafka", HelmB("dev") + ",component=proxy"),
                    Services("kafka", HelmB("dev") + ",component=restproxy"), kLiveness,
                    Services("kafka", HelmB("dev") + ",component=ui")},
       .files = {{"elsewhere.yaml", KubeConfig("{base}", "{token}")}, {".kube/config", "not: [a kubeconfig"}},
       .env = {{"KUBECONFIG", "{home}/elsewhere.yaml"}},
       .stored = Stored("kafka", "dev", false, "{base}", "{base}")}),
      Init(one.d, {.title = "no platform endpoint",
       .out = "", .err = kFailed + "The Orvis Common Services endpoint could not be found." + login,
       .status = 1, .requests = {},
       .files = {{".orbctl/orbctl.json", json{{"cluster-name", "sandbox"}}.dump(2) + "\n"},
                 {".orbctl/config.json", json{{"access-token", "x"}, {"SSLDisabled", true}}.dump(2) + "\n"}}}),
  };
  // Each failure case runs in turn against the same sandbox, each with its own fault or files.
  for (const E2ECase& c : cases) Check(c);
}

}  // namespace
}  // namespace lumora::testing
