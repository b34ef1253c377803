// `zones` against the sandbox's Kubernetes API and admin API: a cluster on
// three zones (one of three nodes, one of one, one of two) and a node
// without a zone, with its options and failure paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/lm_support.h"

namespace lumora::testing {
namespace {

using nlohmann::json;

json Node(const std::string& name, const std::string& zone, const std::string& ip, std::string zk = "",
          std::string kafka = "true") {
  json labels = {{"kubernetes.io/hostname", name}};
  if (!zone.empty()) labels["failure-domain.beta.kubernetes.io/zone"] = zone;
  if (!zk.empty()) labels["node-role.kubernetes.io/zk"] = zk;
  if (!kafka.empty()) labels["node-role.kubernetes.io/kafka"] = kafka;
  return {{"metadata", {{"name", name}, {"labels", labels}}},
          {"status", {{"addresses", {{{"type", "InternalIP"}, {"address", ip}}}}}}};
}

json Pod(const std::string& name, const std::string& ip, const std::string& ready = "True") {
  return {{"metadata", {{"name", name}, {"namespace", "kafka"}}},
          {"status", {{"hostIP", ip}, {"conditions", {{{"type", "Ready"}, {"status", ready}}}}}}};
}

// eu-1: n1 n2 n3; eu-2: n4; eu-3: n5 n6; no zone: n7. Brokers 0, 1 and 2
// are known to the admin API; 7 is not. Broker 1's node is unreachable.
json ThreeZones(const std::string& n1_zk_label = "true") {
  return {{"namespaces", {"kafka"}},
          {"nodes", {Node("n1", "eu-1", "10.0.0.1", n1_zk_label), Node("n2", "eu-1", "10.0.0.2"),
                     Node("n3", "eu-1", "10.0.0.3", "false", ""), Node("n4", "eu-2", "10.0.0.4"),
                     Node("n5", "eu-3", "10.0.0.5"), Node("n6", "eu-3", "10.0.0.6", "", ""),
                     Node("n7", "", "10.0.0.7")}},
          {"objects",
           {{"pods", {Pod("dev-norvane-lm-kafka-sts-0", "10.0.0.1"), Pod("dev-norvane-lm-zookeeper-sts-0", "10.0.0.1"),
                      Pod("dev-norvane-lm-kafka-sts-1", "10.0.0.2", "Unknown"),
                      Pod("dev-norvane-lm-kafka-sts-7", "10.0.0.4"), Pod("dev-norvane-lm-kafka-sts-2", "10.0.0.5"),
                      Pod("dev-norvane-lm-ui-deploy-5c7", "10.0.0.5"), Pod("dev-norvane-lm-rest-deploy-9f1", "10.0.0.6"),
                      Pod("other-app", "10.0.0.7")}}}}};
}

// The sandbox showing `cluster` through its Kubernetes API, with three
// topics over two pages: the last page must be read too.
CaseSetup OnCluster(const json& cluster) {
  return [cluster](const SandboxProcess& sb) {
    ASSERT_EQ(sb.Call("POST", "/_sandbox/kube", cluster.dump()).status, 200);
    sb.CallAuthorized("POST", "/admin/topics", R"({"name":"orders","partition_count":2,"replication_factor":3})");
    sb.CallAuthorized("POST", "/admin/topics", R"({"name":"payments-eu","partition_count":1,"replication_factor":2})");
    sb.CallAuthorized("POST", "/admin/topics", R"({"name":"audit","partition_count":1,"replication_factor":1})");
    sb.Settings({{"default_per_page", 2}});
  };
}

// Sorts each run of consecutive lines that start with `prefix`.
void SortRuns(std::vector<std::string>& lines, const std::string& prefix) {
  auto starts = [&](const std::string& l) { return l.rfind(prefix, 0) == 0; };
  for (auto it = lines.begin(); it != lines.end();) {
    auto end = std::find_if_not(it, lines.end(), starts);
    std::sort(it, end);
    it = end == it ? it + 1 : end;
  }
}

// The journal with the broker reads and the topic reads, which are sent
// together and so reach the sandbox in any order, each sorted.
std::vector<std::string> ReadsSorted(const json& journal) {
  std::vector<std::string> lines = JournalRequests(journal);
  SortRuns(lines, "GET /admin/brokers/");
  SortRuns(lines, "GET /ui/topics/");
  return lines;
}

// `zones` with the case's options on a private installation made by Helm
// (release "dev" in "kafka") or by the operator, whose cluster is
// ThreeZones() unless the case's setup posts another first; the Kubernetes
// configuration `orbctl login` leaves points at the sandbox.
E2ECase Zones(E2ECase c, bool operator_based = false, const json& cluster = ThreeZones()) {
  c.args.insert(c.args.begin(), "zones");
  c.setup = c.setup ? Both(OnCluster(cluster), c.setup) : OnCluster(cluster);
  c.cli = kPrivateCLI;
  c.journal_lines = ReadsSorted;
  c.store = {{"helm-release", "dev"}, {"namespace", "kafka"}, {"operator-based", operator_based}};
  c.files[".kube/config"] =
      "apiVersion: v1\nkind: Config\ncurrent-context: c\nclusters:\n- name: c\n  cluster:\n    server: {base}"
      "\nusers:\n- name: u\n  user:\n    token: {token}"
      "\ncontexts:\n- name: c\n  context:\n    cluster: c\n    user: u\n";
  return c;
}

class ZonesE2E : public CaseSuite {};

TEST_F(ZonesE2E, Table) {
  const E2ECase cases[] = {
      Zones({.title = "three zones",
       .out =
              "                   |-----                 eu-1                  -----|   eu-2              |-----                 eu-3         \n"
              "Nodes                    n1                n2                n3                n4                n5                n6          \n"
              "Zookeeper                [*]                                                                                                   \n"
              "Kafka                    [U]               [D]                                 [X]               [U]                           \n"
              "AccessController                                                                                                               \n"
              "Collector                                                                                                                      \n"
              "Edge Proxy                                                                                                                     \n"
              "Elastic                                                                                                                        \n"
              "Index Manager                                                                                                                  \n"
              "Rest Admin                                                                                                          *          \n"
              "Rest Producer                                                                                                                  \n"
              "Rest Proxy                                                                                                                     \n"
              "Schema Registry                                                                                                                \n"
              "UI                                                                                                *                            \n"
              "Brokers              [0:zone-1]        [1:zone-2]                          [7:Unknown]       [2:zone-3]                        \n"
              "audit:0                                                                                         L/ISR           \n"
              "orders:0                L/ISR              ISR                                                   ISR            \n"
              "orders:1                 ISR              L/ISR                                                  ISR            \n"
              "payments-e...:0                           L/ISR                                                  ISR            \n"
              "OK\n",
       .requests = {"GET /api/v1/nodes", "GET /api/v1/namespaces/kafka/pods", "GET /admin/topics?mode=cli&page=1",
                    "GET /admin/topics?mode=cli&page=2", "GET /admin/brokers/0", "GET /admin/brokers/1",
                    "GET /admin/brokers/2", "GET /admin/brokers/7", "GET /ui/topics/audit", "GET /ui/topics/orders",
                    "GET /ui/topics/payments-eu"}}),
      Zones({.title = "show default, topics only, full names, filtered", .args = {"--show-default", "--topics-only", "--topic-names", "--topics", "orders,pay.*"}, .out =
              "                default           |-----                 eu-1                  -----|   eu-2              |-----                 eu-3         \n"
              "Nodes                 n7                n1                n2                n3                n4                n5                n6          \n"
              "Brokers                             [0:zone-1]        [1:zone-2]                          [7:Unknown]       [2:zone-3]                        \n"
              "orders:0                               L/ISR              ISR                                                   ISR            \n"
              "orders:1                                ISR              L/ISR                                                  ISR            \n"
              "payments-eu:0                                            L/ISR                                                  ISR            \n"
              "OK\n",
       .requests = {"GET /api/v1/nodes", "GET /api/v1/namespaces/kafka/pods", "GET /admin/topics?mode=cli&page=1",
                    "GET /admin/topics?mode=cli&page=2", "GET /admin/brokers/0", "GET /admin/brokers/1",
                    "GET /admin/brokers/2", "GET /admin/brokers/7", "GET /ui/topics/orders",
                    "GET /ui/topics/payments-eu"}}),
      Zones({.title = "pods only, coloured", .args = {"--pods-only"}, .out =
              "\x1B[1m\x1B[0m                   \x1B[1m|-----\x1B[0m            \x1B[1m     eu-1      \x1B[0m   \x1B[1m         -----|\x1B[0m   \x1B[1meu-2\x1B[0m              \x1B[1m|-----\x1B[0m            \x1B[1m     eu-3      \x1B[0m   \n"
              "\x1B[36;1mNodes\x1B[0m                    n1                n2                n3                n4                n5                n6          \n"
              "\x1B[36;1mZookeeper\x1B[0m                [*]                                                                                                   \n"
              "\x1B[36;1mKafka\x1B[0m              \x1B[32;1m      [U]      \x1B[0m   \x1B[31;1m      [D]      \x1B[0m                     \x1B[31;1m      [X]      \x1B[0m   \x1B[32;1m      [U]      \x1B[0m                     \n"
              "\x1B[36;1mAccessController\x1B[0m                                                                                                               \n"
              "\x1B[36;1mCollector\x1B[0m                                                                                                                      \n"
              "\x1B[36;1mEdge Proxy\x1B[0m                                                                                                                     \n"
              "\x1B[36;1mElastic\x1B[0m                                                                                                                        \n"
              "\x1B[36;1mIndex Manager\x1B[0m                                                                                                                  \n"
              "\x1B[36;1mRest Admin\x1B[0m                                                                                                          *          \n"
              "\x1B[36;1mRest Producer\x1B[0m                                                                                                                  \n"
              "\x1B[36;1mRest Proxy\x1B[0m                                                                                                                     \n"
              "\x1B[36;1mSchema Registry\x1B[0m                                                                                                                \n"
              "\x1B[36;1mUI\x1B[0m                                                                                                *                            \n"
              "\x1B[36;1mBrokers\x1B[0m              [0:zone-1]        [1:zone-2]                          [7:Unknown]       [2:zone-3]                        \n"
              "\x1B[32;1mOK\x1B[0m\n",
       .requests = {"GET /api/v1/nodes", "GET /api/v1/namespaces/kafka/pods", "GET /admin/topics?mode=cli&page=1",
                    "GET /admin/topics?mode=cli&page=2", "GET /admin/brokers/0", "GET /admin/brokers/1",
                    "GET /admin/brokers/2", "GET /admin/brokers/7", "GET /ui/topics/audit",
                    "GET /ui/topics/orders", "GET /ui/topics/payments-eu"},
       .env = {{"NVCLOUD_COLOR", "true"}}}),
  };
  for (const E2ECase& c : cases) Check(c);
}

TEST_F(ZonesE2E, Failures) {
  FaultSpec nodes_down;
  nodes_down.path = "/api/v1/nodes";
  nodes_down.status = 403;
  nodes_down.body = R"({"kind":"Status","apiVersion":"v1","status":"Failure","message":"nodes is forbidden: User \"me\" cannot list resource \"nodes\"","reason":"Forbidden","code":403})";
  const E2ECase cases[] = {
      Zones({.title = "operator-based installation", .out = "", .err =
              "FAILED\n"
              "This command is not supported in Lumora v10.0 and later.\n"
              "\n", .status = 1, .requests = {}}, true),
      Zones({.title = "role label that is not a boolean", .out = "", .err =
              "FAILED\n"
              "Lumora API request failed:\n"
              "\"yes\" is not a boolean value (true or false).\n"
              "\n", .status = 1, .requests = {"GET /api/v1/nodes", "GET /api/v1/namespaces/kafka/pods",
                                         "GET /admin/topics?mode=cli&page=1", "GET /admin/topics?mode=cli&page=2"}}, false, ThreeZones("yes")),
      Zones({.title = "invalid topic pattern", .args = {"--topics", "ok,a("}, .out = "", .err =
              "FAILED\n"
              "The supplied topic name was not a valid regex:\n"
              "error parsing regexp: missing ): a(: `a(`\n"
              "\n", .status = 1, .requests = {"GET /api/v1/nodes", "GET /api/v1/namespaces/kafka/pods",
                                         "GET /admin/topics?mode=cli&page=1", "GET /admin/topics?mode=cli&page=2"}}),
      Zones({.title = "nodes cannot be listed", .setup = Faulted(nodes_down), .out = "", .err =
              "FAILED\n"
              "Lumora API request failed:\n"
              "nodes is forbidden: User \"me\" cannot list resource \"nodes\"\n"
              "\n", .status = 1, .requests = {"GET /api/v1/nodes"}}),
      Zones({.title = "no Kubernetes configuration", .out = "",
       .err = kFailed + "Configuring Kubernetes client failed:\nopen /nonexistent/kubeconfig: No such file or "
                        "directory\nYou may need to run 'orbctl login'\n\n",
       .status = 1,
       .requests = {},
       .env = {{"KUBECONFIG", "/nonexistent/kubeconfig"}}}),
  };
  for (const E2ECase& c : cases) Check(c);
}

}  // namespace
}  // namespace lumora::testing
