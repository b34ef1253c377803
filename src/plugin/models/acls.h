// Kafka access control lists as the admin API lists them.
#pragma once

#include <string>

#include "plugin/models/wire_codec.h"

namespace lumora::models {

// Says where an ACL applies; all three keys are written even when empty, and the defaulted ==
// compares the three strings in declaration order.
struct ResourcePattern {
  std::string ResourceType;
  std::string Name;
  std::string PatternType;
  bool operator==(const ResourcePattern&) const = default;
};
LM_WIRE_RECORD(ResourcePattern,
               Field("resource_type", &R::ResourceType),
               Field("name", &R::Name),
               Field("pattern_type", &R::PatternType));

// Says who may do which operation from which host; each of the four strings is written under its
// snake_case key even when empty.
struct AccessControlEntry {
  std::string Principal;
  std::string Host;
  std::string Operation;
  std::string PermissionType;
  bool operator==(const AccessControlEntry&) const = default;
};
LM_WIRE_RECORD(AccessControlEntry,
               Field("principal", &R::Principal),
               Field("host", &R::Host),
               Field("operation", &R::Operation),
               Field("permission_type", &R::PermissionType));

// Nests a pattern and an entry under "pattern" and "entry", so one binding encodes as two objects
// rather than as flat keys.
struct ACLBinding {
  ResourcePattern Pattern;
  AccessControlEntry Entry;
  bool operator==(const ACLBinding&) const = default;
};
LM_WIRE_RECORD(ACLBinding,
               Field("pattern", &R::Pattern),
               Field("entry", &R::Entry));

using ACLsResponse = List<ACLBinding>;

// Not a wire record: one printable row of the ACL listing.
struct KafkaACLInfo {
  // Holds as six flat strings what ACLBinding nests in two records; Hosts is a single string, not
  // a list.
  std::string Principal;
  std::string ResourceType;
  std::string ResourceName;
  std::string Operation;
  std::string ResourcePatternType;
  std::string Hosts;
  bool operator==(const KafkaACLInfo&) const = default;
};

}  // namespace lumora::models
