// The IAM token service client: the token request form, Basic client
// authorisation and the error kinds chosen by the service's error code.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "hostsdk/common/rest/client.h"
#include "hostsdk/http/urlenc.h"
#include "util/expected.h"

namespace lumora::hostsdk::authentication {

class TokenRequest {
 public:
  explicit TokenRequest(std::string grant_type) : grant_type_(std::move(grant_type)) {}

  const std::string& GrantType() const { return grant_type_; }
  const std::vector<std::string>& ResponseTypes() const { return response_types_; }
  void SetResponseType(std::vector<std::string> types) { response_types_ = std::move(types); }
  // Replaces the field's values.
  void SetTokenParam(const std::string& name, std::string value) { params_[name] = {std::move(value)}; }
  TokenRequest& WithOption(const std::function<void(TokenRequest&)>& option);
  // "grant_type", "response_type" (types joined by ","), then every parameter.
  void SetValue(http::Values& form) const;

 private:
  std::string grant_type_;
  std::map<std::string, std::vector<std::string>> params_;
  std::vector<std::string> response_types_;
};

TokenRequest RefreshTokenRequest(std::string refresh_token,
                                 const std::vector<std::function<void(TokenRequest&)>>& options = {});

// The client's configuration. ClientID and ClientSecret identify the CLI to
// the IAM service; DefaultIAMClientConfig fills them from the host settings.
struct IAMClientConfig {
  std::string IAMEndpoint;
  std::string TokenEndpoint;  // empty: IAMEndpoint + "/identity/token"
  std::string ClientID;
  std::string ClientSecret;
  std::string UAAClientID;
  std::string UAAClientSecret;
};

// Client credentials from NVCLOUD_IAM_CLIENT_ID / NVCLOUD_IAM_CLIENT_SECRET
// (and the UAA pair from NVCLOUD_UAA_CLIENT_ID / NVCLOUD_UAA_CLIENT_SECRET),
// each defaulting to what the host CLI uses out of the box.
IAMClientConfig DefaultIAMClientConfig();

struct Token {
  std::string AccessToken;      // "access_token"
  std::string RefreshToken;     // "refresh_token"
  std::string TokenType;        // "token_type"
  std::string Scope;            // "scope"
  int64_t Expiry = 0;           // "expiration", seconds since the epoch
  std::string UAAToken;         // "uaa_token"
  std::string UAARefreshToken;  // "uaa_refresh_token"
  int64_t IMSUserID = 0;        // "ims_user_id"
  std::string IMSToken;         // "ims_token"
};

// Which refusal the service gave; kNone for transport errors and answers
// that carried no IAM error code.
enum class IAMErrorKind { kNone, kExternalAuthentication, kInvalidToken, kRefreshTokenExpiry, kServer };

// The kind of a GetToken failure, told by the IAM error code it carries.
IAMErrorKind KindOf(const Error& error);

class IAMTokenClient {
 public:
  IAMTokenClient(IAMClientConfig config, rest::Client client = {})
      : config_(std::move(config)), client_(std::move(client)) {}

  // The error's message is the user-facing text of its kind; a refusal
  // carries its status, its body and the IAM error code (KindOf).
  Expected<Token> GetToken(const TokenRequest& request) const;

 private:
  IAMClientConfig config_;
  rest::Client client_;
};

}  // namespace lumora::hostsdk::authentication
