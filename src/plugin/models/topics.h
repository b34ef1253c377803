// Topics, partitions and their changes.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "plugin/models/cluster.h"
#include "plugin/models/wire_codec.h"

namespace lumora::models {

// Partition answers carry the same facts under two names (Id and
// PartitionId, InSyncReplicas and InSyncReplicasOp); which one a command
// reads is its own choice.
struct PartitionSummary {
  std::string TopicName;
  int64_t PartitionId = 0;
  int64_t Leader = 0;
  List<int64_t> Replicas;
  List<int64_t> InSyncReplicas;
  int64_t Id = 0;
  List<int64_t> InSyncReplicasOp;
  bool operator==(const PartitionSummary&) const = default;
};
LM_WIRE_RECORD(PartitionSummary,
               Field("topic_name", &R::TopicName),
               Field("partition_id", &R::PartitionId),
               Field("leader", &R::Leader),
               Field("replicas", &R::Replicas),
               Field("inSyncReplicas", &R::InSyncReplicas),
               Field("id", &R::Id),
               Field("in_sync_replicas", &R::InSyncReplicasOp));

// Also the body of topic creation, then with name, partition count,
// replication factor and name/value configurations only.
struct TopicDetail {
  std::string Name;
  bool IsInternal = false;
  int64_t PartitionCount = 0;
  int64_t ReplicationFactor = 0;
  List<PartitionSummary> PartitionSummaries;
  List<ConfigDetail> Configs;
  bool operator==(const TopicDetail&) const = default;
};
LM_WIRE_RECORD(TopicDetail,
               Field("name", &R::Name),
               Omit("is_internal", &R::IsInternal),
               Omit("partition_count", &R::PartitionCount),
               Omit("replication_factor", &R::ReplicationFactor),
               Omit("partition_summaries", &R::PartitionSummaries),
               Omit("configs", &R::Configs));

struct ReplicaAssignmentBrokers {
  int64_t Leader = 0;
  List<int64_t> Replicas;
  bool operator==(const ReplicaAssignmentBrokers&) const = default;
};
LM_WIRE_RECORD(ReplicaAssignmentBrokers,
               Field("leader", &R::Leader),
               Field("replicas", &R::Replicas));

struct ReplicaAssignment {
  int64_t PartitionId = 0;
  ReplicaAssignmentBrokers Brokers;  // a record: written even when empty
  bool operator==(const ReplicaAssignment&) const = default;
};
LM_WIRE_RECORD(ReplicaAssignment,
               Field("id", &R::PartitionId),
               Omit("brokers", &R::Brokers));

struct TopicUpdate {
  int64_t PartitionCount = 0;
  List<ReplicaAssignment> ReplicaAssignments;
  List<ConfigUpdateDetail> Configs;
  bool operator==(const TopicUpdate&) const = default;
};
LM_WIRE_RECORD(TopicUpdate,
               Omit("new_total_partition_count", &R::PartitionCount),
               Omit("replica_assignments", &R::ReplicaAssignments),
               Omit("configs", &R::Configs));

struct DeleteRecord {
  int64_t Partition = 0;
  int64_t BeforeOffset = 0;
  bool operator==(const DeleteRecord&) const = default;
};
LM_WIRE_RECORD(DeleteRecord,
               Field("partition", &R::Partition),
               Field("before_offset", &R::BeforeOffset));

struct TopicDeleteRecords {
  List<DeleteRecord> RecordsToDelete;
  bool operator==(const TopicDeleteRecords&) const = default;
};
LM_WIRE_RECORD(TopicDeleteRecords, Omit("records_to_delete", &R::RecordsToDelete));

// Topic names, as the topic listing answers them.
using Topics = List<std::string>;

// Not a wire record: the zones view keeps per-topic partition facts here,
// from partition position to node name to marker.
struct Topic {
  std::string Name;
  std::map<int64_t, std::map<std::string, std::string>> Partitions;
  bool operator==(const Topic&) const = default;
};

}  // namespace lumora::models
