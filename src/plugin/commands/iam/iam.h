// IAM service ids of a private installation on the Orvis platform: list the
// ids bound to the release, show one with its policies and API keys, create
// one with policies and an API key, and add the release to an IAM team.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "plugin/commands/command_def.h"
#include "plugin/commands/utils/env.h"
#include "plugin/models/iam.h"

namespace lumora::commands {

// The table rows of this family, each for the namespace and the CLI name.
CommandDef GetIAMServiceIDsCommand(const std::string& ns, const std::string& cli);
CommandDef GetIAMServiceIDCommand(const std::string& ns, const std::string& cli);
CommandDef GetIAMAddReleaseToTeamCommand(const std::string& ns, const std::string& cli);
CommandDef GetIAMServiceIDCreateCommand(const std::string& ns, const std::string& cli);

Outcome RunIAMServiceIDs(CommandEnv& env);
Outcome RunIAMServiceID(CommandEnv& env);
Outcome RunIAMServiceIDCreate(CommandEnv& env);
Outcome RunIAMAddReleaseToTeam(CommandEnv& env);

// What every IAM command takes from the platform configuration and the
// stored settings.
struct IAMScope {
  std::string endpoint;  // the platform's API endpoint, base of every request
  std::string cluster;
  std::string access_token;
};

// "crn:v1:orvis:private:lumora:CLUSTER:n/NAMESPACE:r/RELEASE::"
std::string ReleaseCRN(const std::string& cluster, const std::string& name_space, const std::string& release);
// "crn:v1:orvis:private:k8:CLUSTER:n/NAMESPACE:::"
std::string NamespaceCRN(const std::string& cluster, const std::string& name_space);

// The platform endpoint and cluster name, or nothing after reporting why.
std::optional<IAMScope> ReadIAMScope(CommandEnv& env);

// The service ids bound to `crn` named exactly `name`, in answer order,
// reading 20 a page while pages are full.
Expected<std::vector<models::IAMServiceIDDetail>> IAMServiceIDsFindByName(const api::APIClient& client,
                                                                         const std::string& base,
                                                                         const std::string& name,
                                                                         const std::string& crn);

// Asks which of several same-named ids to use; nothing when the question
// could not be answered.
std::optional<std::string> IAMChooseServiceID(const std::vector<models::IAMServiceIDDetail>& ids,
                                              hostsdk::terminal::UI& ui);

// "a,b" into its pieces; an error names the option when a piece is empty
// (",a" or "a,,b"), which would otherwise grant the whole resource type.
Expected<std::vector<std::string>> SplitResourceList(const std::string& value, const std::string& option);

}  // namespace lumora::commands
