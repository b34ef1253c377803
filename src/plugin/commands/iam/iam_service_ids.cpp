// `iam-service-ids` and `iam-service-id`: what is bound to the release.
#include <cstdio>

#include "hostsdk/terminal/format.h"
#include "plugin/api/iam/iam.h"
#include "plugin/commands/utils/arguments.h"
#include "plugin/commands/iam/iam.h"
#include "plugin/config/orvis_config.h"

namespace lumora::commands {
namespace {

using i18n::T;
namespace terminal = hostsdk::terminal;

// Sent as the page limit and compared with each answer's count. Exactly 20 items counts as full
// and leads to another page. Example: 40 ids take three requests, the last answering empty.
constexpr int64_t kPageSize = 20;
// A search by name reads on without asking while pages are full; 10000 ids
// are far more than a team holds, and a service that fills every page ends
// there instead of being asked for ever.
constexpr int64_t kMaxSearchPages = 500;

// A text value of the platform configuration; an error when it is there
// but not a text.
Expected<std::string> OrvisText(const char* key) {
  // An absent key and a JSON null both read as an empty text, which callers treat as unset. A
  // number or object gives an error naming the key.
  std::optional<nlohmann::json> value = GetOrvisConfigValue(key);
  if (!value || value->is_null()) return std::string();
  if (!value->is_string()) return MakeError(std::string("\"") + key + "\" is not a text");
  return value->get<std::string>();
}

bool IsURL(const std::string& text) {
  const size_t scheme = text.find("://");
  return scheme != std::string::npos && scheme > 0 && scheme + 3 < text.size();
}

// The release's CRN for the listing commands, or nothing after reporting why.
std::optional<std::string> ReleaseOf(CommandEnv& env, const IAMScope& scope) {
  // Reuses the team command's message ids for a missing namespace or release.
  if (env.config.Namespace.empty()) {
    Fail(env, "IAM-ADD-RELEASE-TO-TEAM_NO_NAMESPACE");
    return std::nullopt;
  }
  if (env.config.HelmRelease.empty()) {
    Fail(env, "IAM-ADD-RELEASE-TO-TEAM_NO_HELM_RELEASE");
    return std::nullopt;
  }
  return ReleaseCRN(scope.cluster, env.config.Namespace, env.config.HelmRelease);
}

// The default answer goes on, as the question only comes after a full page.
Expected<bool> AskForMore(CommandEnv& env) {
  // When interactive, an unanswerable prompt is passed back as the error and ends the listing.
  bool more = true;
  if (!env.ui.Interactive()) return more;  // a pipe or script gets every page
  if (Status failed = env.ui.Prompt(T("IAM-SERVICE-IDS_NEXT_PAGE_PROMPT"), {}).Resolve(more)) return *failed;
  return more;
}

// Lists pages of 20 while they are full and the user wants more; `show`
// prints one page. False after a failure was reported.
template <class Fetch, class Show>
bool ListPages(CommandEnv& env, Fetch fetch, Show show) {
  // No page cap, unlike the name search. The loop ends only on a short page, a declined prompt, or
  // a failed request or prompt.
  for (int64_t page = 1;; ++page) {
    auto answer = fetch(page);
    if (!answer) {
      ReportAPIFailure(env, answer.error());
      return false;
    }
    const auto& items = models::Items(answer->Items);
    // Called even for an empty page, so the callers can print their "none" line on page 1.
    show(items, page);
    if (static_cast<int64_t>(items.size()) != kPageSize) return true;
    Expected<bool> more = AskForMore(env);
    if (!more) {
      ReportAPIFailure(env, more.error());
      return false;
    }
    if (!*more) return true;
  }
}

// Later pages get as many blank headers as the first page has, so continued tables keep their
// column count without repeating titles. Example: three titles become three empty strings.
std::vector<std::string> Headers(int64_t page, std::vector<std::string> first_page) {
  if (page == 1) return first_page;
  return std::vector<std::string>(first_page.size());
}

}  // namespace

// Example: cluster "c1", namespace "ns", release "r" gives
// "crn:v1:orvis:private:lumora:c1:n/ns:r/r::".
std::string ReleaseCRN(const std::string& cluster, const std::string& name_space, const std::string& release) {
  return "crn:v1:orvis:private:lumora:" + cluster + ":n/" + name_space + ":r/" + release + "::";
}

std::string NamespaceCRN(const std::string& cluster, const std::string& name_space) {
  return "crn:v1:orvis:private:k8:" + cluster + ":n/" + name_space + ":::";
}

// Reads the endpoint, then the cluster, then the token, reporting the first problem itself. The
// token is left empty when missing or not a text; only the commands that need it check it.
std::optional<IAMScope> ReadIAMScope(CommandEnv& env) {
  IAMScope scope;
  Expected<std::string> endpoint = OrvisText("APIEndpoint");
  if (!endpoint) {
    Fail(env, "IAM-ADD-RELEASE-TO-TEAM_ORVIS_CONFIG_PROBLEM", {{"Error", endpoint.error().message}});
    return std::nullopt;
  }
  if (endpoint->empty()) {
    Fail(env, "IAM-ADD-RELEASE-TO-TEAM_NO_ORVIS_ENDPOINT", {{"CLI", env.CLIName()}});
    return std::nullopt;
  }
  // Example: "api.host" has no scheme and is rejected, quoting the value.
  if (!IsURL(*endpoint)) {
    Fail(env, "IAM-ADD-RELEASE-TO-TEAM_ORVIS_CONFIG_PROBLEM",
         {{"Error", "\"APIEndpoint\" is not a URL: " + *endpoint}});
    return std::nullopt;
  }
  scope.endpoint = *endpoint;
  Expected<std::string> cluster = OrvisText("cluster-name");
  if (!cluster) {
    Fail(env, "IAM-ADD-RELEASE-TO-TEAM_ORVIS_CONFIG_PROBLEM", {{"Error", cluster.error().message}});
    return std::nullopt;
  }
  // An empty name would make every CRN name no cluster at all.
  if (cluster->empty()) {
    Fail(env, "IAM-ADD-RELEASE-TO-TEAM_NO_CLUSTER_NAME");
    return std::nullopt;
  }
  scope.cluster = *cluster;
  // A wrong token type is not reported here; the token simply stays empty.
  Expected<std::string> token = OrvisText("access-token");
  if (token) scope.access_token = *token;
  return scope;
}

Expected<std::vector<models::IAMServiceIDDetail>> IAMServiceIDsFindByName(const api::APIClient& client,
                                                                         const std::string& base,
                                                                         const std::string& name,
                                                                         const std::string& crn) {
  std::vector<models::IAMServiceIDDetail> found;
  // Filters each page client-side by exact, case-sensitive name and keeps matches from every page
  // in answer order.
  for (int64_t page = 1;; ++page) {
    auto answer = api::iam::GetIAMServiceIDs(client, base, crn, page, kPageSize);
    if (!answer) return answer.error();
    const auto& items = models::Items(answer->Items);
    for (const auto& id : items) {
      if (id.Entity.Name == name) found.push_back(id);
    }
    // A short page, including an empty one, is the last page.
    if (static_cast<int64_t>(items.size()) != kPageSize) return found;
    // Checked after page 500's matches are taken. A full 500th page discards everything found and
    // returns an error.
    if (page == kMaxSearchPages) {
      return MakeError("the search for service ID " + name + " stopped after " + std::to_string(kMaxSearchPages) +
                       " full pages");
    }
  }
}

// Lists the ids numbered from 1 in the given order and asks for a number, which maps back to that
// entry's UUID.
std::optional<std::string> IAMChooseServiceID(const std::vector<models::IAMServiceIDDetail>& ids,
                                              terminal::UI& ui) {
  ui.Print("");
  ui.Print(T("IAM-SERVICE-ID_MULTIPLE_FOUND"));
  auto table = ui.Table({T("IAM-SERVICE-ID_HDR_INDEX"), T("IAM-SERVICE-ID_HDR_ID"), T("IAM-SERVICE-ID_HDR_NAME"),
                         T("IAM-SERVICE-ID_HDR_DESCRIPTION")});
  for (size_t i = 0; i < ids.size(); ++i) {
    table->Add({std::to_string(i + 1), ids[i].Metadata.UUID, ids[i].Entity.Name, ids[i].Entity.Description});
  }
  table->Print();
  ui.Print("");
  const std::string upper = std::to_string(ids.size());
  terminal::PromptOptions options;
  options.Required = true;
  // Rejects text that is not a number, 0, and anything above the count, giving the "try again"
  // message that quotes the upper bound. It captures `ids` and `upper` by reference, so it is only
  // used inside this call.
  options.ValidateFunc = [&](const std::string& answer) -> Status {
    Expected<int64_t> index = ParseDecimal(answer);
    if (index && *index >= 1 && *index <= static_cast<int64_t>(ids.size())) return std::nullopt;
    return MakeError(T("IAM-SERVICE-ID_CHOICE_TRY_AGAIN", {{"Upper", upper}}));
  };
  std::string answer;
  // A prompt failure picks nothing.
  if (ui.Prompt(T("IAM-SERVICE-ID_CHOICE_PROMPT", {{"Upper", upper}}), options).Resolve(answer)) return std::nullopt;
  Expected<int64_t> index = ParseDecimal(answer);
  // The answer comes back as text, so it is parsed and range-checked again before being used as an
  // index.
  if (!index || *index < 1 || *index > static_cast<int64_t>(ids.size())) return std::nullopt;
  ui.Print("");
  // The 1-based answer becomes a 0-based index: "2" picks `ids[1]`.
  return ids[static_cast<size_t>(*index - 1)].Metadata.UUID;
}

Outcome RunIAMServiceIDs(CommandEnv& env) {
  if (env.config.OperatorBased) return Fail(env, "v10_0_COMMAND_NOT_SUPPORTED");
  std::optional<IAMScope> scope = ReadIAMScope(env);
  if (!scope) return Outcome::Failed;
  std::optional<std::string> crn = ReleaseOf(env, *scope);
  if (!crn) return Outcome::Failed;
  const bool listed = ListPages(
      env, [&](int64_t page) { return api::iam::GetIAMServiceIDs(env.client, scope->endpoint, *crn, page, kPageSize); },
      [&](const std::vector<models::IAMServiceIDDetail>& items, int64_t page) {
        if (items.empty()) {
          if (page == 1) env.ui.Print(T("IAM-SERVICE-IDS_NONE_HEADER"), *crn);
          return;
        }
        if (page == 1) env.ui.Print(T("IAM-SERVICE-IDS_HEADER"), *crn);
        auto table = env.ui.Table(Headers(
            page, {T("IAM-SERVICE-ID_HDR_ID"), T("IAM-SERVICE-ID_HDR_NAME"), T("IAM-SERVICE-ID_HDR_DESCRIPTION")}));
        // The listing shows each id's IAMID, while `iam-service-id` shows the UUID.
        for (const auto& id : items) table->Add({id.Metadata.IAMID, id.Entity.Name, id.Entity.Description});
        table->Print();
      });
  if (!listed) return Outcome::Failed;
  env.ui.Ok();
  return Outcome::Done;
}

// Order of work: find by name, choose one if there are several, fetch its details, list its
// policies, then page through its API keys.
Outcome RunIAMServiceID(CommandEnv& env) {
  if (env.config.OperatorBased) return Fail(env, "v10_0_COMMAND_NOT_SUPPORTED");
  std::optional<IAMScope> scope = ReadIAMScope(env);
  if (!scope) return Outcome::Failed;
  std::optional<std::string> crn = ReleaseOf(env, *scope);
  if (!crn) return Outcome::Failed;
  std::optional<std::string> name = RequireName(env, {.missing_id = "SERVICE_ID_NAME_REQUIRED"});
  if (!name) return Outcome::Failed;
  auto found = IAMServiceIDsFindByName(env.client, scope->endpoint, *name, *crn);
  if (!found) return ReportAPIFailure(env, found.error());
  if (found->empty()) return Fail(env, "IAM-SERVICE-ID_NOT_FOUND");
  // A single match is used without asking.
  std::optional<std::string> uuid = found->front().Metadata.UUID;
  // A question that was not answered picks nothing: there is nothing to show.
  if (found->size() > 1) uuid = IAMChooseServiceID(*found, env.ui);
  if (!uuid) return Fail(env, "IAM-SERVICE-ID_NOT_CHOSEN");

  // Fetched by UUID for the name, description and CRN; the CRN is then used to look up keys.
  auto id = api::iam::GetIAMServiceID(env.client, scope->endpoint, *uuid);
  if (!id) return ReportAPIFailure(env, id.error());
  env.ui.Print(T("SERVICE_ID_HEADER"), *name);
  auto details = env.ui.Table({T("IAM-SERVICE-ID_HDR_ID"), T("IAM-SERVICE-ID_HDR_NAME"),
                               T("IAM-SERVICE-ID_HDR_DESCRIPTION")});
  details->Add({*uuid, id->Entity.Name, id->Entity.Description});
  details->Print();

  // Policies are looked up by the configured namespace and the chosen UUID.
  auto policies = api::iam::GetIAMServicePolicies(env.client, scope->endpoint, env.config.Namespace, *uuid);
  if (!policies) return ReportAPIFailure(env, policies.error());
  if (models::Items(policies->Policies).empty()) {
    env.ui.Print(T("IAM-SERVICE-ID_POLICIES_NONE_HEADER"));
  } else {
    auto table = env.ui.Table({T("IAM-SERVICE-POLICY_HDR_ROLE"), T("IAM-SERVICE-POLICY_HDR_NAMESPACE"),
                               T("IAM-SERVICE-POLICY_HDR_SERVICE_INSTANCE"), T("IAM-SERVICE-POLICY_HDR_RESOURCE_TYPE"),
                               T("IAM-SERVICE-POLICY_HDR_RESOURCE_IDENTIFIER")});
    for (const auto& policy : models::Items(policies->Policies)) {
      // Only the first role's display name is shown, blank when a policy has none. Each resource
      // adds a row, so a policy without resources adds no row.
      const auto& roles = models::Items(policy.Roles);
      const std::string role = roles.empty() ? "" : roles.front().DisplayName;
      for (const auto& r : models::Items(policy.Resources)) {
        table->Add({role, r.NamespaceID, r.ServiceInstance, r.ResourceType, r.Resource});
      }
    }
    env.ui.Print(T("IAM-SERVICE-ID_POLICIES_HEADER"));
    table->Print();
  }

  // Copied to a local so the page-fetching lambda reads one fixed string.
  const std::string key_crn = id->Metadata.CRN;
  const bool listed = ListPages(
      env,
      [&](int64_t page) { return api::iam::GetIAMServiceAPIKeys(env.client, scope->endpoint, key_crn, page, kPageSize); },
      [&](const std::vector<models::IAMServiceAPIKeyDetail>& items, int64_t page) {
        if (items.empty()) {
          if (page == 1) env.ui.Print(T("IAM-SERVICE-ID_API_KEYS_NONE_HEADER"));
          return;
        }
        if (page == 1) env.ui.Print(T("IAM-SERVICE-ID_API_KEYS_HEADER"));
        auto table = env.ui.Table(Headers(page, {T("IAM-SERVICE-API-KEY_HDR_ID"), T("IAM-SERVICE-API-KEY_HDR_NAME"),
                                                 T("IAM-SERVICE-API-KEY_HDR_DESCRIPTION")}));
        for (const auto& key : items) table->Add({key.Metadata.UUID, key.Entity.Name, key.Entity.Description});
        table->Print();
      });
  if (!listed) return Outcome::Failed;
  env.ui.Ok();
  return Outcome::Done;
}

}  // namespace lumora::commands
