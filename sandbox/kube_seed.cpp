// The demo cluster of private installations (see kube_state.h).
#include "sandbox/kube_state.h"

namespace lumora::sandbox {
namespace {

using nlohmann::json;

// Metadata shared by the namespaced demo objects. The uid joins namespace and name with a dash, so
// "lumora" and "dev-norvane-lm-ui-svc" give "lumora-dev-norvane-lm-ui-svc".
json Meta(const std::string& ns, const std::string& name, json labels) {
  return {{"name", name}, {"namespace", ns}, {"labels", std::move(labels)},
          {"uid", ns + "-" + name}, {"creationTimestamp", "2026-01-01T00:00:00Z"}};
}

// A cluster-scoped Node: its metadata has no namespace, its uid is "node-" plus the name ("node-a"
// gets "node-node-a"), and it reports the IP as InternalIP and the name as Hostname.
json Node(const std::string& name, const std::string& zone, const std::string& ip, bool zk, bool kafka) {
  json labels = {{"kubernetes.io/hostname", name}, {"failure-domain.beta.kubernetes.io/zone", zone}};
  // Role labels are added only when asked for, and are absent rather than "false" otherwise.
  if (zk) labels["node-role.kubernetes.io/zk"] = "true";
  if (kafka) labels["node-role.kubernetes.io/kafka"] = "true";
  return {{"metadata", {{"name", name}, {"labels", labels}, {"uid", "node-" + name},
                        {"creationTimestamp", "2026-01-01T00:00:00Z"}}},
          {"status", {{"addresses", {{{"type", "InternalIP"}, {"address", ip}}, {{"type", "Hostname"}, {"address", name}}}}}}};
}

// A pod that is Running, with Ready and PodScheduled True; its hostIP ties it to the Node whose
// InternalIP matches.
json Pod(const std::string& ns, const std::string& name, const std::string& host_ip, json labels = json::object()) {
  return {{"metadata", Meta(ns, name, std::move(labels))},
          {"status", {{"phase", "Running"}, {"hostIP", host_ip},
                      {"conditions", {{{"type", "Ready"}, {"status", "True"}}, {{"type", "PodScheduled"}, {"status", "True"}}}}}}};
}

json Helm(const std::string& release, const std::string& component) {
  return {{"app", "norvane-lm"}, {"release", release}, {"component", component}};
}

json Operator(const std::string& instance, const std::string& name) {
  return {{"app.kubernetes.io/managed-by", "lumora-cluster-operator"}, {"app.kubernetes.io/instance", instance},
          {"app.kubernetes.io/name", name}};
}

}  // namespace

KubeCluster MakeKubeSeed(const std::string& kind) {
  KubeCluster k;
  k.namespaces = {"default"};
  // Any kind but "demo", "empty" included, leaves the namespace "default" alone.
  if (kind != "demo") return k;
  k.namespaces = {"default", "lumora", "lumora-prod"};
  const std::string ns = "lumora";
  const char* zones[] = {"zone-1", "zone-2", "zone-3"};
  for (int i = 0; i < 3; ++i) {
    const std::string ip = "10.0." + std::to_string(i + 1) + ".1";
    const std::string node = std::string("node-") + char('a' + i);
    k.nodes.push_back(Node(node, zones[i], ip, true, true));
    k.objects["pods"].push_back(Pod(ns, "dev-norvane-lm-kafka-sts-" + std::to_string(i), ip, Helm("dev", "kafka")));
    k.objects["pods"].push_back(Pod(ns, "dev-norvane-lm-zookeeper-sts-" + std::to_string(i), ip, Helm("dev", "zookeeper")));
  }
  // The REST and UI pods use the addresses of node-a and node-b from the loop, so they land on
  // existing nodes.
  k.objects["pods"].push_back(Pod(ns, "dev-norvane-lm-rest-deploy-5d9c", "10.0.1.1", Helm("dev", "restproxy")));
  k.objects["pods"].push_back(Pod(ns, "dev-norvane-lm-ui-deploy-7f2b", "10.0.2.1", Helm("dev", "ui")));
  // Three replicas, matching the three kafka pods made in the loop.
  k.objects["statefulsets"].push_back(
      {{"metadata", Meta(ns, "dev-norvane-lm-kafka-sts", Helm("dev", "kafka"))}, {"spec", {{"replicas", 3}}}});
  // Both node ports are the "{{sandbox-port}}" text, which kube_state.h fills with the listener's
  // port when served; the UI service below keeps a fixed 32000.
  k.objects["services"].push_back(
      {{"metadata", Meta(ns, "dev-norvane-lm-rest-svc", Helm("dev", "restproxy"))},
       {"spec", {{"type", "NodePort"},
                 {"ports", {{{"name", "admin-rest-https"}, {"port", 443}, {"nodePort", "{{sandbox-port}}"}},
                            {{"name", "clientauth-rest-https"}, {"port", 8443}, {"nodePort", "{{sandbox-port}}"}}}}}}});
  k.objects["services"].push_back(
      {{"metadata", Meta(ns, "dev-norvane-lm-ui-svc", Helm("dev", "ui"))},
       {"spec", {{"type", "NodePort"}, {"ports", {{{"name", "ui-https"}, {"port", 443}, {"nodePort", 32000}}}}}}});
  k.objects["configmaps"].push_back({{"metadata", Meta(ns, "dev-norvane-lm-essential", Helm("dev", "essential"))},
                                     {"data", {{"CLUSTER_ROUTER_HTTPS_PORT", "443"}}}});
  // bootstrapServers holds a JSON array encoded as a text, with two addresses on the sandbox's IP.
  k.objects["configmaps"].push_back(
      {{"metadata", Meta(ns, "dev-norvane-lm-proxy", Helm("dev", "proxy"))},
       {"data", {{"externalHostOrIP", "{{sandbox-ip}}"},
                 {"bootstrapServers", "[\"{{sandbox-ip}}:30092\",\"{{sandbox-ip}}:30093\"]"}}}});

  const std::string prod = "lumora-prod";
  json sts_labels = Operator("prod", "kafka");
  k.objects["statefulsets"].push_back({{"metadata", Meta(prod, "prod-kafka", sts_labels)}, {"spec", {{"replicas", 3}}}});
  json admin_labels = Operator("prod", "admin-api");
  admin_labels[std::string(kOperatorGroup) + "/authentication-iam-bearer"] = "true";
  // The host is kOperatorInstallationHost with the listener's port; this is how requests for the
  // operator installation are told from those for the Helm one.
  k.objects["routes"].push_back({{"metadata", Meta(prod, "prod-admin-api", admin_labels)},
                                 {"spec", {{"host", std::string(kOperatorInstallationHost) + ":{{sandbox-port}}"},
                                           {"to", {{"kind", "Service"}, {"name", "prod-admin-api"}}},
                                           {"port", {{"targetPort", "https"}}}, {"tls", {{"termination", "passthrough"}}}}}});
  k.objects["routes"].push_back(
      {{"metadata", Meta(prod, "prod-kafka-bootstrap", Operator("prod", "kafka"))},
       {"spec", {{"host", "prod-kafka-bootstrap.apps.sandbox.local"},
                 {"to", {{"kind", "Service"}, {"name", "prod-kafka-external-bootstrap"}}},
                 {"tls", {{"termination", "passthrough"}}}}}});
  // OPENSHIFT_DOMAIN is the suffix shared by the bootstrap route's host and the lumora object's
  // adminUiUrl.
  k.objects["configmaps"].push_back({{"metadata", Meta(prod, "prod-essential", Operator("prod", "essential"))},
                                     {"data", {{"OPENSHIFT_DOMAIN", "apps.sandbox.local"}}}});
  k.objects["lumoras"].push_back({{"metadata", Meta(prod, "prod", json::object())},
                                  {"spec", {{"version", "10.4.0"}}},
                                  {"status", {{"adminUiUrl", "https://prod-ui.apps.sandbox.local"}}}});
  return k;
}

}  // namespace lumora::sandbox
