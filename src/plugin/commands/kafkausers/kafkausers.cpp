/*
 * Runs the Kafka user commands list, show, create and delete, and provides the table and failure
 * helpers the ACL commands reuse. Each Run function records its options for tracing and names its
 * log module, then validates input and calls the kafkausers API. Under --json it prints the raw
 * answer and stops without an OK; otherwise it decodes the answer, prints tables and ends with OK.
 * Failures end in a FAILED block, and create picks its message by the service's error code.
 */
#include "plugin/commands/kafkausers/kafkausers.h"

#include "hostsdk/terminal/colors.h"
#include "plugin/api/kafkausers/kafkausers.h"
#include "plugin/commands/utils/prompts.h"
#include "plugin/commands/utils/trace.h"
#include "plugin/config/options.h"
#include "plugin/lmlog/lmlog.h"

namespace lumora::commands {
namespace kafkausers {

using hostsdk::terminal::TableContentHeaderColor;
using i18n::T;

// Prints the user row, a blank line, then either a no-ACLs notice or one row per ACL. The secret
// is pushed onto both headers and row so the two stay the same length.
void ShowUser(CommandEnv& env, const models::Kafkauser& user, bool with_secret) {
  std::vector<std::string> headers = {T("KAFKAUSER_NAME_HEADER"), T("KAFKAUSER_AUTHENTICATION_HEADER"),
                                      T("KAFKAUSER_AUTHORIZATION_HEADER"), T("KAFKAUSER_USERNAME_HEADER")};
  std::vector<std::string> row = {user.Name, user.Authentication, user.Authorization.Type, user.UserName};
  if (with_secret) {
    headers.push_back(T("KAFKAUSER_SECRET_HEADER"));
    row.push_back(user.Secret);
  }
  auto table = env.ui.Table(headers);
  table->Add(row);
  table->Print();
  env.ui.Print("");
  const std::vector<models::Acl>& acls = models::Items(user.Authorization.Acls);
  // Returning here means an empty ACL table is never printed.
  if (acls.empty()) return env.ui.Print(T("NO_ACLS"));
  auto acl_table = env.ui.Table({T("ACL_RESOURCE_TYPE"), T("ACL_RESOURCE_NAME"), T("ACL_PATTERN_TYPE"),
                                 T("ACL_HOST"), T("ACL_OPERATION")});
  for (const models::Acl& acl : acls) {
    // An ACL without a resource shows empty type, name and pattern columns.
    const models::Resource resource = acl.Resource.value_or(models::Resource{});
    acl_table->Add({resource.Type, TableContentHeaderColor(resource.Name), resource.PatternType, acl.Host,
                    acl.Operation});
  }
  acl_table->Print();
}

// True only for a failed answer whose error code equals code; a successful answer never matches.
bool HasCode(const Expected<api::ServiceAnswer>& answer, const char* code) {
  return !answer && answer.error().code == code;
}

// Logs the raw error, then shows the generic API-failure line with meaning beneath it. It always
// returns Failed so callers can return its result directly.
Outcome FailWith(CommandEnv& env, const Error& error, const std::string& meaning) {
  lmlog::Error(error.message);
  env.ui.Failed(T("API_REQUEST_FAILURE", {{"Error", error.message}}) + "\n" + meaning);
  return Outcome::Failed;
}

// Text form of flags for the trace table and the ACL trace.
std::string BoolText(bool value) { return value ? "true" : "false"; }

}  // namespace kafkausers

namespace {

using hostsdk::terminal::EntityNameColor;
using i18n::T;
using kafkausers::BoolText;
using kafkausers::FailWith;
using kafkausers::HasCode;
using kafkausers::ShowUser;

// `--name`, or else the one positional argument.
constexpr NameRule kUserName{.missing_id = "KAFKAUSER_MISSING_ARG_NAME", .only_argument = true};

// Used by list and show: reports the API failure, and on a 404 also prints the none-available
// notice.
Outcome ReportFailure(CommandEnv& env, const Expected<api::ServiceAnswer>& answer) {
  lmlog::Error(answer.error().message);
  ReportAPIFailure(env, answer.error());
  if (HasCode(answer, "404")) env.ui.Print(T("KAFKAUSERS_NONE_AVAILABLE"));
  return Outcome::Failed;
}

// Exact, case-sensitive match of the two accepted pattern types.
bool IsPatternType(const std::string& text) { return text == "literal" || text == "prefix"; }

// The checks of the creation form, in the order the user is told about
// them; the ignored-argument notices are printed on the way.
std::optional<models::KafkauserWithConfig> CreationRequest(CommandEnv& env) {
  const Config& c = env.config;
  // Holds the message id of the first failing check. The else-if chain stops there, so only one
  // error is ever reported.
  const char* failure = nullptr;
  if (c.KafkaUserName.empty()) failure = "KAFKAUSER_MISSING_ARG_NAME";
  else if (c.KafkaUserAuthenticationType.empty()) failure = "KAFKAUSER_MISSING_ARG_AUTHENTICATION";
  else if (c.KafkaUserAuthenticationType != "tls" && c.KafkaUserAuthenticationType != "scram-sha-512") {
    failure = "KAFKAUSER_INVALID_ARG_AUTHENTICATION";
  } else if (!c.KafkaUserConsumer && !c.KafkaUserProducer) {
    failure = "KAFKAUSER_MISSING_ARG_PRODUCE_OR_CONSUME_TYPE";
  } else if (c.KafkaUserTopicName.empty() && !c.AllTopics) {
    failure = "KAFKAUSER_MISSING_ARG_TOPIC_NAME";
  } else if (c.KafkaUserConsumer && c.KafkaUserConsumerGroupName.empty() && !c.AllGroups) {
    failure = "KAFKAUSER_MISSING_ARG_CONSUMER_GROUP";
  } else if (c.KafkaUserSchemaTopicCreate && c.KafkaUserConsumer && !c.KafkaUserProducer) {
    failure = "KAFKAUSER_INVALID_CONSUMER_CREATE_OPTION";
  } else if (!IsPatternType(c.KafkaUserTopicPattern)) {
    failure = "KAFKAUSER_INVALID_TOPIC_PATTERN_TYPE";
  } else if (!c.KafkaUserConsumerGroupName.empty() && !IsPatternType(c.KafkaUserConsumerGroupPattern)) {
    failure = "KAFKAUSER_INVALID_CONSUMER_GROUP_PATTERN_TYPE";
  } else if (!c.KafkaUserTxnIdName.empty() && !IsPatternType(c.KafkaUserTxnIdPattern)) {
    failure = "KAFKAUSER_INVALID_TXNID_PATTERN_TYPE";
  }
  if (failure != nullptr) {
    Fail(env, failure);
    return std::nullopt;
  }
  models::KafkauserWithConfig user;
  user.Name = c.KafkaUserName;
  user.CanConsume = c.KafkaUserConsumer;
  user.CanProduce = c.KafkaUserProducer;
  user.CanCreate = c.KafkaUserSchemaTopicCreate;
  user.Authentication = c.KafkaUserAuthenticationType;
  user.Topics = c.KafkaUserTopicName;
  user.TopicsPatternType = c.KafkaUserTopicPattern;
  user.ConsumerGroup = c.KafkaUserConsumerGroupName;
  // Without a group name the pattern becomes literal whatever the option holds; the transactional
  // id below works the same way.
  user.ConsumerGroupPatternType = c.KafkaUserConsumerGroupName.empty() ? "literal" : c.KafkaUserConsumerGroupPattern;
  user.TransactionalId = c.KafkaUserTxnIdName;
  user.TransactionalIdPatternType = c.KafkaUserTxnIdName.empty() ? "literal" : c.KafkaUserTxnIdPattern;
  // "--all-..." stands for every resource of its kind.
  const struct {
    bool all;
    const char* arg;
    const char* all_arg;
    // Pointers into user, so the loop below rewrites the request's fields in place.
    std::string* id;
    std::string* pattern;
  } wildcards[] = {
      {c.AllTopics, "--topic", "--all-topics", &user.Topics, &user.TopicsPatternType},
      {c.AllGroups, "--group", "--all-groups", &user.ConsumerGroup, &user.ConsumerGroupPatternType},
      {c.AllTxnids, "--txnid", "--all-txnids", &user.TransactionalId, &user.TransactionalIdPatternType},
  };
  // Each set --all flag replaces that resource's name with * and its pattern with literal. For
  // example, --topic orders --all-topics prints the notice and sends Topics "*".
  for (const auto& w : wildcards) {
    if (!w.all) continue;
    if (!w.id->empty()) env.ui.Print(T("KAFKAUSER_MULTI_ARGS_SUPPLIED", {{"KafkaUserArg", w.arg}, {"KafkaUserAllArg", w.all_arg}}));
    *w.id = '*';  // a character: GCC 12 falsely warns (-Wrestrict) on a one-letter literal
    *w.pattern = "literal";
  }
  return user;
}

}  // namespace

// Lists the users. An empty list prints a notice instead of a table, and OK follows either way.
Outcome RunKafkaUsers(CommandEnv& env) {
  const Config& c = env.config;
  ConfigureTrace(c, env.line, {{opt::kJson, BoolText(c.Json)}, {opt::kTrace, c.Trace}});
  lmlog::SetModule("kafkausers-list");
  lmlog::Infof("JSON output requested : %t", c.Json);
  const auto answer = api::kafkausers::List(env.client);
  if (!answer) return ReportFailure(env, answer);
  if (c.Json) {
    env.ui.Print(answer->json.value_or(""));
    return Outcome::Done;
  }
  const auto users = api::DecodeAnswer<models::List<models::KafkauserListItem>>(answer);
  if (!users) return ReportAPIFailure(env, users.error());
  // Items yields the decoded list's entries; each row shows name, authentication and authorization
  // only.
  const std::vector<models::KafkauserListItem>& items = models::Items(*users);
  if (items.empty()) {
    env.ui.Print(T("KAFKAUSERS_NONE_AVAILABLE"));
  } else {
    auto table = env.ui.Table(
        {T("KAFKAUSER_NAME_HEADER"), T("KAFKAUSER_AUTHENTICATION_HEADER"), T("KAFKAUSER_AUTHORIZATION_HEADER")});
    for (const models::KafkauserListItem& user : items) {
      table->Add({user.Name, user.Authentication, user.Authorization});
    }
    table->Print();
  }
  env.ui.Ok();
  return Outcome::Done;
}

// Shows one user together with its secret. RequireName with kUserName has already reported a
// missing name when it returns nothing.
Outcome RunKafkaUser(CommandEnv& env) {
  const Config& c = env.config;
  ConfigureTrace(c, env.line,
                 {{opt::kName, c.KafkaUserName}, {opt::kJson, BoolText(c.Json)}, {opt::kTrace, c.Trace}});
  lmlog::SetModule("kafkausers");
  const auto name = RequireName(env, kUserName);
  if (!name) return Outcome::Failed;
  lmlog::Infof("Kafkauser name to get : %s", *name);
  lmlog::Infof("JSON output requested : %t", c.Json);
  const auto answer = api::kafkausers::Get(env.client, *name);
  if (!answer) return ReportFailure(env, answer);
  if (c.Json) {
    env.ui.Print(answer->json.value_or(""));
    return Outcome::Done;
  }
  const auto user = api::DecodeAnswer<models::Kafkauser>(answer);
  if (!user) return ReportAPIFailure(env, user.error());
  ShowUser(env, *user, true);
  env.ui.Ok();
  return Outcome::Done;
}

// Creates a user from the validated form and shows the result with its secret.
Outcome RunKafkaUserCreate(CommandEnv& env) {
  const Config& c = env.config;
  ConfigureTrace(c, env.line,
                 {{opt::kName, c.KafkaUserName},
                  {opt::kAuthType, c.KafkaUserAuthenticationType},
                  {opt::kTopic, c.KafkaUserTopicName},
                  {opt::kTopicPattern, c.KafkaUserTopicPattern},
                  {opt::kGroup, c.KafkaUserConsumerGroupName},
                  {opt::kGroupPattern, c.KafkaUserConsumerGroupPattern},
                  {opt::kTxnid, c.KafkaUserTxnIdName},
                  {opt::kTxnidPattern, c.KafkaUserTxnIdPattern},
                  {opt::kConsumer, BoolText(c.KafkaUserConsumer)},
                  {opt::kProducer, BoolText(c.KafkaUserProducer)},
                  {opt::kSchemaTopicCreate, BoolText(c.KafkaUserSchemaTopicCreate)},
                  {opt::kJson, BoolText(c.Json)},
                  {opt::kTrace, c.Trace}});
  lmlog::SetModule("kafka-user-create");
  // Validation runs before any call, so an invalid form sends nothing to the service.
  const auto request = CreationRequest(env);
  if (!request) return Outcome::Failed;
  const auto answer = api::kafkausers::CreateWithConfig(env.client, *request);
  if (!answer) {
    // One failure, told by what the service's code means; nothing else
    // follows it.
    std::string meaning;
    // 409 gives already-exists with name and auth type, and 401 gives unauthenticated. Any other
    // code gives create-fail, with a not-found line above it on 404.
    if (HasCode(answer, "409")) {
      meaning = T("KAFKAUSER_ALREADY_EXISTS", {{"Kafkauser", request->Name}, {"AuthType", request->Authentication}});
    } else if (HasCode(answer, "401")) {
      meaning = T("UNAUTHENTICATED");
    } else {
      if (HasCode(answer, "404")) meaning = T("KAFKAUSER_NOT_FOUND", {{"Name", request->Name}}) + "\n";
      meaning += T("KAFKAUSER_CREATE_FAIL", {{"Name", request->Name}});
    }
    return FailWith(env, answer.error(), meaning);
  }
  if (c.Json) {
    env.ui.Print(answer->json.value_or(""));
    return Outcome::Done;
  }
  const auto user = api::DecodeAnswer<models::Kafkauser>(answer);
  if (!user) return ReportAPIFailure(env, user.error());
  ShowUser(env, *user, true);
  env.ui.Print("");
  env.ui.Print(T("KAFKAUSER_CREATE_OK", {{"Name", EntityNameColor(request->Name)}}));
  env.ui.Ok();
  return Outcome::Done;
}

Outcome RunKafkaUserDelete(CommandEnv& env) {
  const Config& c = env.config;
  ConfigureTrace(c, env.line,
                 {{opt::kName, c.KafkaUserName}, {opt::kForce, BoolText(c.Force)}, {opt::kTrace, c.Trace}});
  lmlog::SetModule("kafka-user-delete");
  const auto name = RequireName(env, kUserName);
  if (!name) return Outcome::Failed;
  lmlog::Infof("Kafkauser name to remove : %s", *name);
  // A declined confirmation ends as Done without calling the service.
  if (!ConfirmOrForce(env, T("KAFKAUSER_DELETE_CONFIRM", {{"Name", *name}}), "KAFKAUSER_DELETE_CANCELED")) {
    return Outcome::Done;
  }
  const auto deleted = api::kafkausers::Delete(env.client, *name);
  // Delete failures get no code-specific message, unlike create.
  if (!deleted) {
    lmlog::Error(deleted.error().message);
    return ReportAPIFailure(env, deleted.error());
  }
  env.ui.Print(T("KAFKAUSER_DELETE_COMPLETE", {{"Name", *name}}));
  env.ui.Ok();
  return Outcome::Done;
}

}  // namespace lumora::commands
