// Which command-line option fills which field of Config.
#include <variant>

#include "plugin/config/config.h"

namespace lumora {
namespace {

using Field = std::variant<std::string Config::*, bool Config::*, int64_t Config::*,
                           std::vector<std::string> Config::*>;

struct OptionField {
  const char* option;
  Field field;
};

// In the order of the record's fields; an option may fill two fields.
// "api-url" fills a member of Endpoints and is handled apart.
const OptionField kOptionFields[] = {
    {"namespace", &Config::Namespace},
    {"helm-release", &Config::HelmRelease},
    {"operator-based", &Config::OperatorBased},
    {"json", &Config::Json},
    {"filter", &Config::Filter},
    {"internal", &Config::Internal},
    {"name", &Config::Name},
    {"partitions", &Config::Partitions},
    {"replication-factor", &Config::ReplFactor},
    {"config", &Config::Config},
    {"replica-assignment", &Config::ReplAssign},
    {"partition-offset", &Config::PartitionOffset},
    {"topic", &Config::Topic},
    {"all-topics", &Config::AllTopics},
    {"mode", &Config::Mode},
    {"value", &Config::Value},
    {"dry-run", &Config::DryRun},
    {"execute", &Config::Execute},
    {"default", &Config::Default},
    {"force", &Config::Force},
    {"broker", &Config::Broker},
    {"verbose", &Config::Verbose},
    {"api-address", &Config::RestApiUrl},
    {"api-key", &Config::RestApiKey},
    {"skip-ssl-validation", &Config::SkipSslValidation},
    {"destination", &Config::Destination},
    {"topics", &Config::Topics},
    {"prefix", &Config::Prefix},
    {"status", &Config::Status},
    {"group", &Config::Group},
    {"all-groups", &Config::AllGroups},
    {"all-txnids", &Config::AllTxnids},
    {"all-schemas", &Config::AllSchemas},
    {"client", &Config::ClientId},
    {"client-default", &Config::ClientDefault},
    {"user", &Config::UserPrincipal},
    {"user-default", &Config::UserDefault},
    {"static-config-all-brokers", &Config::StaticConfigAllBrokers},
    {"from", &Config::From},
    {"team", &Config::Team},
    {"description", &Config::Description},
    {"role", &Config::Role},
    {"txnid", &Config::Txnid},
    {"file", &Config::File},
    {"version", &Config::Version},
    {"trace", &Config::Trace},
    {"id", &Config::Id},
    {"instance-name", &Config::InstanceName},
    {"format", &Config::Format},
    {"interactive", &Config::Interactive},
    {"create", &Config::Create},
    {"enable", &Config::Enable},
    {"disable", &Config::Disable},
    {"activate", &Config::Activate},
    {"deprecate", &Config::Deprecate},
    {"comment", &Config::Comment},
    {"modify-existing", &Config::ModifyExisting},
    {"max-tasks", &Config::MaxTasks},
    {"korm-queue-manager", &Config::KormQM},
    {"korm-connection-mode", &Config::KormConnectionMode},
    {"korm-connection-name-list", &Config::KormConnectionName},
    {"korm-channel", &Config::KormChannel},
    {"korm-queue", &Config::KormQueue},
    {"korm-message-builder", &Config::KormMessageBuilder},
    {"record-key-header", &Config::RecordKeyHeader},
    {"key-converter", &Config::KeyConverter},
    {"value-converter", &Config::ValueConverter},
    {"message-body-jms", &Config::MessageBodyJMS},
    {"time-to-live", &Config::TimeToLive},
    {"persistent", &Config::Persistent},
    {"ssl-cipher-suite", &Config::SSLCipherSuite},
    {"ssl-peer-name", &Config::SSLPeerName},
    {"korm-record-builder", &Config::KormRecordBuilder},
    {"in-format", &Config::InFormat},
    {"in", &Config::InFile},
    {"out-format", &Config::OutFormat},
    {"out", &Config::OutFile},
    {"topic-names", &Config::TopicNames},
    {"topics-only", &Config::TopicsOnly},
    {"pods-only", &Config::PodsOnly},
    {"show-default", &Config::ShowDefault},
    {"cluster", &Config::Cluster},
    {"delegation-token", &Config::DelegationToken},
    {"principal", &Config::Principal},
    {"match", &Config::Match},
    {"name", &Config::KafkaUserName},
    {"auth-type", &Config::KafkaUserAuthenticationType},
    {"topic", &Config::KafkaUserTopicName},
    {"topic-pattern", &Config::KafkaUserTopicPattern},
    {"consumer", &Config::KafkaUserConsumer},
    {"producer", &Config::KafkaUserProducer},
    {"schema-topic-create", &Config::KafkaUserSchemaTopicCreate},
    {"group", &Config::KafkaUserConsumerGroupName},
    {"group-pattern", &Config::KafkaUserConsumerGroupPattern},
    {"txnid", &Config::KafkaUserTxnIdName},
    {"txnid-pattern", &Config::KafkaUserTxnIdPattern},
    {"cluster-connect", &Config::ClusterConnect},
    {"operation", &Config::KafkaUserAclsOperation},
    {"pattern", &Config::KafkaUserAclsResourcePatternType},
    {"hosts", &Config::KafkaUserAclsHosts},
    {"select", &Config::MirroringTopicSelectionSelect},
    {"none", &Config::MirroringTopicSelectionNone},
};

struct Assign {
  Config& config;
  const CommandLine& cl;
  const std::string& option;
  void operator()(std::string Config::*f) const { config.*f = cl.String(option); }
  void operator()(bool Config::*f) const { config.*f = cl.Bool(option); }
  void operator()(int64_t Config::*f) const { config.*f = cl.Int(option); }
  void operator()(std::vector<std::string> Config::*f) const { config.*f = cl.StringList(option); }
};

}  // namespace

void Config::LoadFromContext(const CommandLine& command_line) {
  if (command_line.IsSet("api-url")) Endpoints.AdminAPIEndpoint = command_line.String("api-url");
  for (const auto& [option, field] : kOptionFields) {
    std::string name = option;
    if (!command_line.IsSet(name)) continue;
    std::visit(Assign{*this, command_line, name}, field);
  }
}

}  // namespace lumora
