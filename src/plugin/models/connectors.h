// Message-queue connector configuration: the request the options fill and
// the configuration written out for the connector.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "plugin/models/wire_codec.h"

namespace lumora::models {

// Every member is a std::string, counts and flags included, and every key uses Omit, so an empty
// option can be absent from the encoding rather than sent as an empty string.
struct KormConnectorConfigRequest {
  std::string MaxTasks;
  std::string Topics;
  std::string Topic;
  // One of the four members that ValidateCommonKormConnectorDetails requires, with
  // KormConnectionName, KormChannel and KormQueue; KormConnectionMode is not checked.
  std::string KormQM;
  std::string KormConnectionMode;
  std::string KormConnectionName;
  std::string KormChannel;
  std::string KormQueue;
  std::string KormMessageBuilder;
  std::string KormRecordBuilder;
  std::string RecordKeyHeader;
  std::string KeyConverter;
  std::string ValueConverter;
  std::string MessageBodyJMS;
  std::string TimeToLive;
  std::string Persistent;
  std::string SSLCipherSuite;
  std::string SSLPeerName;
  bool operator==(const KormConnectorConfigRequest&) const = default;

  // The message ids of the connection details that are missing, in the
  // order queue manager, connection name, channel, queue; the bool is true
  // when any is missing. The caller translates and prints them.
  std::pair<bool, std::vector<std::string>> ValidateCommonKormConnectorDetails() const;
};
// The request keys are camelCase and some differ from the member names: KormQM goes out as
// "queueManager" and KormChannel as "channelName"; the response record below uses dotted property
// names for the same members.
LM_WIRE_RECORD(KormConnectorConfigRequest,
               Omit("maxTasks", &R::MaxTasks),
               Omit("topics", &R::Topics),
               Omit("topic", &R::Topic),
               Omit("queueManager", &R::KormQM),
               Omit("connectionMode", &R::KormConnectionMode),
               Omit("connectionName", &R::KormConnectionName),
               Omit("channelName", &R::KormChannel),
               Omit("queue", &R::KormQueue),
               Omit("kormMessageBuilder", &R::KormMessageBuilder),
               Omit("kormRecordBuilder", &R::KormRecordBuilder),
               Omit("recordKeyHeader", &R::RecordKeyHeader),
               Omit("keyConverter", &R::KeyConverter),
               Omit("valueConverter", &R::ValueConverter),
               Omit("messageBodyJMS", &R::MessageBodyJMS),
               Omit("timeToLive", &R::TimeToLive),
               Omit("persistent", &R::Persistent),
               Omit("sslCipherSuite", &R::SSLCipherSuite),
               Omit("sslPeerName", &R::SSLPeerName));

// "korm.user.name" and "korm.password" are always written, also when empty,
// so the generated file shows where the credentials go.
struct KormConnectorConfigResponse {
  std::string Name;
  std::string ConnectorClass;
  std::string MaxTasks;
  std::string Topics;
  std::string Topic;
  std::string KormQM;
  std::string KormConnectionMode;
  // Written under "korm.connection.name.list", a key that differs from the request's
  // "connectionName".
  std::string KormConnectionName;
  std::string KormChannel;
  std::string KormQueue;
  std::string MessageBodyJMS;
  std::string TimeToLive;
  std::string Persistent;
  std::string SSLCipherSuite;
  // Username and Password are the only members under Field; every other key of this record may be
  // absent.
  std::string Username;
  std::string Password;
  std::string SSLPeerName;
  std::string KormMessageBuilder;
  std::string KormRecordBuilder;
  std::string RecordKeyHeader;
  std::string KeyConverter;
  std::string ValueConverter;
  bool operator==(const KormConnectorConfigResponse&) const = default;
};
// The keys are listed in a different order from the members, with the credentials between the SSL
// cipher suite and the SSL peer name; MaxTasks goes out as "tasks.max".
LM_WIRE_RECORD(KormConnectorConfigResponse,
               Omit("name", &R::Name),
               Omit("connector.class", &R::ConnectorClass),
               Omit("tasks.max", &R::MaxTasks),
               Omit("topics", &R::Topics),
               Omit("topic", &R::Topic),
               Omit("korm.queue.manager", &R::KormQM),
               Omit("korm.connection.mode", &R::KormConnectionMode),
               Omit("korm.connection.name.list", &R::KormConnectionName),
               Omit("korm.channel.name", &R::KormChannel),
               Omit("korm.queue", &R::KormQueue),
               Omit("korm.message.body.jms", &R::MessageBodyJMS),
               Omit("korm.time.to.live", &R::TimeToLive),
               Omit("korm.persistent", &R::Persistent),
               Omit("korm.ssl.cipher.suite", &R::SSLCipherSuite),
               Field("korm.user.name", &R::Username),
               Field("korm.password", &R::Password),
               Omit("korm.ssl.peer.name", &R::SSLPeerName),
               Omit("korm.message.builder", &R::KormMessageBuilder),
               Omit("korm.record.builder", &R::KormRecordBuilder),
               Omit("korm.record.builder.key.header", &R::RecordKeyHeader),
               Omit("key.converter", &R::KeyConverter),
               Omit("value.converter", &R::ValueConverter));

// Both keys use Field, so "config" is written as an object even when every config member is empty,
// and it then still carries the two credential keys.
struct KormConnectorJSONResponse {
  std::string Name;
  KormConnectorConfigResponse Config;
  bool operator==(const KormConnectorJSONResponse&) const = default;
};
LM_WIRE_RECORD(KormConnectorJSONResponse,
               Field("name", &R::Name),
               Field("config", &R::Config));

}  // namespace lumora::models
