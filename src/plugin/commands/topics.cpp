/*
 * Runs the seven topic commands and registers each one under its command-line name. Every Run
 * first reads the plugin options through ReadConfig. The commands that act on an existing topic
 * then answer a shell completion request, take the topic name from --name or the first argument,
 * check their own options and call one api function. Helpers that report a failure return an empty
 * optional, and the caller just returns on it. The commands that change a topic end with a success
 * line and ui.Ok.
 */
#include "plugin/commands/topics.h"

#include "plugin/api/topics_ops.h"

#include "hostsdk/terminal/colors.h"
#include "plugin/commands/command_table.h"
#include "plugin/commands/config_keys.h"
#include "plugin/commands/helpers.h"
#include "plugin/commands/help_hook.h"
#include "plugin/commands/helpers_completion.h"
#include "plugin/config/config.h"
#include "plugin/i18n/i18n.h"

namespace lumora::commands {
namespace {

using hostsdk::terminal::AdvisoryColor;
using hostsdk::terminal::EntityNameColor;
using hostsdk::terminal::FailureColor;
using hostsdk::terminal::SuccessColor;
using i18n::T;

// The options every topic command reads, or the failure already reported.
std::optional<Config> ReadConfig(const TopicCommand& cmd, const CommandLine& line) {
  // On failure the message is wrapped in CONFIG_PROBLEM and shown here, so callers only need to
  // return on an empty result.
  Expected<Config> config = ReadPluginConfig(line, cmd.pluginContext.PluginConfig(), true);
  if (!config) {
    cmd.ui.Failed(T("CONFIG_PROBLEM", {{"Error", config.error().message}}));
    return std::nullopt;
  }
  return std::move(config.value());
}

void ReportAPIFailure(const TopicCommand& cmd, const Error& error) {
  cmd.ui.Failed(T("API_REQUEST_FAILURE", {{"Error", error.message}}));
}

// `--name` wins over the first positional argument.
std::string TopicName(const Config& config, const CommandLine& line) {
  if (!config.Name.empty()) return config.Name;
  // With no --name and no arguments the result is empty, which RequireName reports as missing. For
  // `topic orders` the name is orders, and `--name a b` gives a.
  std::vector<std::string> args = line.Args();
  return args.empty() ? "" : args.front();
}

// Resolves the name, or reports that it is missing.
std::optional<std::string> RequireName(const TopicCommand& cmd, const Config& config, const CommandLine& line) {
  std::string name = TopicName(config, line);
  if (name.empty()) {
    cmd.ui.Failed(T("TOPIC_ARG_NAME_REQUIRED"));
    return std::nullopt;
  }
  return name;
}

// While the shell asks for candidates, offers topic names after the name
// option; returns true when this run was such a request.
bool CompleteTopicName(const TopicCommand& cmd, const CommandLine& line) {
  CompletionRequest request = AutocompleteWordAndFlag(line);
  if (!request.completing) return false;
  // Only the name option gets candidates. For any other flag nothing is printed, but true is still
  // returned so the command skips its action.
  if (FlagMatches(request.flag, OptionDef{.name_spec = "name, n"})) {
    AutocompleteTopicNames(cmd.apiClient, request.word, cmd.ui.Writer());
  }
  return true;
}

// The accepted configuration keys depend on whether the host's cloud name counts as public.
std::span<const std::string_view> TopicKeys(const TopicCommand& cmd) {
  if (IsPublicCloudName(cmd.pluginContext.CloudName())) return kPublicTopicConfigKeys;
  return kPrivateTopicConfigKeys;
}

std::string CLIName(const TopicCommand& cmd) { return CLINameForCloud(cmd.pluginContext.CloudName()); }

// Formats broker ids as a bracketed, space-separated list: {1, 2, 3} gives [1 2 3] and an empty
// list gives [].
std::string BrokerList(const std::vector<int64_t>& ids) {
  std::string text = "[";
  for (size_t i = 0; i < ids.size(); ++i) {
    if (i > 0) text += ' ';
    text += std::to_string(ids[i]);
  }
  return text + "]";
}

// Every configuration key must be known; topic-update also takes bare keys
// when they are to be reset.
std::optional<ConfigMap> ParseTopicConfigs(const TopicCommand& cmd, const std::string& command,
                                           const Config& config, bool allow_default) {
  // allow_default is passed through so that only topic-update may take keys without values. The
  // failure message wraps the parser's own message.
  Expected<ConfigMap> configs =
      parseAndValidateConfigs(command, config.Config, TopicKeys(cmd), allow_default, CLIName(cmd));
  if (!configs) {
    cmd.ui.Failed(T("PARSING_CONFIGS_FAILED", {{"Error", configs.error().message}}));
    return std::nullopt;
  }
  return std::move(configs.value());
}

// Echoes the raw partition-offset values in the same bracketed form for the parsing error message:
// {"0:5", "1;2"} gives [0:5 1;2].
std::string SplitJoinedList(const std::vector<std::string>& values) {
  std::string text = "[";
  for (size_t i = 0; i < values.size(); ++i) text += (i ? " " : "") + values[i];
  return text + "]";
}

}  // namespace

// The error is built once up front, so every malformed input, including no values at all, yields
// the same message naming all the values. Each value is split on ';' and every piece must be
// decimal PARTITION:OFFSET. For example, {"0:10;1:20", "0:5"} yields {0: 5, 1: 20}. A trailing ';'
// leaves an empty piece with no colon, so it fails.
Expected<std::map<int64_t, int64_t>> parsePartitionOffsets(const std::vector<std::string>& values) {
  const Error failure =
      MakeError(T("TOPIC-DELETE-RECORDS_PARSING_PARTITION_OFFSETS_FAILED_FORMAT",
                  {{"PartitionOffsets", SplitJoinedList(values)}}));
  std::map<int64_t, int64_t> offsets;
  if (values.empty()) return failure;
  for (const std::string& value : values) {
    size_t start = 0;
    while (true) {
      size_t end = value.find(';', start);
      // For the last piece end is npos, and substr with a length of npos takes the rest of the
      // value.
      std::string_view piece = std::string_view(value).substr(start, end == std::string::npos ? end : end - start);
      size_t colon = piece.find(':');
      // Exactly one colon is allowed: 0:1:2 and a bare 5 are both rejected.
      if (colon == std::string_view::npos || piece.find(':', colon + 1) != std::string_view::npos) return failure;
      Expected<int64_t> partition = ParseDecimal(piece.substr(0, colon));
      Expected<int64_t> offset = ParseDecimal(piece.substr(colon + 1));
      if (!partition || !offset) return failure;
      // A repeated partition keeps the last offset given for it.
      offsets[*partition] = *offset;
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  return offsets;
}

void Topics::Run(const CommandLine& line) {
  auto config = ReadConfig(*this, line);
  if (!config) return;
  if (!line.Args().empty()) {
    ui.Failed(T("INCORRECT_USAGE"));
    // If the help cannot be shown either, that error is reported as well.
    if (Status shown = ShowCommandHelp(ui, "topics")) ui.Failed(shown->message);
    return;
  }
  if (config->Json) {
    // JSON output fetches only the first page and prints its text unchanged, with no paging and no
    // ui.Ok.
    auto page = api::Topics(apiClient, true, config->Internal, config->Filter, 1);
    if (!page) return ReportAPIFailure(*this, page.error());
    ui.Print(page->text);
    return;
  }
  // Each page is shown as its own table, and the user is asked before every further page.
  int64_t page_number = 1;
  bool more = true;
  while (more) {
    auto page = api::Topics(apiClient, false, config->Internal, config->Filter, page_number);
    if (!page) return ReportAPIFailure(*this, page.error());
    const std::vector<std::string>& names = models::Items(page->topics);
    // Any page without names ends the listing with the no-topics message.
    if (names.empty()) {
      ui.Ok();
      ui.Print(T("NO_TOPICS"));
      return;
    }
    // Only the first page's table has the column header, so later pages read as a continuation.
    auto table = ui.Table({page_number == 1 ? T("TOPIC_NAME") : std::string()});
    for (const std::string& name : names) table->Add({name});
    table->Print();
    more = false;
    // page_number is advanced before the prompt, so after page 1 of 3 it asks about page 2 of 3.
    if (page_number < page->pages) {
      ++page_number;
      hostsdk::terminal::PromptOptions options;
      more = true;  // the default answer is yes
      Status asked = ui.Prompt(T("CMD_NEXT_PAGE_PROMPT", {{"CurrentPage", std::to_string(page_number)},
                                                          {"TotalPages", std::to_string(page->pages)}}),
                               options)
                         .Resolve(more);
      // A failed prompt is reported like an API failure and ends the run without ui.Ok.
      if (asked) return ReportAPIFailure(*this, *asked);
    }
    if (!more) ui.Ok();
  }
}

void Topic::Run(const CommandLine& line) {
  auto config = ReadConfig(*this, line);
  // Completion is answered after the options are read but before the name is required, so a
  // completion run with no name does not fail.
  if (!config || CompleteTopicName(*this, line)) return;
  auto name = RequireName(*this, *config, line);
  if (!name) return;
  auto answer = api::GetTopic(apiClient, *name, config->Json);
  if (!answer) return ReportAPIFailure(*this, answer.error());
  // JSON output prints the API text as received and skips the tables and ui.Ok.
  if (config->Json) return ui.Print(answer->text);
  const models::TopicDetail& topic = answer->topic;

  ui.Print(T("TOPIC_HEADER"), topic.Name);
  auto summary = ui.Table({T("TOPIC_NAME"), T("TOPIC_IS_INTERNAL"), T("TOPIC_PARTITION_COUNT"),
                           T("TOPIC_REPLICATION_FACTOR")});
  summary->Add({topic.Name, topic.IsInternal ? "true" : "false", std::to_string(topic.PartitionCount),
                std::to_string(topic.ReplicationFactor)});
  summary->Print();

  ui.Print(T("TOPIC_PARTITION_HEADER"), topic.Name);
  auto partitions = ui.Table({T("TOPIC_PARTITION_ID"), T("TOPIC_PARTITION_LEADER"), T("TOPIC_PARTITION_REPLICAS"),
                              T("TOPIC_PARTITION_ISR")});
  // The ISR colour threshold is the topic's min.insync.replicas. When that is missing, unparsable
  // or not positive, the threshold is 0 and the failure colour is never chosen.
  Expected<int64_t> min_isr = ParseDecimal(findConfig(topic.Configs, "min.insync.replicas"));
  const size_t threshold = min_isr && *min_isr > 0 ? static_cast<size_t>(*min_isr) : 0;
  for (const models::PartitionSummary& p : models::Items(topic.PartitionSummaries)) {
    // OperatorBased chooses which id and in-sync replica fields of the summary are shown.
    const int64_t id = config->OperatorBased ? p.Id : p.PartitionId;
    const std::vector<int64_t>& isr = models::Items(config->OperatorBased ? p.InSyncReplicasOp : p.InSyncReplicas);
    const std::vector<int64_t>& replicas = models::Items(p.Replicas);
    std::string isr_text = BrokerList(isr);
    // A full in-sync set gets the success colour, a set below the threshold the failure colour,
    // and anything else the advisory colour. With 3 replicas and min.insync.replicas 2, an ISR of
    // 3 is success, 1 is failure and 2 is advisory.
    if (isr.size() == replicas.size()) {
      isr_text = SuccessColor(isr_text);
    } else if (isr.size() < threshold) {
      isr_text = FailureColor(isr_text);
    } else {
      isr_text = AdvisoryColor(isr_text);
    }
    partitions->Add({std::to_string(id), std::to_string(p.Leader), BrokerList(replicas), isr_text});
  }
  partitions->Print();

  if (!models::Items(topic.Configs).empty()) {
    ui.Print(T("TOPIC_CFG_HEADER"), topic.Name);
    auto configs = ui.Table({T("TOPIC_CFG_NAME"), T("TOPIC_CFG_VALUE")});
    for (const models::ConfigDetail& c : models::Items(topic.Configs)) configs->Add({c.Name, c.Value});
    configs->Print();
  } else {
    ui.Print(T("TOPIC_CFG_NO_OVERRIDES"), topic.Name);
  }
  ui.Ok();
}

void TopicCreate::Run(const CommandLine& line) {
  auto config = ReadConfig(*this, line);
  if (!config) return;
  auto name = RequireName(*this, *config, line);
  if (!name) return;
  // The count is checked only when --partitions was given; otherwise the value read from the
  // options goes to the API unchecked.
  if (line.IsSet("partitions") && config->Partitions < 1) return ui.Failed(T("TOPIC_INVALID_PARTITIONS"));
  // Passing false makes topic-create reject keys given without a value.
  auto configs = ParseTopicConfigs(*this, "topic-create", *config, false);
  if (!configs) return;
  if (Status failed = api::CreateTopic(apiClient, *name, config->Partitions, config->ReplFactor, *configs)) {
    return ReportAPIFailure(*this, *failed);
  }
  ui.Print(T("TOPIC-CREATE_SUCCESS", {{"TopicName", EntityNameColor(*name)}}));
  ui.Ok();
}

void TopicUpdate::Run(const CommandLine& line) {
  auto config = ReadConfig(*this, line);
  if (!config || CompleteTopicName(*this, line)) return;
  auto name = RequireName(*this, *config, line);
  if (!name) return;
  // At least one --config entry is required, even with --default.
  if (config->Config.empty()) return ui.Failed(T("TOPIC-UPDATE_ARG_CONFIG_REQUIRED"));
  // --default both lets bare keys through the parser and tells the API to reset them.
  auto configs = ParseTopicConfigs(*this, "topic-update", *config, config->Default);
  if (!configs) return;
  if (Status failed = api::UpdateTopic(apiClient, *name, *configs, config->Default)) {
    return ReportAPIFailure(*this, *failed);
  }
  ui.Print(T("TOPIC-UPDATE_SUCCESS", {{"TopicName", EntityNameColor(*name)}}));
  ui.Ok();
}

void TopicPartitionSet::Run(const CommandLine& line) {
  auto config = ReadConfig(*this, line);
  if (!config || CompleteTopicName(*this, line)) return;
  auto name = RequireName(*this, *config, line);
  if (!name) return;
  // A count below 1 is reported as a missing partitions argument.
  if (config->Partitions < 1) return ui.Failed(T("TOPIC-PARTITION-SET_ARG_PARTITIONS_REQUIRED"));
  ReplicaAssignmentMap assignments;
  // Replica assignments are optional; without them an empty map is sent. A parse error is shown
  // without the parser's details.
  if (!config->ReplAssign.empty()) {
    auto parsed = parseReplicaAssignments(config->ReplAssign);
    if (!parsed) return ui.Failed(T("TOPIC-PARTITION-SET_REPLICAS_PARSE_ERROR"));
    assignments = std::move(parsed.value());
  }
  if (Status failed = api::SetTopicPartitions(apiClient, *name, config->Partitions, assignments)) {
    return ReportAPIFailure(*this, *failed);
  }
  ui.Print(T("TOPIC-PARTITION-SET_SUCCESS", {{"TopicName", EntityNameColor(*name)}}));
  ui.Ok();
}

void TopicDeleteRecords::Run(const CommandLine& line) {
  auto config = ReadConfig(*this, line);
  if (!config || CompleteTopicName(*this, line)) return;
  auto name = RequireName(*this, *config, line);
  if (!name) return;
  if (config->PartitionOffset.empty()) return ui.Failed(T("TOPIC-DELETE-RECORDS_ARG_PARTITION_OFFSETS_REQUIRED"));
  // The offsets are parsed before the confirmation, so a malformed list fails without a prompt.
  auto offsets = parsePartitionOffsets(config->PartitionOffset);
  if (!offsets) {
    return ui.Failed(T("TOPIC-DELETE-RECORDS_PARSING_PARTITION_OFFSETS_FAILED", {{"Error", offsets.error().message}}));
  }
  // --force skips the prompt. A prompt that fails or is declined cancels with a warning and makes
  // no API call.
  if (!config->Force) {
    auto confirmed = ui.Confirm(T("TOPIC-DELETE-RECORDS_CONFIRM"), *name);
    if (!confirmed || !*confirmed) return ui.Warn(T("TOPIC-DELETE-RECORDS_CANCELED"));
  }
  if (Status failed = api::DeleteRecordsTopic(apiClient, *name, *offsets)) return ReportAPIFailure(*this, *failed);
  ui.Print(T("TOPIC-DELETE-RECORDS_SUCCESS", {{"TopicName", EntityNameColor(*name)}}));
  ui.Ok();
}

void TopicDelete::Run(const CommandLine& line) {
  auto config = ReadConfig(*this, line);
  if (!config || CompleteTopicName(*this, line)) return;
  auto name = RequireName(*this, *config, line);
  if (!name) return;
  // Same confirmation rule as delete-records: only --force or a yes answer reaches the API.
  if (!config->Force) {
    auto confirmed = ui.Confirm(T("TOPIC-DELETE_CONFIRM"), *name);
    if (!confirmed || !*confirmed) return ui.Warn(T("TOPIC-DELETE_CANCELED"));
  }
  if (Status failed = api::DeleteTopic(apiClient, *name)) return ReportAPIFailure(*this, *failed);
  ui.Print(T("TOPIC-DELETE_SUCCESS"), *name);
  ui.Ok();
}

namespace {
// These namespace-scope objects are built during static initialisation, and each pairs a
// command-line name with a factory for its class. For example, topic-partitions-set maps to
// TopicPartitionSet.
const CommandRegistration kTopics("topics", MakeCommand<Topics>());
const CommandRegistration kTopic("topic", MakeCommand<Topic>());
const CommandRegistration kTopicCreate("topic-create", MakeCommand<TopicCreate>());
const CommandRegistration kTopicUpdate("topic-update", MakeCommand<TopicUpdate>());
const CommandRegistration kTopicPartitionSet("topic-partitions-set", MakeCommand<TopicPartitionSet>());
const CommandRegistration kTopicDeleteRecords("topic-delete-records", MakeCommand<TopicDeleteRecords>());
const CommandRegistration kTopicDelete("topic-delete", MakeCommand<TopicDelete>());
}  // namespace

}  // namespace lumora::commands
