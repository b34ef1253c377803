// Which command-line option fills which field of Config.
#include <variant>

#include "plugin/config/command_line.h"
#include "plugin/config/config.h"
#include "plugin/config/options.h"

namespace lumora {
namespace {

using Field = std::variant<std::string Config::*, bool Config::*, int64_t Config::*,
                           std::vector<std::string> Config::*>;

// One table row: the option's long name and the field it fills; the variant's alternative records
// the field's type, which picks the CommandLine getter.
struct OptionField {
  const char* option;
  Field field;
};

// In the order of the record's fields; an option may fill two fields.
// "api-url" fills a member of Endpoints and is handled apart.
const OptionField kOptionFields[] = {
    {opt::kNamespace, &Config::Namespace},
    {opt::kHelmRelease, &Config::HelmRelease},
    {opt::kOperatorBased, &Config::OperatorBased},
    {opt::kJson, &Config::Json},
    {opt::kFilter, &Config::Filter},
    {opt::kInternal, &Config::Internal},
    {opt::kName, &Config::Name},
    {opt::kPartitions, &Config::Partitions},
    {opt::kReplicationFactor, &Config::ReplFactor},
    {opt::kConfig, &Config::Configs},
    {opt::kReplicaAssignment, &Config::ReplAssign},
    {opt::kPartitionOffset, &Config::PartitionOffset},
    {opt::kTopic, &Config::Topic},
    {opt::kAllTopics, &Config::AllTopics},
    {opt::kMode, &Config::Mode},
    {opt::kValue, &Config::Value},
    {opt::kDryRun, &Config::DryRun},
    {opt::kExecute, &Config::Execute},
    {opt::kDefault, &Config::Default},
    {opt::kForce, &Config::Force},
    {opt::kBroker, &Config::Broker},
    {opt::kVerbose, &Config::Verbose},
    {opt::kApiAddress, &Config::RestApiUrl},
    {opt::kApiKey, &Config::RestApiKey},
    {opt::kSkipSslValidation, &Config::SkipSslValidation},
    {opt::kDestination, &Config::Destination},
    {opt::kTopics, &Config::Topics},
    {opt::kPrefix, &Config::Prefix},
    {opt::kStatus, &Config::Status},
    {opt::kGroup, &Config::Group},
    {opt::kAllGroups, &Config::AllGroups},
    {opt::kAllTxnids, &Config::AllTxnids},
    {opt::kAllSchemas, &Config::AllSchemas},
    {opt::kClient, &Config::ClientId},
    {opt::kClientDefault, &Config::ClientDefault},
    {opt::kUser, &Config::UserPrincipal},
    {opt::kUserDefault, &Config::UserDefault},
    {opt::kStaticConfigAllBrokers, &Config::StaticConfigAllBrokers},
    {opt::kFrom, &Config::From},
    {opt::kTeam, &Config::Team},
    {opt::kDescription, &Config::Description},
    {opt::kRole, &Config::Role},
    {opt::kTxnid, &Config::Txnid},
    {opt::kFile, &Config::File},
    {opt::kVersion, &Config::Version},
    {opt::kTrace, &Config::Trace},
    {opt::kId, &Config::Id},
    {opt::kInstanceName, &Config::InstanceName},
    {opt::kFormat, &Config::Format},
    {opt::kInteractive, &Config::Interactive},
    {opt::kCreate, &Config::Create},
    {opt::kEnable, &Config::Enable},
    {opt::kDisable, &Config::Disable},
    {opt::kActivate, &Config::Activate},
    {opt::kDeprecate, &Config::Deprecate},
    {opt::kComment, &Config::Comment},
    {opt::kModifyExisting, &Config::ModifyExisting},
    {opt::kMaxTasks, &Config::MaxTasks},
    {opt::kKormQueueManager, &Config::KormQM},
    {opt::kKormConnectionMode, &Config::KormConnectionMode},
    {opt::kKormConnectionNameList, &Config::KormConnectionName},
    {opt::kKormChannel, &Config::KormChannel},
    {opt::kKormQueue, &Config::KormQueue},
    {opt::kKormMessageBuilder, &Config::KormMessageBuilder},
    {opt::kRecordKeyHeader, &Config::RecordKeyHeader},
    {opt::kKeyConverter, &Config::KeyConverter},
    {opt::kValueConverter, &Config::ValueConverter},
    {opt::kMessageBodyJms, &Config::MessageBodyJMS},
    {opt::kTimeToLive, &Config::TimeToLive},
    {opt::kPersistent, &Config::Persistent},
    {opt::kSslCipherSuite, &Config::SSLCipherSuite},
    {opt::kSslPeerName, &Config::SSLPeerName},
    {opt::kKormRecordBuilder, &Config::KormRecordBuilder},
    {opt::kInFormat, &Config::InFormat},
    {opt::kIn, &Config::InFile},
    {opt::kOutFormat, &Config::OutFormat},
    {opt::kOut, &Config::OutFile},
    {opt::kTopicNames, &Config::TopicNames},
    {opt::kTopicsOnly, &Config::TopicsOnly},
    {opt::kPodsOnly, &Config::PodsOnly},
    {opt::kShowDefault, &Config::ShowDefault},
    {opt::kCluster, &Config::Cluster},
    {opt::kDelegationToken, &Config::DelegationToken},
    {opt::kPrincipal, &Config::Principal},
    {opt::kMatch, &Config::Match},
    {opt::kName, &Config::KafkaUserName},
    {opt::kAuthType, &Config::KafkaUserAuthenticationType},
    {opt::kTopic, &Config::KafkaUserTopicName},
    {opt::kTopicPattern, &Config::KafkaUserTopicPattern},
    {opt::kConsumer, &Config::KafkaUserConsumer},
    {opt::kProducer, &Config::KafkaUserProducer},
    {opt::kSchemaTopicCreate, &Config::KafkaUserSchemaTopicCreate},
    {opt::kGroup, &Config::KafkaUserConsumerGroupName},
    {opt::kGroupPattern, &Config::KafkaUserConsumerGroupPattern},
    {opt::kTxnid, &Config::KafkaUserTxnIdName},
    {opt::kTxnidPattern, &Config::KafkaUserTxnIdPattern},
    {opt::kClusterConnect, &Config::ClusterConnect},
    {opt::kOperation, &Config::KafkaUserAclsOperation},
    {opt::kPattern, &Config::KafkaUserAclsResourcePatternType},
    {opt::kHosts, &Config::KafkaUserAclsHosts},
    {opt::kSelect, &Config::MirroringTopicSelectionSelect},
    {opt::kNone, &Config::MirroringTopicSelectionNone},
};

// Visitor for std::visit: the overload that matches the row's member-pointer type reads the option
// with the getter of that type and stores the result through the pointer. It holds references, so
// it lives only for the one visit call.
struct Assign {
  Config& config;
  const CommandLine& cl;
  const std::string& option;
  void operator()(std::string Config::*f) const { config.*f = cl.String(option); }
  void operator()(bool Config::*f) const { config.*f = cl.Bool(option); }
  // An integer beyond the signed 64-bit range arrives here as 0; refusing it is left to the
  // command through OutOfRange.
  void operator()(int64_t Config::*f) const { config.*f = cl.Int(option); }
  void operator()(std::vector<std::string> Config::*f) const { config.*f = cl.StringList(option); }
};

}  // namespace

// Exact, case-sensitive match against the table; an option listed twice (kName, kTopic, kGroup,
// kTxnid) answers on its first row.
bool IsConfigOption(std::string_view name) {
  // api-url has no table row, since its field lives inside Endpoints and a pointer to a member of
  // Config cannot reach it.
  if (name == opt::kApiUrl) return true;
  for (const auto& entry : kOptionFields) {
    if (name == entry.option) return true;
  }
  return false;
}

// Walks every row, so an option listed twice fills both of its fields: kName sets Name and
// KafkaUserName to the same value.
void Config::LoadFromContext(const CommandLine& command_line) {
  if (command_line.IsSet(opt::kApiUrl)) Endpoints.AdminAPIEndpoint = command_line.String(opt::kApiUrl);
  // Rows are visited in table order; duplicate rows read the same option, so their relative order
  // does not change the result.
  for (const auto& [option, field] : kOptionFields) {
    // Converted once because the getters take std::string; Assign keeps a reference to it, which
    // stays valid through the visit below.
    std::string name = option;
    // Skipping options not given matters: assigning them would replace a stored namespace with the
    // option's default, and record defaults such as Enable = true or Trace = "off" with the
    // getter's declared default.
    if (!command_line.IsSet(name)) continue;
    // For example, the kBroker row holds an int64_t member pointer, so Int is read and Broker, -1
    // by default, takes the given number.
    std::visit(Assign{*this, command_line, name}, field);
  }
}

}  // namespace lumora
