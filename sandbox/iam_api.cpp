// POST /identity/token: the IAM token service (login and refresh).
#include "sandbox/sandbox.h"

namespace lumora::sandbox {
namespace {

// Writes the IAM error fields in a fixed order. The request id is the current time in
// milliseconds, so two errors in the same millisecond share it.
Reply IamError(int status, const std::string& code, const std::string& message,
               const std::string& details = "") {
  nlohmann::ordered_json j;
  j["errorCode"] = code;
  j["errorMessage"] = message;
  if (!details.empty()) j["errorDetails"] = details;
  j["context"] = {{"requestId", std::to_string(Sandbox::NowMs())}, {"host", "lumora-sandbox"}};
  // Only KVNIM0400E adds a requirements object, which repeats the message under KVNIM0401E.
  if (code == "KVNIM0400E") j["requirements"] = {{"code", "KVNIM0401E"}, {"error", message}};
  Reply r;
  r.status = status;
  r.body = j.dump();
  return r;
}

// Accepts "apikey" or any longer grant ending in ":apikey"; a bare ":apikey" fails because the
// size must exceed the suffix's.
bool IsApikeyGrant(const std::string& grant) {
  const std::string suffix = ":apikey";
  return grant == "apikey" ||
         (grant.size() > suffix.size() && grant.compare(grant.size() - suffix.size(), suffix.size(), suffix) == 0);
}

// Each grant fills the subject (and, on refresh, the realm) of a TokenGrant whose lifetimes come
// from config, and the issuer builds the token body. The content type test is a substring search,
// so parameters such as a charset still pass.
Reply Token(Sandbox& sb, const Request& req) {
  if (req.Header("Content-Type").find("application/x-www-form-urlencoded") == std::string::npos) {
    return IamError(400, "KVNIM0109E", "Content type application/x-www-form-urlencoded is required.");
  }
  auto form = ParseForm(req.body);
  const std::string grant = form["grant_type"];
  TokenGrant g;
  g.realm = sb.Realm();
  g.lifetime = sb.Config().token_lifetime;
  g.refresh_lifetime = sb.Config().refresh_lifetime;
  if (grant == "refresh_token") {
    TokenGrant old;
    // A refresh keeps the old token's subject and realm rather than the sandbox's current realm.
    switch (sb.Tokens().LookUpRefresh(form["refresh_token"], Sandbox::Now(), &old)) {
      case TokenIssuer::RefreshCheck::kUnknown:
        return IamError(400, "KVNIM0407E", "Provided refresh token is invalid.",
                        "The refresh token was not issued by this service.");
      case TokenIssuer::RefreshCheck::kExpired:
        return IamError(400, "KVNIM0408E", "The refresh token has expired. Log in again.");
      case TokenIssuer::RefreshCheck::kValid: break;
    }
    g.subject = old.subject;
    g.realm = old.realm;
  } else if (grant == "password") {
    if (form["username"].empty() || form["password"].empty()) {
      return IamError(400, "KVNIM0400E", "External authentication failed: user name and password are required.");
    }
    g.subject = form["username"];
  } else if (IsApikeyGrant(grant)) {
    const std::string& key = form["apikey"];
    // When no API key is configured, any non-empty key is accepted.
    if (key.empty() || (!sb.Config().apikey.empty() && key != sb.Config().apikey)) {
      return IamError(400, "KVNIM0415E", "Provided API key could not be found.");
    }
    g.subject = "apikey-user@lumora.example";
  } else {
    return IamError(400, "KVNIM0003E", "Grant type '" + grant + "' is not supported.");
  }
  Reply r;
  r.body = sb.Tokens().Issue(g, Sandbox::Now()).dump();
  return r;
}

}  // namespace

void AddIamRoutes(Sandbox& sb) {
  sb.Routes().Add("POST", "/identity/token", Router::Access::kOpen,
                  [&sb](const Request& q) { return Token(sb, q); });
}

}  // namespace lumora::sandbox
