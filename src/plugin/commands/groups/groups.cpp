#include "plugin/commands/groups/groups.h"

#include <map>
#include <utility>

#include "plugin/api/groups_ops.h"
#include "plugin/commands/utils/help.h"
#include "plugin/commands/utils/json_listing.h"
#include "plugin/commands/utils/prompts.h"
#include "util/rfc3339.h"
#include "util/strings.h"

namespace lumora::commands {
namespace {

using i18n::T;

// `--group` when given, else the first positional argument.
std::string GroupArgument(const CommandEnv& env) {
  if (!env.config.Group.empty()) return env.config.Group;
  const auto& args = env.line.Args();
  return args.empty() ? std::string() : args.front();
}

// A usage failure: the message, then the command's help.
Outcome FailWithHelp(CommandEnv& env, const std::string& message) {
  env.ui.Failed(message);
  ShowHelp(env);
  return Outcome::Failed;
}

// One row of the lag table; offsets stay text because an assigned
// partition without a committed offset shows them empty.
// Every member has an initializer: GCC 12 warns when a designated initializer omits one without.
struct ConsumerRow {
  std::string current_offset{};
  std::string end_offset{};
  std::string lag{};
  std::string client_id{};
  std::string consumer_id{};
  std::string host{};
};

// The end offset minus the current one, exact for any two offsets a server
// may send (their difference can pass the range of either).
std::string LagText(int64_t end, int64_t current) {
  const uint64_t end_bits = static_cast<uint64_t>(end);
  const uint64_t current_bits = static_cast<uint64_t>(current);
  if (end >= current) return std::to_string(end_bits - current_bits);
  // Appended: GCC 12 falsely warns (-Wrestrict, -Wstringop-overflow) on literal + temporary.
  return std::string("-").append(std::to_string(current_bits - end_bits));
}

// Keyed by topic, then partition as a number, so the table comes out in
// the same order on every run.
using ConsumerRows = std::map<std::pair<std::string, int64_t>, ConsumerRow>;

ConsumerRows BuildConsumerRows(const models::GroupDetail& group) {
  ConsumerRows rows;
  for (const models::Offset& offset : models::Items(group.Offsets)) {
    rows[{offset.Topic, offset.Partition}] =
        ConsumerRow{std::to_string(offset.CurrentOffset), std::to_string(offset.EndOffset),
                    LagText(offset.EndOffset, offset.CurrentOffset), "", "", ""};
  }
  for (const models::Member& member : models::Items(group.Members)) {
    for (const models::Assignment& assignment : models::Items(member.Assignments)) {
      const std::pair<std::string, int64_t> key{assignment.Topic, assignment.Partition};
      auto row = rows.find(key);
      if (row == rows.end()) {
        // Assigned but nothing committed yet: no offsets to show.
        row = rows.emplace(key, ConsumerRow{.end_offset = std::to_string(0)}).first;
      }
      row->second.client_id = member.ClientId;
      row->second.consumer_id = member.ConsumerId;
      row->second.host = member.Host;
    }
  }
  return rows;
}

// Whether the reset is carried out: a dry run never is, --execute always
// is, and otherwise the user decides (an unreadable answer keeps it a
// preview).
bool DecideExecute(CommandEnv& env, const std::string& group) {
  const Config& config = env.config;
  if (config.DryRun) return false;
  if (config.Execute) return true;
  Expected<bool> confirmed = env.ui.Confirm(T("GROUP_RESET_CONFIRM"), group);
  return confirmed && *confirmed;
}

}  // namespace

Outcome RunGroups(CommandEnv& env) {
  const Config& config = env.config;
  if (!env.line.Args().empty()) return FailWithHelp(env, T("INCORRECT_USAGE"));
  if (config.Json) {
    return PrintJsonListing(env, [&](int64_t page) { return api::Groups(env.client, true, config.Filter, page); });
  }
  return Paginate(
      env, [&](int64_t page) { return api::Groups(env.client, false, config.Filter, page); },
      [&](const api::Page<models::Groups>& page, int64_t page_number) {
        const std::vector<std::string>& ids = models::Items(page.value);
        if (ids.empty()) {
          env.ui.Ok();
          env.ui.Print(T("NO_GROUPS"));
          return false;
        }
        auto table = env.ui.Table({page_number == 1 ? T("GROUP_ID") : std::string()});
        for (const std::string& id : ids) table->Add({id});
        table->Print();
        return true;
      });
}

Outcome RunGroup(CommandEnv& env) {
  const std::string id = GroupArgument(env);
  if (id.empty()) return Fail(env, "GROUP_ARG_GROUP_REQUIRED");
  auto answer = api::GetGroup(env.client, id, env.config.Json);
  if (!answer) return ReportAPIFailure(env, answer.error());
  if (env.config.Json) {
    env.ui.Print(answer->text);
    return Outcome::Done;
  }
  const models::GroupDetail& group = answer->value;
  hostsdk::terminal::UI& ui = env.ui;

  ui.Print(T("GROUP_HEADER"), group.GroupId);
  auto summary = ui.Table({T("GROUP_HDR_GROUP_ID"), T("GROUP_HDR_STATE")});
  summary->Add({group.GroupId, group.State});
  summary->Print();

  ui.Print("");
  auto lag = ui.Table({T("GROUP_HDR_TOPIC"), T("GROUP_HDR_PARTITION"), T("GROUP_HDR_CURRENT_OFFSET"),
                       T("GROUP_HDR_END_OFFSET"), T("GROUP_HDR_LAG"), T("GROUP_HDR_CLIENT"), T("GROUP_HDR_CONSUMER"),
                       T("GROUP_HDR_HOST")});
  for (const auto& [key, row] : BuildConsumerRows(group)) {
    lag->Add({key.first, std::to_string(key.second), row.current_offset, row.end_offset, row.lag, row.client_id,
              row.consumer_id, row.host});
  }
  lag->Print();
  ui.Ok();
  return Outcome::Done;
}

Outcome RunGroupReset(CommandEnv& env) {
  const Config& config = env.config;
  const std::string id = GroupArgument(env);
  if (id.empty()) return FailWithHelp(env, T("GROUP_ARG_GROUP_REQUIRED"));
  if (config.Topic.empty() == !config.AllTopics) return FailWithHelp(env, T("GROUP_RESET_ARG_TOPICS_WARNING"));
  const std::string mode = Lower(config.Mode);
  if (mode.empty()) return FailWithHelp(env, T("GROUP_RESET_ARG_MODE_REQUIRED"));
  if (mode != "earliest" && mode != "latest" && mode != "datetime") {
    return FailWithHelp(env, hostsdk::terminal::Sprintf(T("GROUP_RESET_ARG_UNKNOWN_MODE"), config.Mode));
  }
  if (mode == "datetime") {
    if (config.Value.empty()) {
      return FailWithHelp(env, hostsdk::terminal::Sprintf(T("GROUP_RESET_ARG_VALUE_REQUIRED"), config.Mode));
    }
    if (!ReadRfc3339(config.Value, Rfc3339::kStrict)) {
      return FailWithHelp(env, T("GROUP_RESET_ARG_INVALID_DATETIME_VALUE"));
    }
  }
  const bool execute = DecideExecute(env, id);
  auto answer = api::UpdateGroupOffsets(env.client, id, config.AllTopics ? "" : config.Topic, mode, config.Value,
                                        execute, config.Json);
  if (!answer) return ReportAPIFailure(env, answer.error());
  if (config.Json) {
    env.ui.Print(answer->text);
    return Outcome::Done;
  }
  if (!execute) env.ui.Print(T("GROUP_RESET_PREVIEW_WARNING"));
  auto table = env.ui.Table({T("GROUP_RESET_HDR_TOPIC"), T("GROUP_RESET_HDR_PARTITION"), T("GROUP_RESET_HDR_NEW_OFFSET")});
  for (const models::GroupOffsetResult& result : models::Items(answer->value)) {
    table->Add({result.Topic, std::to_string(result.Partition), std::to_string(result.Offset)});
  }
  table->Print();
  env.ui.Ok();
  return Outcome::Done;
}

Outcome RunGroupDelete(CommandEnv& env) {
  const std::string id = GroupArgument(env);
  if (id.empty()) return FailWithHelp(env, T("GROUP_ARG_GROUP_REQUIRED"));
  if (!ConfirmOrForce(env, hostsdk::terminal::Sprintf(T("GROUP-DELETE_CONFIRM"), id), "GROUP-DELETE_CANCELED")) {
    return Outcome::Done;
  }
  if (Status failed = api::DeleteGroup(env.client, id)) return ReportAPIFailure(env, *failed);
  env.ui.Print(T("GROUP-DELETE_SUCCESS"), id);
  env.ui.Ok();
  return Outcome::Done;
}

}  // namespace lumora::commands
