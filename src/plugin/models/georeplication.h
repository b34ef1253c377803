// Geo-replication: destination clusters and their replicators.
#pragma once

#include <string>

#include "plugin/models/wire_codec.h"

namespace lumora::models {

// Name, address and key are written even when empty; skip_ssl_validation uses Omit and so may be
// absent.
struct GeoClusterAdd {
  std::string Name;
  std::string ApiAddress;
  std::string ApiKey;
  bool SkipSslValidation = false;
  bool operator==(const GeoClusterAdd&) const = default;
};
LM_WIRE_RECORD(GeoClusterAdd,
               Field("name", &R::Name),
               Field("api_address", &R::ApiAddress),
               Field("api_key", &R::ApiKey),
               Omit("skip_ssl_validation", &R::SkipSslValidation));

// All seven keys use Field, so a body carries the SCRAM username and password and the TLS
// certificate and key even when only some of them are filled in.
struct GeoClusterConn {
  std::string ApiAddress;
  std::string ApiCert;
  std::string Auth;
  std::string ScramSha512Username;
  std::string ScramSha512Password;
  std::string TlsCert;
  std::string TlsKey;
  bool operator==(const GeoClusterConn&) const = default;
};
LM_WIRE_RECORD(GeoClusterConn,
               Field("api_address", &R::ApiAddress),
               Field("api_cert", &R::ApiCert),
               Field("auth", &R::Auth),
               Field("scram_sha_512_username", &R::ScramSha512Username),
               Field("scram_sha_512_password", &R::ScramSha512Password),
               Field("tls_cert", &R::TlsCert),
               Field("tls_key", &R::TlsKey));

// The connection keys come first, then "skip_ssl_validation".
struct GeoClusterAddConn : GeoClusterConn {
  bool SkipSslValidation = false;
  // The defaulted == compares the GeoClusterConn base first, then SkipSslValidation.
  bool operator==(const GeoClusterAddConn&) const = default;
};
// Embed writes GeoClusterConn's seven keys in place, so the flag sits beside them at the top level
// rather than outside a nested object.
LM_WIRE_RECORD(GeoClusterAddConn,
               Embed<GeoClusterConn>(),
               Omit("skip_ssl_validation", &R::SkipSslValidation));

// Pairs an origin topic name with its destination topic name; both keys use Omit.
struct GeoReplicatorTopicDetail {
  std::string OriginTopicName;
  std::string DestinationTopicName;
  bool operator==(const GeoReplicatorTopicDetail&) const = default;
};
LM_WIRE_RECORD(GeoReplicatorTopicDetail,
               Omit("origin_topic_name", &R::OriginTopicName),
               Omit("destination_topic_name", &R::DestinationTopicName));

// Every key here uses Omit, so a replicator with no topics can come without a "topics" key.
struct GeoReplicatorDetail {
  std::string Name;
  std::string Status;
  std::string OriginBootstrapServers;
  List<GeoReplicatorTopicDetail> Topics;
  bool operator==(const GeoReplicatorDetail&) const = default;
};
LM_WIRE_RECORD(GeoReplicatorDetail,
               Omit("name", &R::Name),
               Omit("status", &R::Status),
               Omit("origin_bootstrap_servers", &R::OriginBootstrapServers),
               Omit("topics", &R::Topics));

// Nests the replicators of this cluster under "georeplicators", each with its own topic list.
struct GeoClusterDetail {
  std::string Name;
  std::string Id;
  std::string ApiAddress;
  bool SkipSslValidation = false;
  List<GeoReplicatorDetail> GeoReplicators;
  bool operator==(const GeoClusterDetail&) const = default;
};
LM_WIRE_RECORD(GeoClusterDetail,
               Omit("name", &R::Name),
               Omit("id", &R::Id),
               Omit("api_address", &R::ApiAddress),
               Omit("skip_ssl_validation", &R::SkipSslValidation),
               Omit("georeplicators", &R::GeoReplicators));

// The request carries the name alone, written even when empty.
struct GeoClusterApiKeyReq {
  std::string Name;
  bool operator==(const GeoClusterApiKeyReq&) const = default;
};
LM_WIRE_RECORD(GeoClusterApiKeyReq, Field("name", &R::Name));

// All three keys are written even when empty; they are the same keys as the first three of
// GeoClusterAdd.
struct GeoClusterApiKeyResp {
  std::string Name;
  std::string ApiAddress;
  std::string ApiKey;
  bool operator==(const GeoClusterApiKeyResp&) const = default;
};
LM_WIRE_RECORD(GeoClusterApiKeyResp,
               Field("name", &R::Name),
               Field("api_address", &R::ApiAddress),
               Field("api_key", &R::ApiKey));

struct GeoReplicatedTopic {
  std::string Name;
  bool operator==(const GeoReplicatedTopic&) const = default;
};
LM_WIRE_RECORD(GeoReplicatedTopic, Field("name", &R::Name));

struct GeoReplicatorAdd {
  List<GeoReplicatedTopic> Topics;
  // Sent under "georeplicated_topic_prefix", not under a key named after the member; Topics above
  // uses Field, so an empty topic list is still written.
  std::string DestinationTopicPrefix;
  std::string InitialConsumerOffset;
  bool operator==(const GeoReplicatorAdd&) const = default;
};
LM_WIRE_RECORD(GeoReplicatorAdd,
               Field("topics", &R::Topics),
               Omit("georeplicated_topic_prefix", &R::DestinationTopicPrefix),
               Omit("initial_consumer_offset", &R::InitialConsumerOffset));

struct GeoReplicatorStatus {
  std::string Status;
  bool operator==(const GeoReplicatorStatus&) const = default;
};
LM_WIRE_RECORD(GeoReplicatorStatus, Field("status", &R::Status));

// Operation and topics are both written even when empty; Topics holds bare names, not
// GeoReplicatedTopic records as GeoReplicatorAdd does.
struct GeoReplicatorTopicsUpdate {
  std::string Operation;
  List<std::string> Topics;
  bool operator==(const GeoReplicatorTopicsUpdate&) const = default;
};
LM_WIRE_RECORD(GeoReplicatorTopicsUpdate,
               Field("operation", &R::Operation),
               Field("topics", &R::Topics));

// Destination cluster names.
using GeoClusters = List<std::string>;

}  // namespace lumora::models
