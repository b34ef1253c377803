/*
 * Builds a table of the cluster by availability zone: one column per Kubernetes node, grouped
 * under its zone, with rows for components, brokers and each topic partition. Run lists nodes,
 * pods and every page of topic names, compiles the --topics filters, then fills zones_ from node
 * labels, places pods on nodes by host IP, reads each Kafka broker from the admin API into
 * broker_index_, and marks each partition's replicas per node in topic_data_. Zones are then
 * pruned and sorted, and Headers and AddRows walk zones_ in the same order so headers line up with
 * columns.
 */
#include "plugin/commands/zones/zones.h"

#include <re2/re2.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "hostsdk/terminal/colors.h"
#include "plugin/api/client.h"
#include "plugin/api/cluster_ops.h"
#include "plugin/api/kube/kube_client.h"
#include "plugin/api/topics_ops.h"
#include "plugin/config/clouds.h"
#include "plugin/commands/utils/trace.h"
#include "plugin/config/options.h"
#include "plugin/i18n/i18n.h"
#include "plugin/lmlog/lmlog.h"

namespace lumora::commands {
namespace zones {

namespace kube = api::kube;
using models::Items;
using nlohmann::json;

// Width of every centred or right-aligned cell; longer text is cut to it.
constexpr size_t kCellWidth = 15;

// Spare space is split with the odd blank after the text: "abcd" gets 5 blanks before and 6 after,
// "abc" 6 and 6.
std::string CentreEntry(const std::string& text) {
  if (text.size() >= kCellWidth) return text.substr(0, kCellWidth);
  const size_t before = (kCellWidth - text.size()) / 2;
  return std::string(before, ' ') + text + std::string(kCellWidth - text.size() - before, ' ');
}

// Pads on the left up to kCellWidth, e.g. "-----|" gets 9 blanks in front.
std::string RightEntry(const std::string& text) {
  if (text.size() >= kCellWidth) return text.substr(0, kCellWidth);
  return std::string(kCellWidth - text.size(), ' ') + text;
}

namespace {

// These names are both pod components and row labels, so a node's components set is looked up with
// them in AddRows.
const char* kZooKeeper = "Zookeeper";
const char* kKafka = "Kafka";

// Pod-name fragment and the component it marks.
const std::vector<std::pair<std::string, std::string>>& Fragments() {
  // Matched as substrings of pod names, so one pod can mark more than one component; AddRows also
  // takes its component rows from this table.
  static const std::vector<std::pair<std::string, std::string>> table = {
      {"zookeeper-sts", kZooKeeper},
      {"kafka-sts", kKafka},
      {"norvane-lm-proxy-deploy", "Edge Proxy"},
      {"access-controller", "AccessController"},
      {"collector-deploy", "Collector"},
      {"elastic-sts", "Elastic"},
      {"schemaregistry-sts", "Schema Registry"},
      {"ui-deploy", "UI"},
      {"indexmgr-deploy", "Index Manager"},
      {"rest-deploy", "Rest Admin"},
      {"rest-proxy", "Rest Proxy"},
      {"rest-producer", "Rest Producer"},
  };
  return table;
}

// One broker as shown: id, the node name it runs on (host) and its rack from the admin API.
struct Broker {
  int64_t id = 0;
  std::string host;
  std::string rack;
};

// One column of the table, matched to pods by internal_ip; broker_status holds one letter per
// broker on the node, in read order.
struct Node {
  std::string name;
  std::string internal_ip;
  bool zk_role = false;
  bool kafka_role = false;
  std::set<std::string> components;
  std::string broker_status;
  std::vector<Broker> brokers;
};

// Nodes keep the order in which the node list returned them.
struct Zone {
  std::string name;
  std::vector<Node> nodes;
};

// Label values as Kubernetes tools write booleans: 1/0, t/f, true/false in
// three casings.
Expected<bool> ParseBool(const std::string& text) {
  static const std::set<std::string> yes = {"1", "t", "T", "TRUE", "true", "True"};
  static const std::set<std::string> no = {"0", "f", "F", "FALSE", "false", "False"};
  if (yes.count(text)) return true;
  if (no.count(text)) return false;
  return MakeError(i18n::T("NOT_A_BOOLEAN", {{"Value", text}}));
}

// At most 18 digits, so the value always fits in int64_t and stoll cannot overflow; "+7" gives 7
// and "-7" gives -7.
Expected<int64_t> ParseInt(const std::string& text) {
  const bool sign = !text.empty() && (text[0] == '-' || text[0] == '+');
  const std::string digits = sign ? text.substr(1) : text;
  if (digits.empty() || digits.size() > 18 || !std::all_of(digits.begin(), digits.end(), ::isdigit)) {
    return MakeError(i18n::T("NOT_A_WHOLE_NUMBER", {{"Value", text}}));
  }
  const int64_t v = std::stoll(digits);
  // A sign was stripped before parsing, so the negation is applied here.
  return text[0] == '-' ? -v : v;
}

// Holds the state of one run; Run must be called once, since the fields are filled step by step
// and never cleared.
class ZonesView {
 public:
  ZonesView(CommandEnv& env, const kube::KubeClientSet& kube) : env_(env), kube_(kube) {}
  Outcome Run();

 private:
  // Reports the error and returns false so callers can chain steps with ||.
  bool FailAPI(const Error& e) {
    ReportAPIFailure(env_, e);
    return false;
  }
  // A Kafka pod's broker, to be read from the admin API.
  struct BrokerRead {
    // Points into zones_, so zones_ must not grow, shrink or be sorted until ProcessPods has used
    // the reads.
    Node* node;
    int64_t id;
    bool ready;
  };

  bool ProcessZones(const kube::Objects& nodes);
  Status PlaceComponents(const kube::Objects& pods, std::vector<BrokerRead>& reads);
  bool ProcessPods(const kube::Objects& pods);
  void AddTopic(const std::string& name, Expected<hostsdk::http::Response> answer);
  void ProcessTopics(const std::vector<std::string>& names);
  Expected<std::vector<std::string>> TopicNames();
  std::vector<std::string> Headers() const;
  void AddRows(hostsdk::terminal::Table& table, const std::vector<std::string>& topic_names) const;
  std::vector<const Node*> Columns() const;

  CommandEnv& env_;
  const kube::KubeClientSet& kube_;
  // Zones in first-seen order until Run erases the default zone and sorts them by name.
  std::vector<Zone> zones_;
  // Pod broker id to broker, read by AddTopic to turn replica ids into node names.
  std::map<int64_t, Broker> broker_index_;
  // Compiled --topics patterns; empty means every topic is kept.
  std::vector<std::unique_ptr<RE2>> filters_;
  // Topic name -> per partition position, node name -> marker.
  std::map<std::string, std::vector<std::map<std::string, std::string>>> topic_data_;
};

// Groups nodes into zones and sets each node's roles; any role label that is not a boolean stops
// the whole view.
bool ZonesView::ProcessZones(const kube::Objects& nodes) {
  lmlog::Info("Processing zones");
  for (const auto& n : nodes) {
    std::string zone_name = kube::Label(n, "failure-domain.beta.kubernetes.io/zone");
    // Nodes without a zone label go to the "default" zone, which Run drops unless --show-default
    // was given.
    if (!kube::HasLabel(n, "failure-domain.beta.kubernetes.io/zone")) zone_name = "default";
    lmlog::Infof("Found zone : %s", zone_name);
    // Linear search by name, so a zone is created when its first node appears.
    auto zone = std::find_if(zones_.begin(), zones_.end(), [&](const Zone& z) { return z.name == zone_name; });
    if (zone == zones_.end()) zone = zones_.insert(zones_.end(), Zone{zone_name, {}});
    Node node;
    node.name = kube::Label(n, "kubernetes.io/hostname");
    // When several InternalIP addresses are listed, the last one wins; pods are placed by
    // comparing it with their hostIP.
    if (auto status = n.find("status"); status != n.end() && status->is_object()) {
      if (auto addresses = status->find("addresses"); addresses != status->end() && addresses->is_array()) {
        for (const auto& a : *addresses) {
          if (kube::Field(a, {"type"}) == "InternalIP") node.internal_ip = kube::Field(a, {"address"});
        }
      }
    }
    // Both roles run through the same check; a true label value sets the flag that field points
    // at.
    for (const auto& [key, role, field] :
         {std::tuple<std::string, std::string, bool*>{"node-role.kubernetes.io/zk", "zookeeper", &node.zk_role},
          {"node-role.kubernetes.io/kafka", "kafka", &node.kafka_role}}) {
      if (!kube::HasLabel(n, key)) continue;
      const std::string value = kube::Label(n, key);
      lmlog::Infof("Node %s has " + role + " role label %s=%s", node.name, key, value);
      auto parsed = ParseBool(value);
      if (!parsed) {
        lmlog::Errorf("Error parsing role value %s : %s", value, parsed.error().message);
        return FailAPI(parsed.error());
      }
      if (*parsed) {
        lmlog::Infof("Adding " + role + " role to node %s", node.name);
        *field = true;
      }
    }
    // The node is moved in only after both role labels parsed, so a failure leaves it out.
    zone->nodes.push_back(std::move(node));
  }
  return true;
}

// A condition whose status is not a boolean ("Unknown" while a node is
// unreachable) means the pod is not known to be ready: the view shows it
// down instead of giving up on the whole cluster.
bool PodReady(const json& pod) {
  auto status = pod.find("status");
  if (status == pod.end() || !status->is_object()) return false;
  auto conditions = status->find("conditions");
  // A status without a conditions list counts as ready; one without a status object does not.
  if (conditions == status->end() || !conditions->is_array()) return true;
  for (const auto& c : *conditions) {
    auto ok = ParseBool(kube::Field(c, {"status"}));
    // One false or unreadable condition is enough to call the pod down.
    if (!ok || !*ok) return false;
  }
  return true;
}

// The broker reads that the Kafka pods call for, in pod order, up to the
// first pod whose name carries no broker id (that error, then).
Status ZonesView::PlaceComponents(const kube::Objects& pods, std::vector<BrokerRead>& reads) {
  // A pod is placed on every node whose internal IP equals its hostIP, so nodes sharing an IP each
  // get it.
  for (const auto& pod : pods) {
    const std::string name = kube::Field(pod, {"metadata", "name"});
    const std::string host_ip = kube::Field(pod, {"status", "hostIP"});
    for (auto& zone : zones_) {
      for (auto& node : zone.nodes) {
        if (node.internal_ip != host_ip) continue;
        for (const auto& [fragment, component] : Fragments()) {
          if (name.find(fragment) != std::string::npos) node.components.insert(component);
        }
        // Only Kafka pods name a broker, and the id is the part after the last '-', e.g.
        // "kafka-sts-2" gives 2; a name without '-' is parsed whole and fails.
        if (name.find("kafka-sts") == std::string::npos) continue;
        auto id = ParseInt(name.substr(name.rfind('-') + 1));
        if (!id) return id.error();
        // The pointer goes into zones_, which nothing changes until ProcessPods is done.
        reads.push_back({&node, *id, PodReady(pod)});
      }
    }
  }
  return std::nullopt;
}

bool ZonesView::ProcessPods(const kube::Objects& pods) {
  std::vector<BrokerRead> reads;
  // The reads gathered before a bad id are still made and shown; the error is reported only after
  // them.
  const Status bad_id = PlaceComponents(pods, reads);
  // The brokers' reads do not depend on each other: they go out together.
  std::vector<hostsdk::rest::Request> requests;
  for (const BrokerRead& read : reads) requests.push_back(api::GetBrokerRequest(env_.client, read.id));
  std::vector<Expected<hostsdk::http::Response>> answers = api::ExchangeAll(env_.client, requests);
  for (size_t i = 0; i < reads.size(); ++i) {
    Node& node = *reads[i].node;
    // The rack stays "Unknown" when the admin API did not answer for this broker.
    Broker broker{reads[i].id, node.name, "Unknown"};
    Expected<api::Raw<models::BrokerDetail>> detail =
        answers[i] ? api::DecodeRaw<models::BrokerDetail>(*answers[i], false)
                   : Expected<api::Raw<models::BrokerDetail>>(answers[i].error());
    if (detail) {
      // U for ready and D for not ready; X when the admin API answered 404, E for any other failed
      // read. For example, two brokers, one ready and one missing, give "UX".
      node.broker_status += reads[i].ready ? "U" : "D";
      // broker.id takes the id the API returned, but broker_index_ below is keyed by the pod's id.
      broker.id = detail->value.Id;
      broker.rack = detail->value.Rack;
    } else {
      node.broker_status += detail.error().message.find("Status code: 404") != std::string::npos ? "X" : "E";
    }
    broker_index_[reads[i].id] = broker;
    node.brokers.push_back(broker);
  }
  // Returns false only after the brokers that were read are stored, so callers see a failure but
  // the data stays filled.
  if (bad_id) return FailAPI(*bad_id);
  return true;
}

// A topic whose read or decoding failed is logged and left out of topic_data_, so AddRows shows no
// rows for it.
void ZonesView::AddTopic(const std::string& name, Expected<hostsdk::http::Response> answer) {
  Expected<api::Raw<models::TopicDetail>> topic =
      answer ? api::DecodeRaw<models::TopicDetail>(*answer, false) : Expected<api::Raw<models::TopicDetail>>(answer.error());
  if (!topic) {
    lmlog::Errorf("Error getting information for topic %s (skipping): %s", name, topic.error().message);
    return;
  }
  // One entry per partition in the order the summaries came, and that order gives the ":j" of each
  // row label.
  auto& partitions = topic_data_[name];
  for (const auto& p : Items(topic->value.PartitionSummaries)) {
    std::map<std::string, std::string> markers;
    auto node_of = [&](int64_t id) -> const std::string* {
      auto it = broker_index_.find(id);
      return it == broker_index_.end() ? nullptr : &it->second.host;
    };
    for (int64_t id : Items(p.Replicas)) {
      // Ids without a broker in broker_index_ mark nothing.
      if (auto* n = node_of(id)) markers[*n] = "R";
    }
    for (int64_t id : Items(p.InSyncReplicas)) {
      // In-sync replicas are marked after all replicas, so ISR replaces R on their nodes.
      if (auto* n = node_of(id)) markers[*n] = "ISR";
    }
    // Example: replicas 1,2,3, in-sync 1,2 and leader 1 give "L/ISR" on broker 1's node, "ISR" on
    // 2's and "R" on 3's; a leader in neither list shows "L/".
    if (auto* n = node_of(p.Leader)) markers[*n] = "L/" + markers[*n];
    partitions.push_back(std::move(markers));
  }
}

void ZonesView::ProcessTopics(const std::vector<std::string>& names) {
  lmlog::Info("Processing kafka topics");
  std::vector<std::string> wanted;
  for (const auto& name : names) {
    lmlog::Infof("Found topic : %s", name);
    // A topic is kept when any filter matches part of its name.
    if (!filters_.empty() &&
        std::none_of(filters_.begin(), filters_.end(), [&](const auto& re) { return RE2::PartialMatch(name, *re); })) {
      lmlog::Infof("Topic filtering is active and topic %s did not match any filters - skipping", name);
      continue;
    }
    wanted.push_back(name);
  }
  // The topics' reads go out together, a few windows' worth at a time, so a
  // cluster of many topics never holds more answers than that.
  const size_t slice = 4 * api::ReadsInFlight();
  // Each slice is sent and decoded before the next is built; answers are indexed from the slice's
  // start.
  for (size_t first = 0; first < wanted.size(); first += slice) {
    const size_t end = std::min(wanted.size(), first + slice);
    std::vector<hostsdk::rest::Request> requests;
    for (size_t i = first; i < end; ++i) requests.push_back(api::GetTopicRequest(env_.client, wanted[i]));
    std::vector<Expected<hostsdk::http::Response>> answers = api::ExchangeAll(env_.client, requests);
    for (size_t i = first; i < end; ++i) AddTopic(wanted[i], std::move(answers[i - first]));
  }
}

// Every page of topic names: the first tells how many there are, and the
// others are then read together, a few windows' worth at a time.
Expected<std::vector<std::string>> ZonesView::TopicNames() {
  std::vector<std::string> names;
  const size_t slice = 4 * api::ReadsInFlight();
  // pages starts at 1, so the first batch holds only page 1; its answer gives the real count. With
  // 25 pages and a slice of 8, batches go 1, 2-9, 10-17, 18-25.
  for (int64_t page = 1, pages = 1; page <= pages;) {
    std::vector<hostsdk::rest::Request> requests;
    for (int64_t p = page; p <= pages && requests.size() < slice; ++p) {
      requests.push_back(api::TopicsRequest(env_.client, false, false, "", p));
    }
    for (Expected<hostsdk::http::Response>& answer : api::ExchangeAll(env_.client, requests)) {
      Expected<api::TopicsPage> listed = api::TopicsPageOf(std::move(answer), false);
      // Any page that fails ends the whole listing, and the names collected so far are dropped.
      if (!listed) return listed.error();
      const auto& items = Items(listed->topics);
      names.insert(names.end(), items.begin(), items.end());
      // The count is read again from each page, so the last answer of a batch sets the bound for
      // the next.
      pages = listed->pages;
    }
    // The next batch starts after every page requested in this one.
    page += static_cast<int64_t>(requests.size());
  }
  return names;
}

// One column per node, zone by zone, in the same walk Headers makes, so the two stay aligned.
std::vector<const Node*> ZonesView::Columns() const {
  std::vector<const Node*> columns;
  for (const auto& zone : zones_) {
    for (const auto& node : zone.nodes) columns.push_back(&node);
  }
  return columns;
}

std::vector<std::string> ZonesView::Headers() const {
  // The first header sits over the row labels.
  std::vector<std::string> headers{""};
  for (const auto& zone : zones_) {
    const size_t n = zone.nodes.size();
    // A zone of one node shows its name plainly; wider zones get a bracket across their columns.
    if (n == 1) {
      headers.push_back(zone.name);
      continue;
    }
    // Example: three nodes give "|-----", the centred name and a right-aligned "-----|"; with two
    // nodes the name replaces the closing bracket, since n/2 is 1 and is checked first.
    for (size_t i = 0; i < n; ++i) {
      if (i == 0) headers.push_back("|-----");
      else if (i == n / 2) headers.push_back(CentreEntry(zone.name));
      else if (i == n - 1) headers.push_back(RightEntry("-----|"));
      else headers.push_back("");
    }
  }
  return headers;
}

// Adds every row, each with one cell per column from Columns; topics are shown in topic_names
// order, skipping those without data.
void ZonesView::AddRows(hostsdk::terminal::Table& table, const std::vector<std::string>& topic_names) const {
  const auto columns = Columns();
  using Cell = std::function<std::string(const Node&)>;
  // The label goes first, then cell() for each node in column order.
  auto row = [&](const std::string& label, const Cell& cell) {
    std::vector<std::string> cells{label};
    for (const Node* node : columns) cells.push_back(cell(*node));
    table.Add(std::move(cells));
  };
  const Config& config = env_.config;
  row("Nodes", [](const Node& n) { return CentreEntry(n.name); });
  // --topics-only hides the component rows but still shows Nodes and Brokers.
  if (!config.TopicsOnly) {
    // "[*]" when a ZooKeeper pod runs on a node with the zk role, "[-]" when it has the role but
    // no pod, and a blank without the role.
    row(kZooKeeper, [](const Node& n) {
      if (!n.zk_role) return CentreEntry("");
      return CentreEntry(n.components.count(kZooKeeper) ? "[*]" : "[-]");
    });
    // A broker that is down, unknown to the admin API or not answering is
    // a failure, whatever else the node runs.
    row(kKafka, [](const Node& n) {
      if (!n.kafka_role) return CentreEntry("");
      if (!n.components.count(kKafka)) return CentreEntry("[-]");
      // Shows the broker letters, for example "[UD]" for two brokers, one down.
      const std::string cell = CentreEntry("[" + n.broker_status + "]");
      const bool failing = n.broker_status.find_first_of("DXE") != std::string::npos;
      return failing ? hostsdk::terminal::FailureColor(cell) : hostsdk::terminal::SuccessColor(cell);
    });
    // The other components take one row each, sorted by name and not in table order.
    std::vector<std::string> names;
    for (const auto& [fragment, component] : Fragments()) {
      if (component != kKafka && component != kZooKeeper) names.push_back(component);
    }
    std::sort(names.begin(), names.end());
    for (const auto& component : names) {
      row(component, [&](const Node& n) { return CentreEntry(n.components.count(component) ? " * " : ""); });
    }
  }
  // Lists each broker on the node in turn as id:rack inside one bracket pair.
  row("Brokers", [](const Node& n) {
    if (n.brokers.empty()) return CentreEntry("");
    std::string text = "[";
    for (const auto& b : n.brokers) text += std::to_string(b.id) + ":" + b.rack;
    return CentreEntry(text + "]");
  });
  // --pods-only stops here, before any topic rows.
  if (config.PodsOnly) return;
  for (const auto& name : topic_names) {
    auto data = topic_data_.find(name);
    if (data == topic_data_.end()) continue;
    // Without --topic-names, names longer than 10 characters are cut to 10 and followed by "...".
    const std::string label = name.size() > 10 && !config.TopicNames ? name.substr(0, 10) + "..." : name;
    for (size_t j = 0; j < data->second.size(); ++j) {
      const auto& markers = data->second[j];
      // One row per partition, labelled name:index; a node that holds no replica gets an empty
      // cell.
      row(label + ":" + std::to_string(j), [&](const Node& n) {
        auto it = markers.find(n.name);
        return it == markers.end() ? std::string() : CentreEntry(it->second);
      });
    }
  }
}

// Each step below relies on the one before it, so the order must stay.
Outcome ZonesView::Run() {
  Config& config = env_.config;
  // Operator-based installs are refused before any trace or cluster call.
  if (config.OperatorBased) return commands::Fail(env_, "v10_0_COMMAND_NOT_SUPPORTED");
  auto flag = [](bool v) { return std::string(v ? "true" : "false"); };
  // Logs the option values before any work, marking those not given on the command line.
  ConfigureTrace(config, env_.line,
                 {{opt::kTopicNames, flag(config.TopicNames)}, {opt::kTopicsOnly, flag(config.TopicsOnly)},
                  {opt::kPodsOnly, flag(config.PodsOnly)}, {opt::kTopics, config.Topics},
                  {opt::kShowDefault, flag(config.ShowDefault)}, {opt::kTrace, config.Trace}});
  lmlog::SetModule("zones");
  lmlog::Info("Creating configuration from supplied arguments and flags");
  lmlog::Info("Getting kubernetes client");
  lmlog::Info("Retrieving list of nodes in the cluster");
  // Nodes, pods and topic names are all fetched before any processing, and any failure ends the
  // run.
  auto nodes = kube_.ListNodes();
  if (!nodes) {
    lmlog::Errorf("Failed to get nodes : %s", nodes.error().message);
    return commands::ReportAPIFailure(env_, nodes.error());
  }
  lmlog::Info("Retrieving list of pods in the cluster");
  auto pods = kube_.ListPods(config.Namespace);
  if (!pods) {
    lmlog::Errorf("Failed to get pods : %s", pods.error().message);
    return commands::ReportAPIFailure(env_, pods.error());
  }
  // Every page: a view of a cluster that stops at the first page hides
  // the topics the user most likely asked about.
  lmlog::Info("Retrieving list of Kafka topics");
  Expected<std::vector<std::string>> listed = TopicNames();
  if (!listed) {
    lmlog::Errorf("Failed to get topics : %s", listed.error().message);
    return commands::ReportAPIFailure(env_, listed.error());
  }
  const std::vector<std::string>& topic_names = *listed;
  // --topics is a comma-separated list of patterns; an empty piece, as after a trailing comma,
  // compiles to an empty pattern that matches every name.
  if (!config.Topics.empty()) {
    lmlog::Info("Processing list of topics to filter");
    size_t start = 0;
    while (true) {
      const size_t comma = config.Topics.find(',', start);
      const std::string piece = config.Topics.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
      lmlog::Infof("Adding topic %s to the filter list", piece);
      // Quiet keeps RE2 from logging a bad pattern itself; the error is reported below and ends
      // the run.
      auto re = std::make_unique<RE2>(piece, RE2::Quiet);
      if (!re->ok()) {
        return commands::Fail(env_, "ZONES_INVALID_TOPIC_REGEX", {{"Error", "error parsing regexp: " + re->error() + ": `" + piece + "`"}});
      }
      filters_.push_back(std::move(re));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  }
  // Pods are matched against node IPs, so zones must be built first.
  if (!ProcessZones(*nodes) || !ProcessPods(*pods)) return Outcome::Failed;
  // Needs broker_index_ from ProcessPods to turn replica ids into nodes.
  ProcessTopics(topic_names);

  // Done after pods and topics, so brokers on unzoned nodes still mark partitions; only their
  // columns disappear.
  if (!config.ShowDefault) {
    zones_.erase(std::remove_if(zones_.begin(), zones_.end(), [](const Zone& z) { return z.name == "default"; }),
                 zones_.end());
  }
  // stable_sort keeps each zone's node order; the sort must come after ProcessPods, whose saved
  // pointers it would move.
  std::stable_sort(zones_.begin(), zones_.end(), [](const Zone& a, const Zone& b) { return a.name < b.name; });
  // The headers and rows come from the same zones_, after pruning and sorting, so they match.
  auto table = env_.ui.Table(Headers());
  AddRows(*table, topic_names);
  table->Print();
  env_.ui.Ok();
  return Outcome::Done;
}

}  // namespace
}  // namespace zones

Outcome RunZones(CommandEnv& env) {
  // The timeout is set before the client is created.
  api::kube::SetRequestTimeout(env.context.HTTPTimeout());
  auto kube = api::kube::NewKubeClient();
  if (!kube) {
    return Fail(env, "INIT_KUBECTL_FAILURE", {{"Error", kube.error().message}, {"CLI", env.CLIName()}});
  }
  return zones::ZonesView(env, (*kube)->GetClient()).Run();
}

}  // namespace lumora::commands
