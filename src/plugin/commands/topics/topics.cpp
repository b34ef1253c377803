/*
 * Runs the topic commands: list, show, create, update configuration, set partitions, delete
 * records and delete a topic. Most Run functions follow one order: answer a shell completion
 * request and stop, take the topic name through RequireName, check the options, make one api call,
 * then print either one FAILED block or a success line followed by Ok. ParseTopicConfigs picks the
 * allowed keys by public or private cloud and reports its own parse failure. ParsePartitionOffsets
 * turns the delete-records option values into a partition-to-offset map.
 */
#include "plugin/commands/topics/topics.h"

#include "hostsdk/terminal/colors.h"
#include "hostsdk/terminal/format.h"
#include "plugin/api/topics_ops.h"
#include "plugin/commands/utils/config_keys.h"
#include "plugin/commands/utils/help.h"
#include "plugin/commands/utils/arguments.h"
#include "plugin/commands/utils/completion.h"
#include "plugin/commands/utils/json_listing.h"
#include "plugin/commands/utils/prompts.h"
#include "plugin/config/options.h"

namespace lumora::commands {
namespace {

using hostsdk::terminal::AdvisoryColor;
using hostsdk::terminal::EntityNameColor;
using hostsdk::terminal::FailureColor;
using hostsdk::terminal::SuccessColor;
using i18n::T;

// With the other fields at their defaults, a non-empty --name wins; otherwise the first of any
// number of positional arguments is taken if it is not empty, and nothing is logged.
constexpr NameRule kTopicName{.missing_id = "TOPIC_ARG_NAME_REQUIRED"};

// While the shell asks for candidates, offers topic names after the name
// option; returns true when this run was such a request.
bool CompleteTopicName(CommandEnv& env) {
  Completion completion = CompletionFor(env, opt::kName);
  // A completion run for some other option writes no candidates but still returns true, so the
  // command prints nothing else.
  if (completion.for_option) AutocompleteTopicNames(env.client, completion.word, env.ui.Writer());
  return completion.requested;
}

// The public cloud accepts 7 keys and the private platform 24; the span views a static array, so
// it outlives this call.
std::span<const std::string_view> TopicKeys(const CommandEnv& env) {
  return env.IsPublic() ? std::span<const std::string_view>(kPublicTopicConfigKeys)
                        : std::span<const std::string_view>(kPrivateTopicConfigKeys);
}

// Every configuration key must be known; topic-update also takes bare keys
// when they are to be reset.
std::optional<ConfigMap> ParseTopicConfigs(CommandEnv& env, bool allow_default) {
  // With allow_default, bare keys are accepted and every value becomes empty, meaning a reset to
  // the default.
  Expected<ConfigMap> configs = ParseAndValidateConfigs(env.command.name, env.config.Configs, TopicKeys(env),
                                                        allow_default, env.CLIName());
  if (!configs) {
    // The parser's message is nested inside PARSING_CONFIGS_FAILED instead of being shown alone.
    Fail(env, "PARSING_CONFIGS_FAILED", {{"Error", configs.error().message}});
    return std::nullopt;
  }
  return std::move(configs.value());
}

}  // namespace

Expected<std::map<int64_t, int64_t>> ParsePartitionOffsets(const std::vector<std::string>& values) {
  // Built once up front: every malformed case returns this same message, which lists all the given
  // values in brackets rather than the bad piece.
  const Error failure =
      MakeError(T("TOPIC-DELETE-RECORDS_PARSING_PARTITION_OFFSETS_FAILED_FORMAT",
                  {{"PartitionOffsets", BracketList(values)}}));
  std::map<int64_t, int64_t> offsets;
  // No values at all is a failure, never an empty map.
  if (values.empty()) return failure;
  for (const std::string& value : values) {
    size_t start = 0;
    while (true) {
      size_t end = value.find(';', start);
      // When no ';' remains, a length of npos takes the rest of the value. Example: "0:10;1:20"
      // gives the pieces "0:10" and "1:20", so {0: 10, 1: 20}; a trailing ';' leaves an empty
      // piece, which has no colon and fails.
      std::string_view piece = std::string_view(value).substr(start, end == std::string::npos ? end : end - start);
      size_t colon = piece.find(':');
      // Exactly one colon per piece: "0:1:2" and "5" are both refused.
      if (colon == std::string_view::npos || piece.find(':', colon + 1) != std::string_view::npos) return failure;
      Expected<int64_t> partition = ParseDecimal(piece.substr(0, colon));
      Expected<int64_t> offset = ParseDecimal(piece.substr(colon + 1));
      if (!partition || !offset) return failure;
      // No range is checked here: ParseDecimal takes a sign, so "0:-1" yields offset -1. A
      // repeated partition keeps its last offset, "0:5;0:7" giving {0: 7}.
      offsets[*partition] = *offset;
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  return offsets;
}

Outcome RunTopics(CommandEnv& env) {
  const Config& config = env.config;
  // The list command takes no positional arguments; any given one is refused with the help.
  if (!env.line.Args().empty()) {
    env.ui.Failed(T("INCORRECT_USAGE"));
    ShowHelp(env);
    return Outcome::Failed;
  }
  if (config.Json) {
    // The JSON listing asks the api for the JSON form (true) and prints it through the shared JSON
    // lister instead of tables.
    return PrintJsonListing(
        env, [&](int64_t page) { return api::Topics(env.client, true, config.Internal, config.Filter, page); });
  }
  return Paginate(
      env, [&](int64_t page) { return api::Topics(env.client, false, config.Internal, config.Filter, page); },
      [&](const api::TopicsPage& page, int64_t page_number) {
        const std::vector<std::string>& names = models::Items(page.topics);
        if (names.empty()) {
          env.ui.Ok();
          env.ui.Print(T("NO_TOPICS"));
          return false;
        }
        // Only page 1 gets the column title; later pages get a blank header so their tables read
        // as one continuing list.
        auto table = env.ui.Table({page_number == 1 ? T("TOPIC_NAME") : std::string()});
        for (const std::string& name : names) table->Add({name});
        table->Print();
        return true;
      });
}

Outcome RunTopic(CommandEnv& env) {
  if (CompleteTopicName(env)) return Outcome::Done;
  auto name = RequireName(env, kTopicName);
  if (!name) return Outcome::Failed;
  const Config& config = env.config;
  // config.Json asks for the raw response text as well, which the JSON branch prints unchanged,
  // with no Ok after it.
  auto answer = api::GetTopic(env.client, *name, config.Json);
  if (!answer) return ReportAPIFailure(env, answer.error());
  if (config.Json) {
    env.ui.Print(answer->text);
    return Outcome::Done;
  }
  const models::TopicDetail& topic = answer->value;
  hostsdk::terminal::UI& ui = env.ui;

  ui.Print(T("TOPIC_HEADER"), topic.Name);
  auto summary = ui.Table({T("TOPIC_NAME"), T("TOPIC_IS_INTERNAL"), T("TOPIC_PARTITION_COUNT"),
                           T("TOPIC_REPLICATION_FACTOR")});
  summary->Add({topic.Name, topic.IsInternal ? "true" : "false", std::to_string(topic.PartitionCount),
                std::to_string(topic.ReplicationFactor)});
  summary->Print();

  ui.Print(T("TOPIC_PARTITION_HEADER"), topic.Name);
  auto partitions = ui.Table({T("TOPIC_PARTITION_ID"), T("TOPIC_PARTITION_LEADER"), T("TOPIC_PARTITION_REPLICAS"),
                              T("TOPIC_PARTITION_ISR")});
  // FindConfig returns "" when the topic has no min.insync.replicas entry; ParseDecimal then fails
  // and the threshold becomes 0.
  Expected<int64_t> min_isr = ParseDecimal(FindConfig(topic.Configs, "min.insync.replicas"));
  // A threshold of 0, or a non-positive setting, means no partition is ever shown as below it.
  const size_t threshold = min_isr && *min_isr > 0 ? static_cast<size_t>(*min_isr) : 0;
  for (const models::PartitionSummary& p : models::Items(topic.PartitionSummaries)) {
    // Operator-based instances carry the partition id and in-sync replicas in different fields.
    const int64_t id = config.OperatorBased ? p.Id : p.PartitionId;
    const std::vector<int64_t>& isr = models::Items(config.OperatorBased ? p.InSyncReplicasOp : p.InSyncReplicas);
    const std::vector<int64_t>& replicas = models::Items(p.Replicas);
    std::string isr_text = BracketList(isr);
    // Example with replicas [1 2 3] and min.insync.replicas 2: ISR [1 2 3] is green, [1 2] is
    // advisory, [1] is failure-colored; with no threshold, [1] is advisory too.
    if (isr.size() == replicas.size()) {
      isr_text = SuccessColor(isr_text);
    } else if (isr.size() < threshold) {
      isr_text = FailureColor(isr_text);
    } else {
      isr_text = AdvisoryColor(isr_text);
    }
    partitions->Add({std::to_string(id), std::to_string(p.Leader), BracketList(replicas), isr_text});
  }
  partitions->Print();

  // The configuration table appears only when the topic has entries; otherwise one line says there
  // are no overrides.
  if (!models::Items(topic.Configs).empty()) {
    ui.Print(T("TOPIC_CFG_HEADER"), topic.Name);
    auto configs = ui.Table({T("TOPIC_CFG_NAME"), T("TOPIC_CFG_VALUE")});
    for (const models::ConfigDetail& c : models::Items(topic.Configs)) configs->Add({c.Name, c.Value});
    configs->Print();
  } else {
    ui.Print(T("TOPIC_CFG_NO_OVERRIDES"), topic.Name);
  }
  ui.Ok();
  return Outcome::Done;
}

// No completion here: the name is for a topic that does not exist yet.
Outcome RunTopicCreate(CommandEnv& env) {
  auto name = RequireName(env, kTopicName);
  if (!name) return Outcome::Failed;
  const Config& config = env.config;
  // Partitions are checked only when the option was given; otherwise the configured value is
  // passed on as it stands.
  if (env.line.IsSet(opt::kPartitions) && config.Partitions < 1) return Fail(env, "TOPIC_INVALID_PARTITIONS");
  // Zero is left out for the service's default; a number beyond the type is
  // no zero the user chose.
  if (env.line.OutOfRange(opt::kReplicationFactor)) return Fail(env, "TOPIC_INVALID_REPLICATION_FACTOR");
  auto configs = ParseTopicConfigs(env, false);
  if (!configs) return Outcome::Failed;
  // A Status that tests true carries the failure.
  if (Status failed = api::CreateTopic(env.client, *name, config.Partitions, config.ReplFactor, *configs)) {
    return ReportAPIFailure(env, *failed);
  }
  env.ui.Print(T("TOPIC-CREATE_SUCCESS", {{"TopicName", EntityNameColor(*name)}}));
  env.ui.Ok();
  return Outcome::Done;
}

Outcome RunTopicUpdate(CommandEnv& env) {
  if (CompleteTopicName(env)) return Outcome::Done;
  auto name = RequireName(env, kTopicName);
  if (!name) return Outcome::Failed;
  const Config& config = env.config;
  // At least one --config value is required, even for a reset.
  if (config.Configs.empty()) return Fail(env, "TOPIC-UPDATE_ARG_CONFIG_REQUIRED");
  // config.Default both lets bare keys through the parser and tells the api call to reset the
  // named keys.
  auto configs = ParseTopicConfigs(env, config.Default);
  if (!configs) return Outcome::Failed;
  if (Status failed = api::UpdateTopic(env.client, *name, *configs, config.Default)) {
    return ReportAPIFailure(env, *failed);
  }
  env.ui.Print(T("TOPIC-UPDATE_SUCCESS", {{"TopicName", EntityNameColor(*name)}}));
  env.ui.Ok();
  return Outcome::Done;
}

Outcome RunTopicPartitionsSet(CommandEnv& env) {
  if (CompleteTopicName(env)) return Outcome::Done;
  auto name = RequireName(env, kTopicName);
  if (!name) return Outcome::Failed;
  const Config& config = env.config;
  // A partition count below 1 is refused here, whether or not the option was given.
  if (config.Partitions < 1) return Fail(env, "TOPIC-PARTITION-SET_ARG_PARTITIONS_REQUIRED");
  ReplicaAssignmentMap assignments;
  // Replica assignments are optional; without them an empty map is sent.
  if (!config.ReplAssign.empty()) {
    auto parsed = ParseReplicaAssignments(config.ReplAssign);
    // The parser's own message is dropped in favor of this one fixed message.
    if (!parsed) return Fail(env, "TOPIC-PARTITION-SET_REPLICAS_PARSE_ERROR");
    assignments = std::move(parsed.value());
  }
  if (Status failed = api::SetTopicPartitions(env.client, *name, config.Partitions, assignments)) {
    return ReportAPIFailure(env, *failed);
  }
  env.ui.Print(T("TOPIC-PARTITION-SET_SUCCESS", {{"TopicName", EntityNameColor(*name)}}));
  env.ui.Ok();
  return Outcome::Done;
}

Outcome RunTopicDeleteRecords(CommandEnv& env) {
  if (CompleteTopicName(env)) return Outcome::Done;
  auto name = RequireName(env, kTopicName);
  if (!name) return Outcome::Failed;
  const Config& config = env.config;
  if (config.PartitionOffset.empty()) return Fail(env, "TOPIC-DELETE-RECORDS_ARG_PARTITION_OFFSETS_REQUIRED");
  // Parsing happens before the confirmation, so bad input fails without asking the user anything.
  auto offsets = ParsePartitionOffsets(config.PartitionOffset);
  if (!offsets) {
    return Fail(env, "TOPIC-DELETE-RECORDS_PARSING_PARTITION_OFFSETS_FAILED", {{"Error", offsets.error().message}});
  }
  // Declining the prompt prints the canceled message and ends with Done, not Failed.
  if (!ConfirmOrForce(env, hostsdk::terminal::Sprintf(T("TOPIC-DELETE-RECORDS_CONFIRM"), *name),
                      "TOPIC-DELETE-RECORDS_CANCELED")) {
    return Outcome::Done;
  }
  if (Status failed = api::DeleteRecordsTopic(env.client, *name, *offsets)) return ReportAPIFailure(env, *failed);
  env.ui.Print(T("TOPIC-DELETE-RECORDS_SUCCESS", {{"TopicName", EntityNameColor(*name)}}));
  env.ui.Ok();
  return Outcome::Done;
}

Outcome RunTopicDelete(CommandEnv& env) {
  if (CompleteTopicName(env)) return Outcome::Done;
  auto name = RequireName(env, kTopicName);
  if (!name) return Outcome::Failed;
  // Declining the deletion is not a failure: the run ends with Done.
  if (!ConfirmOrForce(env, hostsdk::terminal::Sprintf(T("TOPIC-DELETE_CONFIRM"), *name), "TOPIC-DELETE_CANCELED")) {
    return Outcome::Done;
  }
  if (Status failed = api::DeleteTopic(env.client, *name)) return ReportAPIFailure(env, *failed);
  // Here the name fills a format argument of the message instead of a named template field.
  env.ui.Print(T("TOPIC-DELETE_SUCCESS"), *name);
  env.ui.Ok();
  return Outcome::Done;
}

}  // namespace lumora::commands
