// The cluster state's lookups, and the data an instance starts with: a
// believable demo cluster, or nothing.
#include "sandbox/state.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace lumora::sandbox {
namespace {

// One day in milliseconds.
constexpr long long kDayMs = 24LL * 3600 * 1000;

Topic MakeTopic(const ClusterState& c, const std::string& name, int partitions, int rf,
                long long now_ms, long long records_per_partition) {
  // Each partition's end offset is records_per_partition + 37 × p, so partitions differ: orders
  // gets 120000, 120037, 120074 and so on. Each partition's first timestamp is seven days before
  // now_ms.
  Topic t;
  t.name = name;
  t.replication_factor = rf;
  for (int p = 0; p < partitions; ++p) {
    Partition part = c.PlacePartition(p, rf, now_ms);
    part.end_offset = records_per_partition + 37LL * p;
    part.first_timestamp_ms = now_ms - 7 * kDayMs;
    t.partitions.push_back(part);
  }
  return t;
}

void AddDemoTopics(ClusterState& c, long long now_ms) {
  struct Spec {
    const char* name;
    int partitions;
    long long records;
  };
  const Spec specs[] = {
      {"orders", 6, 120000},          {"orders-eu", 3, 40000},      {"orders-us", 3, 52000},
      {"orders-apac", 3, 18000},      {"orders.dlq", 1, 42},        {"payments", 6, 98000},
      {"payments-retry", 2, 311},     {"invoices", 3, 22000},       {"shipments", 4, 36000},
      {"inventory", 4, 77000},        {"inventory-snapshots", 1, 960}, {"customers", 3, 15000},
      {"customer-profiles", 3, 14800}, {"clickstream", 12, 2400000}, {"clickstream-sessions", 6, 310000},
      {"search-queries", 6, 540000},  {"recommendations", 3, 88000}, {"notifications", 2, 61000},
      {"emails", 2, 45000},           {"sms", 1, 9000},             {"audit-log", 3, 400000},
      {"metrics.cpu", 3, 900000},     {"metrics.memory", 3, 880000}, {"metrics.disk", 3, 870000},
      {"logs.app", 6, 3200000},       {"logs.nginx", 6, 2800000},   {"iot.sensors", 12, 6100000},
      {"iot.alerts", 1, 1200},        {"fraud-scores", 3, 97000},   {"ledger", 3, 56000},
      {"pricing", 1, 3100},           {"test-topic", 1, 0},
  };
  for (const auto& s : specs) {
    // Every demo topic asks for three replicas; PlacePartition gives fewer when there are fewer
    // brokers. Each insertion also shifts where the next topic's partitions start.
    c.topics[s.name] = MakeTopic(c, s.name, s.partitions, 3, now_ms, s.records);
  }
  // Configuration overrides on a few topics.
  c.topics["orders"].overrides = {{"retention.ms", "259200000"}, {"min.insync.replicas", "2"}};
  c.topics["audit-log"].overrides = {{"cleanup.policy", "compact"},
                                     {"min.compaction.lag.ms", "3600000"}};
  c.topics["customer-profiles"].overrides = {{"cleanup.policy", "compact"}};
  c.topics["logs.app"].overrides = {{"retention.bytes", "1073741824"},
                                    {"segment.bytes", "268435456"}};
  c.topics["clickstream"].overrides = {{"retention.ms", "86400000"},
                                       {"compression.type", "lz4"}};
  // One topic whose partitions lag behind: a replica out of the in-sync set.
  Topic& payments = c.topics["payments"];
  payments.overrides = {{"min.insync.replicas", "2"}};
  // Partition 1's in-sync set becomes its first replica only, and partition 4 loses its last
  // replica. The indexes rely on payments having six partitions.
  payments.partitions[1].isr = {payments.partitions[1].replicas[0]};
  payments.partitions[4].isr.pop_back();
  // Records deleted from the front of one topic.
  for (auto& p : c.topics["logs.nginx"].partitions) p.start_offset = p.end_offset / 4;

  // Internal topics.
  Topic offsets = MakeTopic(c, "__consumer_offsets", 50, 3, now_ms, 100);
  // Internal topics are built like the others and then flagged; they are stored after the demo
  // topics, so their placement rotates further.
  offsets.internal = true;
  offsets.overrides = {{"cleanup.policy", "compact"},
                       {"compression.type", "producer"},
                       {"segment.bytes", "104857600"}};
  c.topics[offsets.name] = offsets;
  Topic txn = MakeTopic(c, "__transaction_state", 50, 3, now_ms, 0);
  txn.internal = true;
  txn.overrides = {{"cleanup.policy", "compact"}, {"min.insync.replicas", "2"}};
  c.topics[txn.name] = txn;
  Topic schemas = MakeTopic(c, "__lumora_schemas", 1, 3, now_ms, 12);
  schemas.internal = true;
  c.topics[schemas.name] = schemas;
}

void AddGroup(ClusterState& c, const std::string& id, const std::vector<std::string>& topics,
              double lag_fraction, int members) {
  // Topics missing from the cluster are skipped silently.
  Group g;
  g.id = id;
  for (const auto& name : topics) {
    auto it = c.topics.find(name);
    if (it == c.topics.end()) continue;
    for (const auto& p : it->second.partitions) {
      long long size = p.end_offset - p.start_offset;
      // The committed offset is the end minus a truncated fraction of the retained size. For
      // orders partition 0 at 0.02, that is 120000 − 2400 = 117600.
      g.committed[{name, p.id}] = p.end_offset - static_cast<long long>(size * lag_fraction);
    }
  }
  for (int m = 0; m < members; ++m) {
    Member mem;
    mem.client_id = id + "-client";
    mem.consumer_id = mem.client_id + "-" + std::to_string(m + 1) + "-5f0c1a2b-" +
                      std::to_string(1000 + m);
    mem.host = "/10.40." + std::to_string(m + 1) + ".17";
    g.members.push_back(mem);
  }
  // Spread the partitions over the members round-robin.
  int i = 0;
  if (!g.members.empty()) {
    for (const auto& [key, offset] : g.committed) {
      g.members[static_cast<size_t>(i++) % g.members.size()].assignments.push_back(key);
    }
    // A group with no members gets no assignments and keeps its default state.
    g.state = "Stable";
  }
  c.groups[id] = std::move(g);
}

void AddDemoGroups(ClusterState& c) {
  AddGroup(c, "order-service", {"orders", "orders-eu", "orders-us"}, 0.02, 3);
  AddGroup(c, "payment-processor", {"payments", "payments-retry"}, 0.10, 2);
  AddGroup(c, "analytics-etl", {"clickstream", "search-queries"}, 0.35, 4);
  AddGroup(c, "shipping-tracker", {"shipments"}, 0.0, 1);
  AddGroup(c, "fraud-detector", {"payments", "fraud-scores"}, 0.01, 2);
  // The groups with zero members are the ones left with no assignments and their default state.
  AddGroup(c, "inventory-sync", {"inventory"}, 0.5, 0);
  AddGroup(c, "audit-archiver", {"audit-log"}, 0.8, 0);
  AddGroup(c, "notification-sender", {"notifications", "emails", "sms"}, 0.05, 0);
}

}  // namespace

ClusterState MakeSeed(const SeedOptions& o) {
  ClusterState c;
  // At least one broker is always made, which PlacePartition needs for its modulo.
  for (int i = 0; i < std::max(1, o.brokers); ++i) {
    Broker b;
    b.id = i;
    b.host = "kafka-" + std::to_string(i) + ".lm-sandbox.local";
    b.port = 9093;
    // Racks cycle zone-1, zone-2, zone-3 by broker index.
    b.rack = "zone-" + std::to_string(i % 3 + 1);
    c.brokers.push_back(b);
  }
  // Only the "demo" kind gets topics, groups, users and quotas; any other kind starts with brokers
  // alone.
  if (o.kind == "demo") {
    c.brokers[0].overrides = {{"log.cleaner.threads", "2"}};
    if (c.brokers.size() > 1) c.brokers[1].overrides = {{"num.io.threads", "16"}};
    c.cluster_overrides = {{"min.insync.replicas", "2"}};
    AddDemoTopics(c, o.now_ms);
    AddDemoGroups(c);
    AddDemoKafkaUsers(c.kafka_users);
    c.entities["users/<default>"] = {{"producer_byte_rate", "1048576"}};
    c.entities["clients/reporting-app"] = {{"consumer_byte_rate", "524288"},
                                           {"request_percentage", "25"}};
  }
  // Bench topics are added for every kind. Zero-padded names keep them in numeric order, partition
  // counts cycle 1, 2, 3, and the replica count is capped at the broker count.
  for (int i = 0; i < o.extra_topics; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "bench-topic-%05d", i);
    int rf = std::min<int>(3, static_cast<int>(c.brokers.size()));
    c.topics[name] = MakeTopic(c, name, 1 + i % 3, rf, o.now_ms, 1000);
  }
  return c;
}

const Broker* ClusterState::FindBroker(int id) const {
  // Linear search by broker id; returns null when no broker has that id.
  for (const auto& b : brokers) {
    if (b.id == id) return &b;
  }
  return nullptr;
}

Broker* ClusterState::FindBroker(int id) {
  for (auto& b : brokers) {
    if (b.id == id) return &b;
  }
  return nullptr;
}

// Replicas are consecutive brokers, wrapping around, starting at (partition id + topics already
// stored) mod broker count. With 3 brokers, 2 topics stored and partition 0, the start is 2 and
// the replicas are brokers 2, 0, 1. The leader is the first replica, or −1 if there is none, and
// the in-sync set is all replicas.
Partition ClusterState::PlacePartition(int partition_id, int replication_factor,
                                       long long now_ms) const {
  Partition p;
  p.id = partition_id;
  size_t n = brokers.size();
  size_t start = (static_cast<size_t>(partition_id) + topics.size()) % n;
  for (int r = 0; r < replication_factor && static_cast<size_t>(r) < n; ++r) {
    p.replicas.push_back(brokers[(start + static_cast<size_t>(r)) % n].id);
  }
  p.leader = p.replicas.empty() ? -1 : p.replicas.front();
  p.isr = p.replicas;
  p.first_timestamp_ms = now_ms;
  p.last_timestamp_ms = now_ms;
  return p;
}

}  // namespace lumora::sandbox
