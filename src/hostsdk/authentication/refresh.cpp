#include "hostsdk/authentication/refresh.h"

#include <cstdlib>

#include "hostsdk/authentication/iam_client.h"

namespace lumora::hostsdk::authentication {

Expected<std::string> RefreshIAMToken(PluginContext& context) {
  const char* from_env = std::getenv("IAM_ENDPOINT");
  const std::string endpoint = from_env != nullptr && *from_env != '\0' ? from_env : context.IAMEndpoint();
  if (endpoint.empty()) return MakeError("IAM endpoint is not set");

  IAMClientConfig config = DefaultIAMClientConfig();
  config.IAMEndpoint = endpoint;
  config.TokenEndpoint = endpoint + "/identity/token";
  // The process-wide transport: no tracing and no overall time-out.
  const IAMTokenClient client(config);
  auto token = client.GetToken(RefreshTokenRequest(context.IAMRefreshToken()));
  if (!token) return token.error();

  const std::string stored = token->TokenType + " " + token->AccessToken;
  if (auto failed = context.StoreIAMTokens(stored, token->RefreshToken)) return *failed;
  return stored;
}

void InstallIAMTokenRefresher() { SetIAMTokenRefresher(&RefreshIAMToken); }

}  // namespace lumora::hostsdk::authentication
