/*
 * Holds fixed, per-scope lists of configuration names with their default values, and the lookups
 * over them. ConfigCatalog picks the list for a scope, and FindConfig scans that list for an exact
 * name. Both hand out references or pointers into namespace-level constant vectors, which stay
 * valid for the whole run. One key can sit in several scopes with different defaults:
 * min.insync.replicas is "1" for topics but "2" for brokers and the cluster.
 */
#include "sandbox/config_catalog.h"

namespace lumora::sandbox {
namespace {

// Topic-level keys with their defaults; an empty string stands as the default where no value is
// set, as for the throttled-replica lists.
const std::vector<ConfigSpec> kTopic = {
    {"cleanup.policy", "delete"},
    {"compression.type", "producer"},
    {"delete.retention.ms", "86400000"},
    {"file.delete.delay.ms", "60000"},
    {"flush.messages", "9223372036854775807"},
    {"flush.ms", "9223372036854775807"},
    {"follower.replication.throttled.replicas", ""},
    {"index.interval.bytes", "4096"},
    {"leader.replication.throttled.replicas", ""},
    {"max.message.bytes", "1048588"},
    {"message.audit.enable", "false"},
    {"message.format.version", "3.0-IV1"},
    {"message.timestamp.difference.max.ms", "9223372036854775807"},
    {"message.timestamp.type", "CreateTime"},
    {"min.cleanable.dirty.ratio", "0.5"},
    {"min.compaction.lag.ms", "0"},
    {"min.insync.replicas", "1"},
    {"preallocate", "false"},
    {"retention.bytes", "-1"},
    {"retention.ms", "604800000"},
    {"segment.bytes", "1073741824"},
    {"segment.index.bytes", "10485760"},
    {"segment.jitter.ms", "0"},
    {"segment.ms", "604800000"},
    {"unclean.leader.election.enable", "false"},
};

// Broker-level keys. Some entries set the two trailing flags of ConfigSpec; the others keep that
// struct's defaults for them.
const std::vector<ConfigSpec> kBroker = {
    {"auto.create.topics.enable", "false", false, true},
    {"background.threads", "10"},
    {"broker.id", "", false, true},
    {"compression.type", "producer"},
    {"default.replication.factor", "3", false, true},
    {"log.cleaner.threads", "1"},
    {"log.retention.bytes", "-1"},
    {"log.retention.hours", "168", false, true},
    {"log.segment.bytes", "1073741824"},
    {"max.connections", "2147483647"},
    {"message.max.bytes", "1048588"},
    {"min.insync.replicas", "2"},
    {"num.io.threads", "8"},
    {"num.network.threads", "3"},
    {"num.partitions", "1", false, true},
    {"num.replica.fetchers", "1"},
    {"ssl.keystore.password", "", true, true},
    {"unclean.leader.election.enable", "false"},
};

// The keys that may be set cluster-wide, a subset of the broker names, with the same defaults as
// the broker list.
const std::vector<ConfigSpec> kCluster = {
    {"auto.create.topics.enable", "false"},
    {"compression.type", "producer"},
    {"log.cleaner.threads", "1"},
    {"log.retention.bytes", "-1"},
    {"max.connections", "2147483647"},
    {"message.max.bytes", "1048588"},
    {"min.insync.replicas", "2"},
    {"num.io.threads", "8"},
    {"num.network.threads", "3"},
    {"unclean.leader.election.enable", "false"},
};

// Keys for quota entities, none with a default value.
const std::vector<ConfigSpec> kEntity = {
    {"consumer_byte_rate", ""},
    {"producer_byte_rate", ""},
    {"request_percentage", ""},
};

}  // namespace

// The switch names every enumerator, so the final return is reached only for a value outside them,
// which then falls back to the topic list.
const std::vector<ConfigSpec>& ConfigCatalog(ConfigScope scope) {
  switch (scope) {
    case ConfigScope::kTopic: return kTopic;
    case ConfigScope::kBroker: return kBroker;
    case ConfigScope::kCluster: return kCluster;
    case ConfigScope::kEntity: return kEntity;
  }
  return kTopic;
}

// Linear scan with an exact, case-sensitive comparison; the result is the first entry with that
// name, or null when the scope has none.
const ConfigSpec* FindConfig(ConfigScope scope, const std::string& name) {
  for (const auto& s : ConfigCatalog(scope)) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

}  // namespace lumora::sandbox
