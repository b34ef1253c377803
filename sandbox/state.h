// The in-memory cluster the sandbox serves: brokers, topics with their
// partitions, consumer groups with committed offsets, configuration
// overrides at every level. Plain data; the service areas change it under
// the sandbox's lock.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "sandbox/geo_state.h"
#include "sandbox/iam_platform_state.h"
#include "sandbox/kafkausers_state.h"
#include "sandbox/kube_state.h"
#include "sandbox/schemas_state.h"

namespace lumora::sandbox {

struct Broker {
  int id = 0;
  std::string host;
  int port = 9093;
  std::string rack;
  std::map<std::string, std::string> overrides;  // dynamic per-broker configs
};

struct Partition {
  int id = 0;
  int leader = 0;
  std::vector<int> replicas;
  std::vector<int> isr;
  long long start_offset = 0;
  long long end_offset = 0;
  // Records carry timestamps spread evenly over this span (milliseconds
  // since the epoch), which is what a reset by date-time looks up.
  long long first_timestamp_ms = 0;
  long long last_timestamp_ms = 0;
};

struct Topic {
  std::string name;
  bool internal = false;
  int replication_factor = 3;
  std::vector<Partition> partitions;
  std::map<std::string, std::string> overrides;
};

struct Member {
  std::string consumer_id;
  std::string client_id;
  std::string host;
  std::vector<std::pair<std::string, int>> assignments;
};

struct Group {
  std::string id;
  std::string state = "Empty";  // Stable when it has members
  std::vector<Member> members;
  std::map<std::pair<std::string, int>, long long> committed;  // (topic, partition) -> offset
};

struct ClusterState {
  std::string cluster_id = "lm-sandbox-cluster";
  int controller = 0;
  std::vector<Broker> brokers;
  std::map<std::string, Topic> topics;
  std::map<std::string, Group> groups;
  std::map<std::string, std::string> cluster_overrides;  // dynamic cluster-wide
  std::map<std::string, std::string> static_overrides;   // the cluster config map
  // Quotas: entity path ("users/alice/clients/app") -> key -> value.
  std::map<std::string, std::map<std::string, std::string>> entities;
  GeoState geo;  // geo-replication, mirroring and ACLs
  KafkaUsers kafka_users;
  SchemaRegistry registry;
  KubeCluster kube;
  PlatformIam iam;

  const Broker* FindBroker(int id) const;
  Broker* FindBroker(int id);
  // Leader and replicas for a new partition, spread round-robin.
  Partition PlacePartition(int partition_id, int replication_factor, long long now_ms) const;
};

struct SeedOptions {
  std::string kind = "demo";  // "demo" or "empty"
  int brokers = 3;
  int extra_topics = 0;       // generated topics on top of the seed (benchmarks)
  long long now_ms = 0;
};

ClusterState MakeSeed(const SeedOptions& options);

}  // namespace lumora::sandbox
