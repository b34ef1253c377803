// The configuration keys the server accepts from the command line, in the
// order they are listed in the option help. Keys are compared exactly.
#pragma once

#include <array>
#include <string_view>

namespace lumora::commands {

inline constexpr std::array<std::string_view, 24> kPrivateTopicConfigKeys = {
    "cleanup.policy",
    "compression.type",
    "delete.retention.ms",
    "file.delete.delay.ms",
    "flush.messages",
    "flush.ms",
    "follower.replication.throttled.replicas",
    "index.interval.bytes",
    "leader.replication.throttled.replicas",
    "max.message.bytes",
    "message.format.version",
    "message.timestamp.difference.max.ms",
    "message.timestamp.type",
    "min.cleanable.dirty.ratio",
    "min.compaction.lag.ms",
    "min.insync.replicas",
    "preallocate",
    "retention.bytes",
    "retention.ms",
    "segment.bytes",
    "segment.index.bytes",
    "segment.jitter.ms",
    "segment.ms",
    "unclean.leader.election.enable",
};

inline constexpr std::array<std::string_view, 7> kPublicTopicConfigKeys = {
    "cleanup.policy", "retention.ms",        "retention.bytes",      "segment.bytes",
    "segment.ms",     "segment.index.bytes", "message.audit.enable",
};

inline constexpr std::array<std::string_view, 3> kEntityConfigKeys = {
    "request_percentage",
    "producer_byte_rate",
    "consumer_byte_rate",
};

}  // namespace lumora::commands
