// Where an instance's services answer, as `init` stores them. Apart from
// Config so that the API client, which needs only these three URLs, does
// not rebuild whenever a command option is added.
#pragma once

#include <string>

namespace lumora {

struct Endpoints {
  std::string AdminAPIEndpoint;    // stored as "api-url"
  std::string ClientAuthEndpoint;  // stored as "clientauth-url"
  std::string SchemaRegEndpoint;   // stored as "schema-reg-url"
};

}  // namespace lumora
