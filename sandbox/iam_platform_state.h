// The private platform's IAM as the sandbox keeps it: service ids bound to
// releases, their API keys and access policies, and the identity service's
// teams with the resources added to them.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace lumora::sandbox {

struct PlatformIam {
  long long next_id = 1;
  // Records in the answers' own shape, in creation order.
  std::vector<nlohmann::ordered_json> service_ids;
  std::vector<nlohmann::ordered_json> api_keys;
  std::map<std::string, std::vector<nlohmann::ordered_json>> policies;  // by service id uuid
  // Two teams share a name, as happens on real platforms.
  std::vector<std::pair<std::string, std::string>> teams = {
      {"t-100", "developers"}, {"t-200", "platform"}, {"t-300", "platform"}};
  std::map<std::string, std::vector<std::string>> team_resources;  // team id to CRNs
};

}  // namespace lumora::sandbox
