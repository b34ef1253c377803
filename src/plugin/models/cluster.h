// Cluster, brokers and their configuration.
#pragma once

#include <cstdint>
#include <string>

#include "plugin/models/wire_codec.h"

namespace lumora::models {

struct Status {
  std::string Status;
  // The type is written as models::Status because, once the member above is declared, the bare
  // name Status inside this struct names the string member, not the struct.
  bool operator==(const models::Status&) const = default;
};
LM_WIRE_RECORD(Status, Field("status", &R::Status));

// Id, host and port are written even when zero or empty; rack uses Omit and so can be absent.
struct Broker {
  int64_t Id = 0;
  std::string Host;
  int64_t Port = 0;
  std::string Rack;
  bool operator==(const Broker&) const = default;
};
LM_WIRE_RECORD(Broker,
               Field("id", &R::Id),
               Field("host", &R::Host),
               Field("port", &R::Port),
               Omit("rack", &R::Rack));

// Every key uses Omit, as the value of ConfigUpdateDetail does, so an entry with empty members can
// encode without those keys.
struct ConfigDetail {
  std::string Name;
  std::string Value;
  std::string Source;
  bool IsDefault = false;
  bool IsSensitive = false;
  bool IsReadOnly = false;
  bool operator==(const ConfigDetail&) const = default;
};
LM_WIRE_RECORD(ConfigDetail,
               Omit("name", &R::Name),
               Omit("value", &R::Value),
               Omit("source", &R::Source),
               Omit("is_default", &R::IsDefault),
               Omit("is_sensitive", &R::IsSensitive),
               Omit("is_read_only", &R::IsReadOnly));

// Has Broker's four keys with the same rules and adds the broker's configs, which use Omit and so
// can be absent.
struct BrokerDetail {
  int64_t Id = 0;
  std::string Host;
  int64_t Port = 0;
  std::string Rack;
  List<ConfigDetail> Configs;
  bool operator==(const BrokerDetail&) const = default;
};
LM_WIRE_RECORD(BrokerDetail,
               Field("id", &R::Id),
               Field("host", &R::Host),
               Field("port", &R::Port),
               Omit("rack", &R::Rack),
               Omit("configs", &R::Configs));

// Only the controller is written unconditionally; id, brokers and configs use Omit and may be
// absent.
struct ClusterDetail {
  std::string Id;
  Broker Controller;  // always written, an empty record included
  List<Broker> Brokers;
  List<ConfigDetail> Configs;
  bool operator==(const ClusterDetail&) const = default;
};
LM_WIRE_RECORD(ClusterDetail,
               Omit("id", &R::Id),
               Field("controller", &R::Controller),
               Omit("brokers", &R::Brokers),
               Omit("configs", &R::Configs));

// The cluster configuration answer has the keys of ClusterDetail.
struct ClusterConfigs : ClusterDetail {
  // The defaulted == compares the ClusterDetail base first, so two values are equal exactly when
  // their inherited members match.
  bool operator==(const ClusterConfigs&) const = default;
};
// Embed places ClusterDetail's four keys here with no key of its own, so the encoding is the same
// as ClusterDetail's.
LM_WIRE_RECORD(ClusterConfigs, Embed<ClusterDetail>());

// With ResetToDefault set the value is left out (the client builds these
// from option maps and leaves Value empty then).
struct ConfigUpdateDetail {
  // Name is written even when empty; value and reset_to_default use Omit.
  std::string Name;
  std::string Value;
  bool ResetToDefault = false;
  bool operator==(const ConfigUpdateDetail&) const = default;
};
LM_WIRE_RECORD(ConfigUpdateDetail,
               Field("name", &R::Name),
               Omit("value", &R::Value),
               Omit("reset_to_default", &R::ResetToDefault));

// Has the same shape as BrokerConfigsUpdate but is a distinct type, so a cluster update cannot be
// passed where a broker update is expected.
struct ClusterConfigsUpdate {
  List<ConfigUpdateDetail> Configs;
  bool operator==(const ClusterConfigsUpdate&) const = default;
};
LM_WIRE_RECORD(ClusterConfigsUpdate, Omit("configs", &R::Configs));

struct BrokerConfigsUpdate {
  List<ConfigUpdateDetail> Configs;
  bool operator==(const BrokerConfigsUpdate&) const = default;
};
LM_WIRE_RECORD(BrokerConfigsUpdate, Omit("configs", &R::Configs));

// Unlike ConfigDetail, both keys are written even when empty, and there is no source and no flags.
struct EntityConfigDetail {
  std::string Name;
  std::string Value;
  bool operator==(const EntityConfigDetail&) const = default;
};
LM_WIRE_RECORD(EntityConfigDetail,
               Field("name", &R::Name),
               Field("value", &R::Value));

using BrokerConfigs = List<ConfigDetail>;
using EntityConfigs = List<EntityConfigDetail>;

}  // namespace lumora::models
