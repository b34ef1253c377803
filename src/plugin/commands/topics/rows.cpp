/*
 * Builds the command definitions for the seven topic commands. Each pairs a name with its run
 * function, translation keys for its description and usage, and its options. When the CLI name
 * counts as a public cloud, three commands swap in a public usage text and a shorter option list.
 * topics loses --internal, topic-create loses the replication factor and takes the public key
 * list, and topic-partitions-set loses replica assignment. topic-update instead picks its key list
 * through TopicKeysFor.
 */
#include "plugin/commands/topics/topics.h"
#include "plugin/commands/utils/config_keys.h"
#include "plugin/commands/row_builders.h"
#include "plugin/config/clouds.h"
#include "plugin/config/options.h"

namespace lumora::commands {

using namespace defs;

namespace {

// Chooses the configuration keys from the CLI name, whereas topics.cpp decides by the host's cloud
// name.
std::span<const std::string_view> TopicKeysFor(const std::string& cli) {
  if (IsPublicCloudName(cli)) return kPublicTopicConfigKeys;
  return kPrivateTopicConfigKeys;
}

}  // namespace

CommandDef GetTopicsCommand(const std::string& ns, const std::string& cli) {
  CommandDef def = Command(ns, cli, "topics", RunTopics, "TOPICS_DESCRIPTION", "TOPICS_USAGE");
  // This is the private-cloud option set; public clouds replace it below.
  def.options = {
      String(opt::kFilter, 'f', "TOPICS_ARG_FILTER", cli),
      Bool(opt::kInternal, 'i', "TOPICS_ARG_INTERNAL", cli),
      Json("TOPICS_ARG_JSON", cli),
  };
  // The whole list is replaced rather than edited, so the public set must repeat every option it
  // keeps. The usage text is translated again with the CLI name.
  if (IsPublicCloudName(cli)) {
    def.usage = i18n::T("TOPICS_USAGE_PUBLIC", {{"CLI", cli}});
    def.options = {
        String(opt::kFilter, 'f', "TOPICS_ARG_FILTER", cli),
        Json("TOPICS_ARG_JSON", cli),
    };
  }
  return def;
}

CommandDef GetTopicCommand(const std::string& ns, const std::string& cli) {
  CommandDef def = Command(ns, cli, "topic", RunTopic, "TOPIC_DESCRIPTION", "TOPIC_USAGE", kA);
  def.options = {
      String(opt::kName, 'n', "TOPIC_NAME", cli),
      Json("TOPIC_ARG_JSON", cli),
  };
  return def;
}

CommandDef GetTopicCreateCommand(const std::string& ns, const std::string& cli) {
  CommandDef def =
      Command(ns, cli, "topic-create", RunTopicCreate, "TOPIC-CREATE_DESCRIPTION", "TOPIC-CREATE_USAGE");
  def.options = {
      String(opt::kName, 'n', "TOPIC_NAME", cli),
      Int(opt::kPartitions, 'p', "TOPIC-CREATE_ARG_PARTITIONS", cli),
      Int(opt::kReplicationFactor, 'r', "TOPIC-CREATE_ARG_REPLICATION_FACTOR", cli),
      ConfigList(opt::kConfig, 'c', "TOPIC_ARG_CONFIG", cli, kPrivateTopicConfigKeys),
  };
  // Public clouds take no replication factor, describe partitions with their own text and accept
  // only the public configuration keys.
  if (IsPublicCloudName(cli)) {
    def.usage = i18n::T("TOPIC-CREATE_USAGE_PUBLIC", {{"CLI", cli}});
    def.options = {
        String(opt::kName, 'n', "TOPIC_NAME", cli),
        Int(opt::kPartitions, 'p', "TOPIC-CREATE_ARG_PARTITIONS_PUBLIC", cli),
        ConfigList(opt::kConfig, 'c', "TOPIC_ARG_CONFIG", cli, kPublicTopicConfigKeys),
    };
  }
  return def;
}

CommandDef GetTopicDeleteCommand(const std::string& ns, const std::string& cli) {
  CommandDef def =
      Command(ns, cli, "topic-delete", RunTopicDelete, "TOPIC-DELETE_DESCRIPTION", "TOPIC-DELETE_USAGE", kA);
  def.options = {
      String(opt::kName, 'n', "TOPIC_NAME", cli),
      Bool(opt::kForce, 'f', "TOPIC-DELETE_ARG_FORCE", cli),
  };
  return def;
}

CommandDef GetTopicUpdateCommand(const std::string& ns, const std::string& cli) {
  CommandDef def =
      Command(ns, cli, "topic-update", RunTopicUpdate, "TOPIC-UPDATE_DESCRIPTION", "TOPIC-UPDATE_USAGE", kA);
  // The key list follows the CLI name directly instead of coming from an override block.
  def.options = {
      String(opt::kName, 'n', "TOPIC_NAME", cli),
      ConfigList(opt::kConfig, 'c', "TOPIC-UPDATE_ARG_CONFIG", cli, TopicKeysFor(cli)),
      Bool(opt::kDefault, 'd', "TOPIC-UPDATE_ARG_CONFIG_DEFAULT", cli),
  };
  return def;
}

CommandDef GetTopicPartitionsSetCommand(const std::string& ns, const std::string& cli) {
  CommandDef def = Command(ns, cli, "topic-partitions-set", RunTopicPartitionsSet, "TOPIC-PARTITION-SET_DESCRIPTION",
                           "TOPIC-PARTITION-SET_USAGE", kA);
  def.options = {
      String(opt::kName, 'n', "TOPIC_NAME", cli),
      Int(opt::kPartitions, 'p', "TOPIC-PARTITION-SET_ARG_PARTITIONS", cli),
      List(opt::kReplicaAssignment, 'a', "TOPIC-PARTITION-SET_ARG_REPLICA_ASSIGNMENT", cli),
  };
  // Replica assignment is offered only outside public clouds.
  if (IsPublicCloudName(cli)) {
    def.usage = i18n::T("TOPIC-PARTITION-SET_USAGE_PUBLIC", {{"CLI", cli}});
    def.options = {
        String(opt::kName, 'n', "TOPIC_NAME", cli),
        Int(opt::kPartitions, 'p', "TOPIC-PARTITION-SET_ARG_PARTITIONS", cli),
    };
  }
  return def;
}

CommandDef GetTopicDeleteRecordsCommand(const std::string& ns, const std::string& cli) {
  CommandDef def = Command(ns, cli, "topic-delete-records", RunTopicDeleteRecords, "TOPIC-DELETE-RECORDS_DESCRIPTION",
                           "TOPIC-DELETE-RECORDS_USAGE", kA);
  // The partition offsets are PARTITION:OFFSET values, several per value when joined by ';', as
  // parsed by parsePartitionOffsets.
  def.options = {
      String(opt::kName, 'n', "TOPIC_NAME", cli),
      List(opt::kPartitionOffset, 'p', "TOPIC-DELETE-RECORDS_ARG_PARTITION_OFFSET", cli),
      Bool(opt::kForce, 'f', "TOPIC-DELETE-RECORDS_ARG_FORCE", cli),
  };
  return def;
}

}  // namespace lumora::commands
