// `iam-service-id-create` and `iam-add-release-to-team`: access for a
// release. Nothing is rolled back: what was made before a failure stays, so
// every argument is checked before the first request.

#include "plugin/api/iam/iam.h"
#include "plugin/commands/iam/iam.h"
#include "plugin/commands/utils/trace.h"
#include "plugin/config/options.h"
#include "plugin/lmlog/lmlog.h"
#include "util/strings.h"

namespace lumora::commands {
namespace {

using i18n::T;

// Exact, case-sensitive match against the four role words, done after the caller lowercases the
// role. So "Editor" passes as "editor", while "editor,viewer" or " editor" fails.
bool IsRoleWord(const std::string& role) {
  return role == "viewer" || role == "editor" || role == "operator" || role == "administrator";
}

// One kind of resource: all of them, or the listed names.
struct ResourceGrant {
  // The resource type sent with each policy of this kind.
  const char* type;
  // When set, one policy with an empty resource covers every resource of the type, and the listed
  // names are not used.
  bool all;
  std::string option;  // the --topic/--group/--txnid value as given
  // Filled from `option` before any request. It stays empty when `all` is set or the option was
  // not given, and then `Grant` creates nothing.
  std::vector<std::string> names;
  // Message ids. The first is printed when a list was given together with the all flag. The last
  // is printed once per listed name, with that name.
  const char* ignored_id;
  const char* all_created_id;
  const char* one_created_id;
};

// Builds the policy target from the scope's cluster, the configured namespace and release, and the
// service id. An empty `resource` means the whole type. On failure it logs and reports, then
// returns false so the caller stops; policies created earlier stay in place.
bool CreatePolicy(CommandEnv& env, const IAMScope& scope, const std::string& uuid, const std::string& type,
                  const std::string& resource, const std::string& role) {
  api::iam::ServicePolicyTarget target{scope.cluster, env.config.Namespace, env.config.HelmRelease, uuid,
                                       type, resource, role};
  auto created = api::iam::CreateIAMServicePolicy(env.client, scope.endpoint, target);
  if (!created) {
    lmlog::Errorf("Error %s", created.error().message);
    ReportAPIFailure(env, created.error());
    return false;
  }
  return true;
}

// With `all`, one whole-type policy is created, after a notice if names were also given. Otherwise
// one policy is created per name, in list order, stopping at the first failure. Example: --topic
// a,b creates the "a" policy and then the "b" policy.
bool Grant(CommandEnv& env, const IAMScope& scope, const std::string& uuid, const std::string& role,
           const ResourceGrant& grant) {
  if (grant.all) {
    if (!grant.option.empty()) env.ui.Print(T(grant.ignored_id));
    if (!CreatePolicy(env, scope, uuid, grant.type, "", role)) return false;
    env.ui.Print(T(grant.all_created_id));
    return true;
  }
  for (const std::string& name : grant.names) {
    if (!CreatePolicy(env, scope, uuid, grant.type, name, role)) return false;
    env.ui.Print(T(grant.one_created_id), name);
  }
  return true;
}

}  // namespace

// An unset option gives an empty list rather than one empty piece, so it grants nothing. Example:
// "a,b" gives {"a","b"}, while "a,,b" gives an error naming the option and the whole value.
Expected<std::vector<std::string>> SplitResourceList(const std::string& value, const std::string& option) {
  if (value.empty()) return std::vector<std::string>{};
  std::vector<std::string> pieces = Split(value, ',');
  for (const std::string& piece : pieces) {
    if (piece.empty()) return MakeError(T("IAM-SERVICE-ID-CREATE_EMPTY_RESOURCE", {{"Flag", option}, {"Value", value}}));
  }
  return pieces;
}

// Order of work: all checks first, then the service id bound to the release CRN, a cluster policy,
// topic, group and txnid policies, an optional schema policy, and last the API key. The key is
// printed once, next to the id's UUID.
Outcome RunIAMServiceIDCreate(CommandEnv& env) {
  const Config& config = env.config;
  if (config.OperatorBased) return Fail(env, "v10_0_COMMAND_NOT_SUPPORTED");
  ConfigureTrace(config, env.line,
                 {{opt::kNamespace, config.Namespace}, {opt::kHelmRelease, config.HelmRelease},
                  {opt::kDescription, config.Description}, {opt::kRole, config.Role}, {opt::kTopic, config.Topic},
                  {opt::kGroup, config.Group}, {opt::kTxnid, config.Txnid}, {opt::kTrace, config.Trace}});
  lmlog::SetModule("IAMServiceIDCreate");
  // `ReadIAMScope` has already reported why it failed.
  std::optional<IAMScope> scope = ReadIAMScope(env);
  if (!scope) return Outcome::Failed;
  if (config.Namespace.empty()) return Fail(env, "IAM-ADD-RELEASE-TO-TEAM_NO_NAMESPACE");
  if (config.HelmRelease.empty()) return Fail(env, "IAM-ADD-RELEASE-TO-TEAM_NO_HELM_RELEASE");
  std::optional<std::string> name = RequireName(env, {.missing_id = "SERVICE_ID_NAME_REQUIRED"});
  if (!name) return Outcome::Failed;
  // Lowercased so any letter case is accepted. The error below quotes the role as typed.
  const std::string role = Lower(config.Role);
  if (role.empty()) return Fail(env, "IAM-SERVICE-ID-CREATE_ARG_ROLE_REQUIRED");
  // Exactly one role word: a text holding several would grant no role.
  if (!IsRoleWord(role)) {
    return Failed(env, hostsdk::terminal::Sprintf(T("IAM-SERVICE-ID-CREATE_ARG_UNKNOWN_ROLE"), config.Role));
  }
  // Kept in topic, group, txnid order. `options` below and `grants[0..2]` further on rely on the
  // same positions.
  ResourceGrant grants[] = {
      {"topic", config.AllTopics, config.Topic, {}, "IAM-SERVICE-ID-CREATE_MULTI_TOPIC_ARGS_SUPPLIED",
       "IAM-SERVICE-ID-CREATE_POLICY-CREATED-ALL-TOPICS", "IAM-SERVICE-ID-CREATE_POLICY-CREATED-TOPIC"},
      {"group", config.AllGroups, config.Group, {}, "IAM-SERVICE-ID-CREATE_MULTI_GROUP_ARGS_SUPPLIED",
       "IAM-SERVICE-ID-CREATE_POLICY-CREATED-ALL-GROUPS", "IAM-SERVICE-ID-CREATE_POLICY-CREATED-GROUP"},
      {"txnid", config.AllTxnids, config.Txnid, {}, "IAM-SERVICE-ID-CREATE_MULTI_TXNID_ARGS_SUPPLIED",
       "IAM-SERVICE-ID-CREATE_POLICY-CREATED-ALL-TXNIDS", "IAM-SERVICE-ID-CREATE_POLICY-CREATED-TXNID"},
  };
  const char* options[] = {"--topic", "--group", "--txnid"};
  // Every list is split before the first request, so a bad --group value fails before the service
  // id exists.
  for (size_t i = 0; i < std::size(grants); ++i) {
    if (grants[i].all) continue;
    // An empty piece would be a policy without a resource: all of them.
    auto names = SplitResourceList(grants[i].option, options[i]);
    if (!names) return Failed(env, names.error().message);
    grants[i].names = std::move(names.value());
  }

  // The new id is bound to the release's CRN, which is how `iam-service-ids` finds it later.
  const std::string bound_to = ReleaseCRN(scope->cluster, config.Namespace, config.HelmRelease);
  auto created = api::DecodeAnswer<models::IAMServiceIDDetail>(
      api::iam::CreateIAMServiceID(env.client, scope->endpoint, *name, config.Description, bound_to));
  if (!created) {
    lmlog::Errorf("Error %s", created.error().message);
    return ReportAPIFailure(env, created.error());
  }
  // The UUID is the subject of every policy. The API key is instead tied to the id's CRN.
  const std::string uuid = created->Metadata.UUID;
  lmlog::Infof("Successfully created Service ID: %s", uuid);
  env.ui.Print(T("IAM-SERVICE-ID-CREATE_SERVICE-ID-CREATED"), created->Entity.Name);

  // The cluster policy is always created, whatever resource flags were given.
  if (!CreatePolicy(env, *scope, uuid, "cluster", "", role)) return Outcome::Failed;
  env.ui.Print(T("IAM-SERVICE-ID-CREATE_POLICY-CREATED-CLUSTER"));
  lmlog::Infof("cfg.AllTopics %t    cfg.Topic: %s", config.AllTopics, config.Topic);
  if (!Grant(env, *scope, uuid, role, grants[0])) return Outcome::Failed;
  lmlog::Infof("cfg.AllGroups %t    cfg.Group: %s", config.AllGroups, config.Group);
  if (!Grant(env, *scope, uuid, role, grants[1])) return Outcome::Failed;
  lmlog::Infof("cfg.AllTxnids %t    cfg.Txnid: %s", config.AllTxnids, config.Txnid);
  if (!Grant(env, *scope, uuid, role, grants[2])) return Outcome::Failed;
  lmlog::Infof("cfg.AllSchemas %t", config.AllSchemas);
  // Schemas have no name list: either all of them or none.
  if (config.AllSchemas) {
    if (!CreatePolicy(env, *scope, uuid, "schema", "", role)) return Outcome::Failed;
    env.ui.Print(T("IAM-SERVICE-ID-CREATE_POLICY-CREATED-ALL-SCHEMAS"));
  }

  // A failure here leaves the id and all its policies in place without a key.
  auto key = api::DecodeAnswer<models::IAMServiceAPIKeyDetail>(
      api::iam::CreateIAMServiceAPIKey(env.client, scope->endpoint, *name, config.Description, created->Metadata.CRN));
  if (!key) {
    lmlog::Errorf("Error %s", key.error().message);
    return ReportAPIFailure(env, key.error());
  }
  // This is the only place the key's value is shown.
  env.ui.Warn(T("IAM-SERVICE-ID-CREATE_API-KEY-CREATED-WARNING"));
  auto table = env.ui.Table({"", ""});
  table->Add({T("IAM-CREATE-SERVICE-ID_HDR_UUID"), uuid});
  table->Add({T("IAM-CREATE-SERVICE-API-KEY_HDR_API-KEY"), key->Entity.APIKey});
  table->Print();
  env.ui.Ok();
  return Outcome::Done;
}

// Unlike creation, this needs the stored access token. It resolves the team by name, then adds the
// namespace and the release to it.
Outcome RunIAMAddReleaseToTeam(CommandEnv& env) {
  const Config& config = env.config;
  if (config.OperatorBased) return Fail(env, "v10_0_COMMAND_NOT_SUPPORTED");
  ConfigureTrace(config, env.line,
                 {{opt::kNamespace, config.Namespace}, {opt::kHelmRelease, config.HelmRelease},
                  {opt::kTeam, config.Team}, {opt::kTrace, config.Trace}});
  lmlog::SetModule("IAMAddReleaseToTeam");
  std::optional<IAMScope> scope = ReadIAMScope(env);
  if (!scope) return Outcome::Failed;
  // `ReadIAMScope` treats the token as optional, so this command checks it itself.
  if (scope->access_token.empty()) return Fail(env, "IAM-ADD-RELEASE-TO-TEAM_NO_ACCESS_TOKEN");
  if (config.Namespace.empty()) return Fail(env, "IAM-ADD-RELEASE-TO-TEAM_NO_NAMESPACE");
  if (config.HelmRelease.empty()) return Fail(env, "IAM-ADD-RELEASE-TO-TEAM_NO_HELM_RELEASE");
  if (config.Team.empty()) return Fail(env, "IAM-ADD-RELEASE-TO-TEAM_ARG_TEAM_NAME_REQUIRED");

  auto teams = api::DecodeAnswer<models::List<models::IAMAddResourceToTeamGetTeamsResponseSpec>>(
      api::iam::GetAllTeams(env.client, scope->endpoint, scope->access_token));
  if (!teams) {
    lmlog::Errorf("Error %s", teams.error().message);
    env.ui.Print("Failure during getAllTeams");
    return ReportAPIFailure(env, teams.error());
  }
  std::string team_id;
  for (const auto& team : models::Items(*teams)) {
    if (team.Name == config.Team) team_id = team.TeamID;  // the last one of that name
  }
  // Also reached when the matching team carries an empty TeamID.
  if (team_id.empty()) return Fail(env, "IAM-ADD-RELEASE-TO-TEAM_TEAM_NOT_FOUND");

  // The namespace is added before the release. If the release fails, the namespace stays in the
  // team.
  const std::pair<std::string, const char*> resources[] = {
      {NamespaceCRN(scope->cluster, config.Namespace), "Failure during addNSResource"},
      {ReleaseCRN(scope->cluster, config.Namespace, config.HelmRelease), "Failure during addReleaseResource"},
  };
  for (const auto& [crn, failure_note] : resources) {
    auto added = api::iam::AddResourceToTeam(env.client, scope->endpoint, crn, team_id, scope->access_token);
    if (!added) {
      // The API error is reported before the note that names the failed step.
      ReportAPIFailure(env, added.error());
      env.ui.Print(failure_note);
      return Outcome::Failed;
    }
  }
  env.ui.Print(T("IAM-ADD-RELEASE-TO-TEAM_SUCCESS"));
  env.ui.Ok();
  return Outcome::Done;
}

}  // namespace lumora::commands
