// The record every command works from: built-in defaults, then the settings
// `init` stored in the plugin configuration store, then the options given on
// the command line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "plugin/config/endpoints.h"
#include "util/expected.h"

namespace lumora::hostsdk {
class PluginConfig;
}

namespace lumora {

class CommandLine;

struct Config {
  std::string Namespace;
  ::lumora::Endpoints Endpoints;
  std::string HelmRelease;
  bool OperatorBased = false;
  bool Json = false;
  std::string Filter;
  bool Internal = false;
  std::string Name;
  int64_t Partitions = 0;
  int64_t ReplFactor = 0;
  std::vector<std::string> Configs;  // the --config option values
  std::vector<std::string> ReplAssign;
  std::vector<std::string> PartitionOffset;
  std::string Topic;
  bool AllTopics = false;
  std::string Mode;
  std::string Value;
  bool DryRun = false;
  bool Execute = false;
  bool Default = false;
  bool Force = false;
  int64_t Broker = -1;
  bool Verbose = false;
  std::string RestApiUrl;
  std::string RestApiKey;
  bool SkipSslValidation = false;
  std::string Destination;
  std::string Topics;
  std::string Prefix;
  std::string Status;
  std::string Group;
  bool AllGroups = false;
  bool AllTxnids = false;
  bool AllSchemas = false;
  std::string ClientId;
  bool ClientDefault = false;
  std::string UserPrincipal;
  bool UserDefault = false;
  bool StaticConfigAllBrokers = false;
  std::string From;
  std::string Team;
  std::string Description;
  std::string Role;
  std::string Txnid;
  std::string ServiceKey;
  std::string File;
  std::string Version;
  std::string Trace = "off";
  std::string Id;
  std::string InstanceName;
  std::string Format = "<default>";
  bool Interactive = false;
  bool Create = false;
  bool Enable = true;
  bool Disable = false;
  bool Activate = true;
  bool Deprecate = false;
  std::string Comment;
  bool ModifyExisting = false;
  std::string MaxTasks = "1";
  std::string KormQM;
  std::string KormConnectionMode;
  std::string KormConnectionName;
  std::string KormChannel;
  std::string KormQueue;
  std::string KormMessageBuilder = "default";
  std::string RecordKeyHeader;
  std::string KeyConverter = "string";
  std::string ValueConverter = "string";
  std::string MessageBodyJMS;
  std::string TimeToLive;
  std::string Persistent;
  std::string SSLCipherSuite;
  std::string SSLPeerName;
  std::string KormRecordBuilder = "default";
  std::string InFormat = "pem";
  std::string InFile;
  std::string OutFormat = "pem";
  std::string OutFile;
  bool TopicNames = false;
  bool TopicsOnly = false;
  bool PodsOnly = false;
  bool ShowDefault = false;
  bool Cluster = false;
  std::string DelegationToken;
  std::string Principal;
  bool Match = false;
  std::string KafkaUserName;
  std::string KafkaUserAuthenticationType;
  std::string KafkaUserTopicName;
  std::string KafkaUserTopicPattern = "literal";
  bool KafkaUserConsumer = false;
  bool KafkaUserProducer = false;
  bool KafkaUserSchemaTopicCreate = false;
  std::string KafkaUserConsumerGroupName;
  std::string KafkaUserConsumerGroupPattern = "literal";
  std::string KafkaUserTxnIdName;
  std::string KafkaUserTxnIdPattern = "literal";
  bool KafkaUserClusterResource = false;
  std::string ClusterConnect;
  std::string KafkaUserAclsOperation;
  std::string KafkaUserAclsResourcePatternType = "literal";
  std::string KafkaUserAclsHosts = "*";
  std::string MirroringTopicSelectionSelect;
  bool MirroringTopicSelectionNone = false;

  // Merges "namespace", "helm-release", "operator-based" and "endpoints".
  // A stored value of the wrong type leaves its field alone and writes a
  // diagnostic line to standard error.
  void LoadFromPluginConfig(const hostsdk::PluginConfig& store);

  // Sets every field whose option was given on the command line; fields of
  // options not given keep their stored or default values.
  void LoadFromContext(const CommandLine& command_line);

  // Writes Namespace, HelmRelease, Endpoints and OperatorBased to `store`;
  // stops with a diagnostic line at the first failure.
  void StorePluginConfig(hostsdk::PluginConfig& store) const;
};

// Defaults, then (when `merge_stored`, off only for init) the stored
// settings, then the command line.
// Whether the option (long name) fills a field of Config, so that commands
// can read it there.
bool IsConfigOption(std::string_view name);

Expected<Config> ReadPluginConfig(const CommandLine& command_line, hostsdk::PluginConfig& store,
                                  bool merge_stored);

}  // namespace lumora
