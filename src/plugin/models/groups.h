// Consumer groups, their members, offsets and offset resets.
#pragma once

#include <cstdint>
#include <string>

#include "plugin/models/wire_codec.h"

namespace lumora::models {

// Both keys are written even for partition 0 or an empty topic.
struct Assignment {
  std::string Topic;
  int64_t Partition = 0;
  bool operator==(const Assignment&) const = default;
};
LM_WIRE_RECORD(Assignment,
               Field("topic", &R::Topic),
               Field("partition", &R::Partition));

// The three ids use Omit; assignments is written even when the member holds none.
struct Member {
  std::string ConsumerId;
  std::string ClientId;
  std::string Host;
  List<Assignment> Assignments;
  bool operator==(const Member&) const = default;
};
LM_WIRE_RECORD(Member,
               Omit("consumer_id", &R::ConsumerId),
               Omit("client_id", &R::ClientId),
               Omit("host", &R::Host),
               Field("assignments", &R::Assignments));

// Holds both the current offset and the end offset of one partition as int64_t; all four keys are
// written even when zero.
struct Offset {
  std::string Topic;
  int64_t Partition = 0;
  int64_t CurrentOffset = 0;
  int64_t EndOffset = 0;
  bool operator==(const Offset&) const = default;
};
LM_WIRE_RECORD(Offset,
               Field("topic", &R::Topic),
               Field("partition", &R::Partition),
               Field("current_offset", &R::CurrentOffset),
               Field("end_offset", &R::EndOffset));

// All four keys use Field, so a group with no members still writes an empty members list.
struct GroupDetail {
  std::string GroupId;
  std::string State;
  List<Member> Members;
  List<Offset> Offsets;
  bool operator==(const GroupDetail&) const = default;
};
LM_WIRE_RECORD(GroupDetail,
               Field("group_id", &R::GroupId),
               Field("state", &R::State),
               Field("members", &R::Members),
               Field("offsets", &R::Offsets));

// Every key uses Omit, the execute flag included; Value is a string whatever the mode.
struct GroupOffsetUpdate {
  std::string Topic;
  std::string Mode;
  std::string Value;
  bool Execute = false;
  bool operator==(const GroupOffsetUpdate&) const = default;
};
LM_WIRE_RECORD(GroupOffsetUpdate,
               Omit("topic", &R::Topic),
               Omit("mode", &R::Mode),
               Omit("value", &R::Value),
               Omit("execute", &R::Execute));

// One partition and the offset reported for it; all three keys are written even when zero.
struct GroupOffsetResult {
  std::string Topic;
  int64_t Partition = 0;
  int64_t Offset = 0;
  bool operator==(const GroupOffsetResult&) const = default;
};
LM_WIRE_RECORD(GroupOffsetResult,
               Field("topic", &R::Topic),
               Field("partition", &R::Partition),
               Field("offset", &R::Offset));

// Consumer group ids, as the group listing answers them.
using Groups = List<std::string>;
using GroupOffsetResults = List<GroupOffsetResult>;

}  // namespace lumora::models
