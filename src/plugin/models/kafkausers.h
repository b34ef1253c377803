// Kafka users and their access control lists.
#pragma once

#include <optional>
#include <string>

#include "plugin/models/wire_codec.h"

namespace lumora::models {

// Authentication and authorization are plain strings here, whereas Kafkauser nests a whole
// Authorization record.
struct KafkauserListItem {
  std::string Name;
  std::string Authentication;
  std::string Authorization;
  bool operator==(const KafkauserListItem&) const = default;
};
LM_WIRE_RECORD(KafkauserListItem,
               Field("name", &R::Name),
               Field("authentication", &R::Authentication),
               Field("authorization", &R::Authorization));

// All three keys are written even when empty; patternType is camelCase.
struct Resource {
  std::string Name;
  std::string PatternType;
  std::string Type;
  bool operator==(const Resource&) const = default;
};
LM_WIRE_RECORD(Resource,
               Field("name", &R::Name),
               Field("patternType", &R::PatternType),
               Field("type", &R::Type));

struct Acl {
  std::string Host;
  std::string Operation;
  // The type is qualified as models::Resource because a member named Resource declared with the
  // bare name would change what Resource means inside this struct, which C++ does not allow.
  std::optional<models::Resource> Resource;  // null when absent
  bool operator==(const Acl&) const = default;
};
LM_WIRE_RECORD(Acl,
               Field("host", &R::Host),
               Field("operation", &R::Operation),
               Field("resource", &R::Resource));

// The acls key is written even for an empty list.
struct Authorization {
  std::string Type;
  List<Acl> Acls;
  bool operator==(const Authorization&) const = default;
};
LM_WIRE_RECORD(Authorization,
               Field("type", &R::Type),
               Field("acls", &R::Acls));

// All five keys are written even when empty, the username and secret included.
struct Kafkauser {
  std::string Name;
  std::string Authentication;
  // Qualified for the same reason as Acl's Resource member, since this member shares its type's
  // name.
  models::Authorization Authorization;
  std::string UserName;
  std::string Secret;
  bool operator==(const Kafkauser&) const = default;
};
LM_WIRE_RECORD(Kafkauser,
               Field("name", &R::Name),
               Field("authentication", &R::Authentication),
               Field("authorization", &R::Authorization),
               Field("username", &R::UserName),
               Field("secret", &R::Secret));

// A flat form of a user's rights: three flags plus names and pattern types for topics, consumer
// groups and transactional ids, each a single string; every key is written even when false or
// empty.
struct KafkauserWithConfig {
  std::string Name;
  bool CanConsume = false;
  bool CanProduce = false;
  bool CanCreate = false;
  std::string Authentication;
  std::string Topics;
  std::string TopicsPatternType;
  std::string ConsumerGroup;
  std::string ConsumerGroupPatternType;
  std::string TransactionalId;
  std::string TransactionalIdPatternType;
  bool operator==(const KafkauserWithConfig&) const = default;
};
LM_WIRE_RECORD(KafkauserWithConfig,
               Field("name", &R::Name),
               Field("canConsume", &R::CanConsume),
               Field("canProduce", &R::CanProduce),
               Field("canCreate", &R::CanCreate),
               Field("authentication", &R::Authentication),
               Field("topics", &R::Topics),
               Field("topicsPatternType", &R::TopicsPatternType),
               Field("consumerGroup", &R::ConsumerGroup),
               Field("consumerGroupPatternType", &R::ConsumerGroupPatternType),
               Field("transactionalId", &R::TransactionalId),
               Field("transactionalIdPatternType", &R::TransactionalIdPatternType));

// Both keys use Field, so a patch carries the whole authorization record with its full ACL list.
struct KafkauserPatch {
  std::string Authentication;
  models::Authorization Authorization;
  bool operator==(const KafkauserPatch&) const = default;
};
LM_WIRE_RECORD(KafkauserPatch,
               Field("authentication", &R::Authentication),
               Field("authorization", &R::Authorization));

}  // namespace lumora::models
