/*
 * Lists the ACL bindings of an operator-based installation. RunACLs refuses positional arguments,
 * ResourceFilter turns at most one resource option into the filter, and the match and principal
 * options complete it. The listing then goes out either as JSON or as one table per page fetched
 * through Paginate.
 */
#include "plugin/commands/acls/acls.h"

#include "hostsdk/terminal/colors.h"
#include "plugin/api/groups_ops.h"
#include "plugin/commands/utils/help.h"
#include "plugin/commands/utils/json_listing.h"
#include "plugin/commands/utils/prompts.h"

namespace lumora::commands {
namespace {

using i18n::T;

// At most one resource option narrows the listing; an empty string option
// counts as not given. False after reporting more than one.
bool ResourceFilter(CommandEnv& env, api::ACLFilter& filter) {
  const Config& config = env.config;
  const std::pair<const char*, const std::string*> named[] = {
      {"topic", &config.Topic},
      {"group", &config.Group},
      {"transactional_id", &config.Txnid},
      {"delegation_token", &config.DelegationToken},
  };
  // The cluster switch counts as a resource of its own, with a type and no name; with any named
  // option it makes two, e.g. --cluster --topic t gives 2 and fails.
  int given = config.Cluster ? 1 : 0;
  if (config.Cluster) filter.resource_type = "cluster";
  // Each non-empty option overwrites both type and name, so the filter is only used when a single
  // one was given.
  for (const auto& [type, name] : named) {
    if (name->empty()) continue;
    ++given;
    filter.resource_type = type;
    filter.resource_name = *name;
  }
  if (given > 1) {
    Fail(env, "ACLS_MULTIPLE_RESOURCE_TYPE_FILTER_ERROR");
    return false;
  }
  return true;
}

}  // namespace

Outcome RunACLs(CommandEnv& env) {
  const Config& config = env.config;
  // The installation check comes before the usage check, so a non-operator installation is refused
  // even when stray arguments were given.
  if (!config.OperatorBased) return Fail(env, "v10_0_AND_LATER_COMMAND_SUPPORTED");
  if (!env.line.Args().empty()) {
    env.ui.Failed(T("INCORRECT_USAGE"));
    ShowHelp(env);
    return Outcome::Failed;
  }
  api::ACLFilter filter;
  if (!ResourceFilter(env, filter)) return Outcome::Failed;
  if (config.Match) filter.resource_pattern_type = "match";
  filter.principal = config.Principal;
  // JSON output and the table ask for the same filter, with api::ACLs' second argument set to true
  // and false respectively.
  if (config.Json) {
    return PrintJsonListing(env, [&](int64_t page) { return api::ACLs(env.client, true, filter, page); });
  }
  return Paginate(
      env, [&](int64_t page) { return api::ACLs(env.client, false, filter, page); },
      [&](const api::Page<models::ACLsResponse>& page, int64_t) {
        const std::vector<models::ACLBinding>& bindings = models::Items(page.value);
        // An empty page prints the no-ACLs message and answers false; a page that prints a table
        // answers true.
        if (bindings.empty()) {
          env.ui.Ok();
          env.ui.Print(T("NO_ACLS"));
          return false;
        }
        auto table = env.ui.Table({T("ACL_RESOURCE_TYPE"), T("ACL_RESOURCE_NAME"), T("ACL_PATTERN_TYPE"),
                                   T("ACL_PRINCIPAL"), T("ACL_HOST"), T("ACL_OPERATION"), T("ACL_PERMISSION_TYPE")});
        for (const models::ACLBinding& b : bindings) {
          table->Add({b.Pattern.ResourceType, hostsdk::terminal::TableContentHeaderColor(b.Pattern.Name),
                      b.Pattern.PatternType, b.Entry.Principal, b.Entry.Host, b.Entry.Operation,
                      b.Entry.PermissionType});
        }
        table->Print();
        return true;
      });
}

}  // namespace lumora::commands
