// The zones view's own records: where the parts of an installation run.
// None of these travel on the wire.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "plugin/models/cluster.h"
#include "plugin/models/topics.h"

namespace re2 {
class RE2;
}

namespace lumora::models {

// A part of an installation; the values are fixed.
enum class Component : int {
  Kafka = 0,
  ZooKeeper = 1,
  EdgeProxy = 2,
  AccessController = 3,
  Collector = 4,
  Elastic = 5,
  RestProxy = 6,
  RestProducer = 7,
  RestAdmin = 8,
  SchemaRegistry = 9,
  UI = 10,
  IndexManager = 11,
};

// Display name to component; iteration is in byte order of the names,
// which is the order of the zones view's component rows.
const std::map<std::string, Component>& ComponentNames();

bool ContainsComponent(const std::vector<Component>& list, Component component);

struct Node {
  std::string Name;
  std::string InternalIP;
  std::vector<Component> RoleLabels;
  std::vector<Component> Hosting;
  std::vector<std::shared_ptr<Broker>> Brokers;  // shared with the broker index
  std::string BrokerStatus;
};

struct AvailabilityZone {
  std::string Name;
  std::vector<std::shared_ptr<Node>> Nodes;
};

// The node and pod lists are whatever the Kubernetes client returns; the
// zones command names them, which keeps this layer free of that client.
template <class NodeList, class PodList>
struct ZonesConfig {
  bool FullTopicNames = false;
  bool TopicsOnly = false;
  bool PodsOnly = false;
  bool ShowDefault = false;
  std::map<std::string, std::shared_ptr<re2::RE2>> TopicFilter;
  std::optional<NodeList> Nodes;
  std::optional<PodList> Pods;
  models::Topics Topics;
};

}  // namespace lumora::models
