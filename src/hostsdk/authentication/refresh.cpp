#include "hostsdk/authentication/refresh.h"

#include <cstdlib>

#include "hostsdk/authentication/iam_client.h"
#include "hostsdk/i18n/i18n.h"
#include "util/strings.h"

namespace lumora::hostsdk::authentication {

Expected<std::string> RefreshIAMToken(PluginContext& context) {
  const char* from_env = std::getenv("IAM_ENDPOINT");
  const std::string endpoint = from_env != nullptr && *from_env != '\0' ? from_env : context.IAMEndpoint();
  if (endpoint.empty()) return MakeError("IAM endpoint is not set");

  IAMClientConfig config = DefaultIAMClientConfig();
  config.IAMEndpoint = endpoint;
  config.TokenEndpoint = endpoint + "/identity/token";
  // The process-wide transport, without tracing, and the host's time-out
  // like every other request: a token service that never answers must not
  // hold the run for ever.
  rest::Client rest_client;
  const int64_t seconds = context.HTTPTimeout();
  if (seconds > 0) rest_client.HTTPClient.timeout = std::chrono::seconds(seconds);
  const IAMTokenClient client(config, rest_client);
  auto token = client.GetToken(RefreshTokenRequest(context.IAMRefreshToken()));
  if (!token) return token.error();
  // A proxy or a broken service can answer 2xx with a body that decodes to
  // nothing; storing that would wipe a refresh token that still works.
  std::string missing;
  if (token->AccessToken.empty()) missing = "access_token";
  if (token->RefreshToken.empty()) missing += (missing.empty() ? "" : ", ") + std::string("refresh_token");
  if (!missing.empty()) return MakeError(i18n::T("Invalid token: ") + missing);
  // A line break in a token would become a header line of every later
  // request once stored; such an answer is refused and nothing is stored.
  std::string broken;
  if (HasControlBytes(token->TokenType) || HasControlBytes(token->AccessToken)) broken = "access_token";
  if (HasControlBytes(token->RefreshToken)) broken += (broken.empty() ? "" : ", ") + std::string("refresh_token");
  if (!broken.empty()) return MakeError(i18n::T("Invalid token: ") + broken);

  const std::string stored = token->TokenType + " " + token->AccessToken;
  if (auto failed = context.StoreIAMTokens(stored, token->RefreshToken)) return *failed;
  return stored;
}

void InstallIAMTokenRefresher() { SetIAMTokenRefresher(&RefreshIAMToken); }

}  // namespace lumora::hostsdk::authentication
