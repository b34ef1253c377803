/*
 * Requests IAM tokens with a form-encoded POST and turns failures into readable errors. A
 * TokenRequest collects the grant type, response types and extra parameters, and SetValue writes
 * them into the form. IAMTokenClient::GetToken adds the client credentials as Basic authorization,
 * posts to the token endpoint and decodes the reply into a Token through from_json. When the
 * service refuses with a JSON body that carries an error code, KindError rewrites the message, and
 * KindOf later maps that code to an IAMErrorKind.
 */
#include "hostsdk/authentication/iam_client.h"

#include <algorithm>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "hostsdk/i18n/i18n.h"
#include "util/base64.h"

namespace lumora::hostsdk::authentication {

namespace {

// What the host CLI sends when its configuration names no other client.
constexpr const char* kDefaultClientID = "nv";
constexpr const char* kDefaultClientSecret = "nv";

// An environment variable that is unset or set to an empty string yields the fallback.
std::string Setting(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0' ? value : fallback;
}

// Leaves *out unchanged when the key is missing or null, so default member values survive. A value
// of the wrong type makes get_to throw.
template <class T>
void Read(const nlohmann::json& j, const char* key, T* out) {
  if (const auto it = j.find(key); it != j.end() && !it->is_null()) it->get_to(*out);
}

struct Requirements {
  std::string ErrorCode;     // "code"
  std::string ErrorMessage;  // "error"
};

struct IAMErrorBody {
  std::string ErrorCode;     // "errorCode"
  std::string ErrorMessage;  // "errorMessage"
  std::string ErrorDetails;  // "errorDetails"
  Requirements Req;          // "requirements"
};

void from_json(const nlohmann::json& j, IAMErrorBody& e) {
  // A non-object body throws, so a reply that is not an IAM error object fails to decode.
  // requirements is read only when it is an object.
  if (!j.is_object()) throw nlohmann::json::type_error::create(302, "not an IAM error", &j);
  Read(j, "errorCode", &e.ErrorCode);
  Read(j, "errorMessage", &e.ErrorMessage);
  Read(j, "errorDetails", &e.ErrorDetails);
  if (const auto it = j.find("requirements"); it != j.end() && it->is_object()) {
    Read(*it, "code", &e.Req.ErrorCode);
    Read(*it, "error", &e.Req.ErrorMessage);
  }
}

// The details text is preferred over the message. Code KVNIM0400E reports the requirements fields,
// KVNIM0407E adds a prefix, KVNIM0408E passes the text through, and any other code includes the
// HTTP status. The code is copied so KindOf can classify the error later.
Error KindError(const IAMErrorBody& body, Error refusal) {
  namespace t = hostsdk::i18n;
  const std::string description = body.ErrorDetails.empty() ? body.ErrorMessage : body.ErrorDetails;
  if (body.ErrorCode == "KVNIM0400E") {
    refusal.message = t::T("External authentication failed. Error code: {{.ErrorCode}}, message: {{.Message}}",
                           {{"ErrorCode", body.Req.ErrorCode}, {"Message", body.Req.ErrorMessage}});
  } else if (body.ErrorCode == "KVNIM0407E") {
    refusal.message = t::T("Invalid token: ") + description;
  } else if (body.ErrorCode == "KVNIM0408E") {
    refusal.message = description;
  } else {
    refusal.message =
        t::T("Remote server error. Status code: {{.StatusCode}}, error code: {{.ErrorCode}}, message: {{.Message}}",
             {{"StatusCode", std::to_string(refusal.status)}, {"ErrorCode", body.ErrorCode}, {"Message", description}});
  }
  refusal.code = body.ErrorCode;
  return refusal;
}

}  // namespace

// Keys that are missing or null leave the matching Token fields as they were.
void from_json(const nlohmann::json& j, Token& t) {
  Read(j, "access_token", &t.AccessToken);
  Read(j, "refresh_token", &t.RefreshToken);
  Read(j, "token_type", &t.TokenType);
  Read(j, "scope", &t.Scope);
  Read(j, "expiration", &t.Expiry);
  Read(j, "uaa_token", &t.UAAToken);
  Read(j, "uaa_refresh_token", &t.UAARefreshToken);
  Read(j, "ims_user_id", &t.IMSUserID);
  Read(j, "ims_token", &t.IMSToken);
}

TokenRequest& TokenRequest::WithOption(const std::function<void(TokenRequest&)>& option) {
  option(*this);
  return *this;
}

// Response types are joined with commas, so {"uaa", "cloud_iam"} becomes "uaa,cloud_iam". An empty
// list writes "", which GetToken then replaces. Extra params are written last, so they overwrite
// any field of the same name.
void TokenRequest::SetValue(http::Values& form) const {
  form["grant_type"] = {grant_type_};
  std::string joined;
  for (const auto& type : response_types_) joined += (joined.empty() ? "" : ",") + type;
  form["response_type"] = {joined};
  for (const auto& [name, values] : params_) form[name] = values;
}

TokenRequest RefreshTokenRequest(std::string refresh_token,
                                 const std::vector<std::function<void(TokenRequest&)>>& options) {
  // The options run after refresh_token is set, so they can change or add parameters.
  TokenRequest request("refresh_token");
  request.SetTokenParam("refresh_token", std::move(refresh_token));
  for (const auto& option : options) request.WithOption(option);
  return request;
}

IAMClientConfig DefaultIAMClientConfig() {
  IAMClientConfig config;
  config.ClientID = Setting("NVCLOUD_IAM_CLIENT_ID", kDefaultClientID);
  config.ClientSecret = Setting("NVCLOUD_IAM_CLIENT_SECRET", kDefaultClientSecret);
  config.UAAClientID = Setting("NVCLOUD_UAA_CLIENT_ID", "");
  config.UAAClientSecret = Setting("NVCLOUD_UAA_CLIENT_SECRET", "");
  return config;
}

Expected<Token> IAMTokenClient::GetToken(const TokenRequest& request) const {
  http::Values form;
  request.SetValue(form);
  const auto& types = request.ResponseTypes();
  // The UAA client credentials are sent only when "uaa" is among the requested response types.
  if (std::find(types.begin(), types.end(), "uaa") != types.end()) {
    form["uaa_client_id"] = {config_.UAAClientID};
    form["uaa_client_secret"] = {config_.UAAClientSecret};
  }
  // With no response types requested, the form asks for "cloud_iam".
  if (types.empty()) form["response_type"] = {"cloud_iam"};

  // A configured TokenEndpoint replaces the default IAMEndpoint + "/identity/token".
  const std::string url =
      config_.TokenEndpoint.empty() ? config_.IAMEndpoint + "/identity/token" : config_.TokenEndpoint;
  auto rest_request = rest::PostRequest(url);
  for (const auto& [name, values] : form) {
    for (const auto& value : values) rest_request.Field(name, value);
  }
  rest_request.Set("Accept", "application/json");
  // Client id and secret are joined with ':' and encoded in the standard base64 alphabet for Basic
  // authorization.
  rest_request.Set("Authorization", "Basic " + EncodeBase64Std(config_.ClientID + ":" + config_.ClientSecret));

  Token token;
  const auto reply = client_.Do(rest_request, &token);
  if (!reply) {
    // A refusal in the service's words, when its whole body is an IAM
    // error with a code.
    const Error& refusal = reply.error();
    // Transport failures (status 0) and refusals with an empty body are returned unchanged.
    if (refusal.status == 0 || refusal.body.empty()) return refusal;
    IAMErrorBody error_body;
    const Status decoded = rest::Destination(&error_body).DecodeJsonStrict(refusal.body);
    // Only a parsed body with a non-empty errorCode is rewritten by KindError. Every other refusal
    // is returned as received.
    if (!decoded && !error_body.ErrorCode.empty()) return KindError(error_body, refusal);
    return refusal;
  }
  return token;
}

// An empty code maps to kNone. Any non-empty code other than the three listed maps to kServer.
IAMErrorKind KindOf(const Error& error) {
  if (error.code.empty()) return IAMErrorKind::kNone;
  if (error.code == "KVNIM0400E") return IAMErrorKind::kExternalAuthentication;
  if (error.code == "KVNIM0407E") return IAMErrorKind::kInvalidToken;
  if (error.code == "KVNIM0408E") return IAMErrorKind::kRefreshTokenExpiry;
  return IAMErrorKind::kServer;
}

}  // namespace lumora::hostsdk::authentication
