/*
 * Maps the display names of installation parts to Component values through one map built on first
 * use, and tests a component list for membership by linear search.
 */
#include "plugin/models/zones.h"

#include <algorithm>

namespace lumora::models {

const std::map<std::string, Component>& ComponentNames() {
  // A function-local static is initialised once, even under concurrent first calls, and handed out
  // by reference, so every caller shares one map.
  static const std::map<std::string, Component> kNames = {
      {"Kafka", Component::Kafka},
      {"ZooKeeper", Component::ZooKeeper},
      {"Edge Proxy", Component::EdgeProxy},
      {"AccessController", Component::AccessController},
      {"Collector", Component::Collector},
      {"Elastic", Component::Elastic},
      {"Rest Proxy", Component::RestProxy},
      {"Rest Producer", Component::RestProducer},
      {"Rest Admin", Component::RestAdmin},
      {"Schema Registry", Component::SchemaRegistry},
      {"UI", Component::UI},
      {"Index Manager", Component::IndexManager},
  };
  return kNames;
}

bool ContainsComponent(const std::vector<Component>& list, Component component) {
  return std::find(list.begin(), list.end(), component) != list.end();
}

}  // namespace lumora::models
