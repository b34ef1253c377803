// Access and refresh tokens of the sandbox's IAM service. Access tokens are
// JWT-shaped (header.payload.signature, base64url) with an "exp" claim and
// an HMAC signature under a key made at start-up, so only tokens this
// process issued are accepted.
#pragma once

#include <map>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

namespace lumora::sandbox {

struct TokenGrant {
  std::string subject = "demo@lumora.example";
  std::string realm = "public";  // or "private"
  long long lifetime = 3600;     // seconds; negative issues an expired token
  long long refresh_lifetime = 86400;
};

enum class TokenCheck { kValid, kMissing, kInvalid, kExpired, kWrongRealm };

class TokenIssuer {
 public:
  TokenIssuer();
  // The IAM answer: access_token, refresh_token, token_type, expires_in,
  // expiration, scope, ims_user_id.
  nlohmann::json Issue(const TokenGrant& grant, long long now);
  // Checks an Authorization header value ("Bearer <jwt>").
  TokenCheck CheckBearer(const std::string& header, const std::string& realm, long long now) const;
  enum class RefreshCheck { kValid, kUnknown, kExpired };
  RefreshCheck LookUpRefresh(const std::string& token, long long now, TokenGrant* grant) const;
  void Clear();

 private:
  std::string Sign(const std::string& data) const;
  std::string key_;
  long long serial_ = 0;
  struct RefreshEntry {
    TokenGrant grant;
    long long expires_at;
  };
  std::map<std::string, RefreshEntry> refresh_;
};

std::string Base64UrlEncode(const std::string& bytes);
std::string Base64UrlDecode(const std::string& text);  // empty on failure

}  // namespace lumora::sandbox
