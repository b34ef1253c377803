// Adding and removing one ACL of a KafkaUser: the user's whole ACL list is
// read, edited here and written back in one modification.
#include <algorithm>
#include <array>
#include <span>
#include <string_view>

#include "hostsdk/terminal/colors.h"
#include "plugin/api/kafkausers/kafkausers.h"
#include "plugin/commands/kafkausers/kafkausers.h"
#include "plugin/commands/utils/trace.h"
#include "plugin/config/options.h"
#include "plugin/lmlog/lmlog.h"
#include "plugin/models/acls.h"
#include "util/strings.h"

namespace lumora::commands {
namespace {

using hostsdk::terminal::EntityNameColor;
using i18n::T;
using kafkausers::BoolText;
using kafkausers::FailWith;
using kafkausers::HasCode;

// The operations each resource kind accepts. ParseRequest matches --operation against these while
// ignoring case, then stores the spelling from this table, so "read" on a topic is sent as "Read".
constexpr std::array<std::string_view, 8> kTopicOperations = {
    "Alter", "AlterConfigs", "Create", "Delete", "Describe", "DescribeConfigs", "Read", "Write"};
// A group accepts only three of the topic operations, so --group g1 --operation write is rejected
// with the group's list.
constexpr std::array<std::string_view, 3> kGroupOperations = {"Delete", "Describe", "Read"};
constexpr std::array<std::string_view, 2> kTxnidOperations = {"Describe", "Write"};

// The request parsed from the command line.
using models::KafkaACLInfo;

// Records the ACL options for tracing, then tags later log lines with module; add and remove pass
// different names.
void TraceOptions(CommandEnv& env, const char* module) {
  const Config& c = env.config;
  ConfigureTrace(c, env.line,
                 {{opt::kName, c.KafkaUserName},
                  {opt::kTopic, c.KafkaUserTopicName},
                  {opt::kGroup, c.KafkaUserConsumerGroupName},
                  {opt::kTxnid, c.KafkaUserTxnIdName},
                  {opt::kHosts, c.KafkaUserAclsHosts},
                  {opt::kOperation, c.KafkaUserAclsOperation},
                  {opt::kPattern, c.KafkaUserAclsResourcePatternType},
                  {opt::kJson, BoolText(c.Json)},
                  {opt::kTrace, c.Trace}});
  lmlog::SetModule(module);
}

// Turns the config into one ACL request, or reports the first problem and yields nothing. The
// checks run in this order: name, resource count, operation, then pattern type.
std::optional<KafkaACLInfo> ParseRequest(CommandEnv& env) {
  const Config& c = env.config;
  if (c.KafkaUserName.empty()) {
    Fail(env, "KAFKAUSER_ACLS_MISSING_ARG_NAME");
    return std::nullopt;
  }
  KafkaACLInfo info;
  info.Principal = c.KafkaUserName;
  // Set to the chosen resource's operations table, and stays empty until a resource option is
  // seen.
  std::span<const std::string_view> operations;
  int count = 0;
  // Each given resource raises count and overwrites the type, name and operations. With two
  // resources the later one wins here, but the count check below rejects the request anyway.
  if (!c.KafkaUserTopicName.empty()) {
    ++count;
    info.ResourceType = "topic";
    info.ResourceName = c.KafkaUserTopicName;
    operations = kTopicOperations;
  }
  if (!c.KafkaUserConsumerGroupName.empty()) {
    ++count;
    info.ResourceType = "group";
    info.ResourceName = c.KafkaUserConsumerGroupName;
    operations = kGroupOperations;
  }
  if (!c.KafkaUserTxnIdName.empty()) {
    ++count;
    info.ResourceType = "transactionalId";
    info.ResourceName = c.KafkaUserTxnIdName;
    operations = kTxnidOperations;
  }
  lmlog::Infof("Resource count is %d", count);
  // A count of 0 gives the no-resource error, and 2 or 3 gives the too-many error.
  if (count != 1) {
    Fail(env, count > 1 ? "KAFKAUSER_ACL_TOO_MANY_RESOURCE_ERROR" : "KAFKAUSER_ACL_NO_RESOURCE_ERROR");
    return std::nullopt;
  }
  // The failure message lists the valid operations of the chosen resource, not of all resources.
  auto match = std::find_if(operations.begin(), operations.end(), [&](std::string_view op) {
    return EqualFold(op, c.KafkaUserAclsOperation);
  });
  if (match == operations.end()) {
    lmlog::Infof("Invalid operation '%s'", c.KafkaUserAclsOperation);
    Fail(env, "KAFKAUSER_ACLS_INVALID_ARG_OPERATION", {{"ValidOperations", BracketList(operations)}});
    return std::nullopt;
  }
  info.Operation = std::string(*match);
  const std::string& pattern = c.KafkaUserAclsResourcePatternType;
  // Only these two exact lowercase values pass, so "Literal" or an empty pattern is rejected.
  if (pattern != "literal" && pattern != "prefix") {
    lmlog::Infof("Invalid resource type pattern '%s'", pattern);
    Fail(env, "KAFKAUSER_ACLS_INVALID_ARG_RESOURCE_TYPE_PATTERN");
    return std::nullopt;
  }
  info.ResourcePatternType = pattern;
  // Hosts are not checked. The value goes into the ACL as given and takes part in Matches exactly.
  info.Hosts = c.KafkaUserAclsHosts;
  return info;
}

// The user as it stands; nothing when it could not be read or does not
// exist (reported).
std::optional<models::Kafkauser> CurrentUser(CommandEnv& env, const KafkaACLInfo& info) {
  // A 404 means the principal has no KafkaUser, which gets its own message instead of the generic
  // API failure.
  const auto answer = api::kafkausers::Get(env.client, info.Principal);
  if (HasCode(answer, "404")) {
    lmlog::Infof("Kafkauser %s does not exist for ACLS update", info.Principal);
    Fail(env, "KAFKAUSER_USER_DOES_NOT_EXIST", {{"Kafkauser", info.Principal}});
    return std::nullopt;
  }
  // Any other failed call, or an answer that does not decode, is reported with the service's error
  // plus the checking-for-user text.
  auto user = api::DecodeAnswer<models::Kafkauser>(answer);
  if (!user) {
    // Trailing newlines are stripped from the translated text so the FAILED block does not end in
    // blank lines.
    std::string meaning =
        T("KAFKAUSER_ERROR_CHECKING_FOR_EXISTING_USER", {{"Kafkauser", info.Principal}, {"Error", user.error().message}});
    while (!meaning.empty() && meaning.back() == '\n') meaning.pop_back();
    FailWith(env, user.error(), meaning);
    return std::nullopt;
  }
  return std::move(user.value());
}

// Two ACLs are equal when resource type, name, pattern type, host and operation all match as exact
// strings. An ACL without a resource compares as a default Resource.
bool Matches(const models::Acl& acl, const KafkaACLInfo& info) {
  const models::Resource resource = acl.Resource.value_or(models::Resource{});
  lmlog::Infof("Checking resource %s of type %s with pattern type %s and host %s for operation %s", resource.Name,
               resource.Type, resource.PatternType, acl.Host, acl.Operation);
  return resource.Type == info.ResourceType && resource.Name == info.ResourceName &&
         resource.PatternType == info.ResourcePatternType && acl.Host == info.Hosts &&
         acl.Operation == info.Operation;
}

// Writes the edited list and shows the outcome. ACL commands do not hand
// out credentials: the secret is left out of the table and of --json.
Outcome WriteACLs(CommandEnv& env, const KafkaACLInfo& info, const models::Kafkauser& user,
                  const std::vector<models::Acl>& acls, const char* fail_id, const char* ok_id) {
  // Sends the whole edited list with the user's current authentication and authorization type
  // "simple". fail_id and ok_id choose the add or remove wording.
  const auto answer = api::kafkausers::ModifyUser(env.client, info.Principal, user.Authentication, "simple", acls);
  if (!answer) {
    // On a 404 a not-found line is placed above the add or remove failure text.
    std::string meaning = HasCode(answer, "404") ? T("KAFKAUSER_NOT_FOUND", {{"Name", info.Principal}}) + "\n" : "";
    return FailWith(env, answer.error(), meaning + T(fail_id, {{"Name", info.Principal}}));
  }
  if (env.config.Json) {
    // Parsed without exceptions. Invalid JSON becomes a discarded value and is printed as
    // received, while a JSON object loses only its "secret" key and keeps the other keys in order.
    auto body = nlohmann::ordered_json::parse(answer->json.value_or(""), nullptr, false);
    if (body.is_object()) body.erase("secret");
    env.ui.Print(body.is_discarded() ? answer->json.value_or("") : body.dump());
    return Outcome::Done;
  }
  // The table path calls ShowUser with with_secret false.
  const auto updated = api::DecodeAnswer<models::Kafkauser>(answer);
  if (!updated) return ReportAPIFailure(env, updated.error());
  kafkausers::ShowUser(env, *updated, false);
  env.ui.Print("");
  env.ui.Print(T(ok_id, {{"Name", EntityNameColor(info.Principal)}}));
  env.ui.Ok();
  return Outcome::Done;
}

}  // namespace

// Adds the ACL only when no existing entry matches it, so this command never creates a duplicate.
Outcome RunKafkaUserACLAdd(CommandEnv& env) {
  TraceOptions(env, "kafkauser-acls-add");
  const auto info = ParseRequest(env);
  if (!info) return Outcome::Failed;
  const auto user = CurrentUser(env, *info);
  if (!user) return Outcome::Failed;
  // Copied into a local vector, which is edited and then sent whole by WriteACLs.
  std::vector<models::Acl> acls = models::Items(user->Authorization.Acls);
  for (const models::Acl& acl : acls) {
    if (!Matches(acl, *info)) continue;
    lmlog::Infof("Matching ACL for resource %s already exists", info->ResourceName);
    return Fail(env, "KAFKAUSER_ACLS_ALREADY_EXISTS");
  }
  // The new entry goes to the end of the list; its resource fields are given in the order name,
  // pattern type, type.
  acls.push_back({.Host = info->Hosts,
                  .Operation = info->Operation,
                  .Resource = models::Resource{info->ResourceName, info->ResourcePatternType, info->ResourceType}});
  return WriteACLs(env, *info, *user, acls, "KAFKAUSER_ACL_ADD_FAIL", "KAFKAUSER_ACL_ADD_OK");
}

// Removes one matching ACL, and fails before any modify call when none matches.
Outcome RunKafkaUserACLRemove(CommandEnv& env) {
  TraceOptions(env, "kafkauser-acls-delete");
  const auto info = ParseRequest(env);
  if (!info) return Outcome::Failed;
  const auto user = CurrentUser(env, *info);
  if (!user) return Outcome::Failed;
  std::vector<models::Acl> acls = models::Items(user->Authorization.Acls);
  // Of several equal entries the last one goes.
  auto last = acls.end();
  // The scan does not stop at the first match: with matches at positions 1 and 3, last ends at 3,
  // which is erased, and 1 is kept.
  for (auto it = acls.begin(); it != acls.end(); ++it) {
    if (Matches(*it, *info)) last = it;
  }
  if (last == acls.end()) {
    lmlog::Infof("Matching ACL for resource %s was not found", info->ResourceName);
    return Fail(env, "KAFKAUSER_ACLS_DOES_NOT_EXISTS");
  }
  acls.erase(last);
  return WriteACLs(env, *info, *user, acls, "KAFKAUSER_ACL_REMOVE_FAIL", "KAFKAUSER_ACL_REMOVE_OK");
}

}  // namespace lumora::commands
