// The admin service's error body and its two user-facing texts.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "util/expected.h"

namespace lumora::api {

struct APIError {
  // "error_code": the JSON number's literal text; a quoted value is taken
  // only when it is a valid number literal, otherwise the body does not
  // decode as an APIError.
  std::string Code;
  std::string Message;     // "message"
  std::string IncidentID;  // "incident_id"

  bool Present() const { return !Code.empty() || !Message.empty() || !IncidentID.empty(); }
  // "API_ERROR_RESPONSE_PUBLIC" when there is an incident id, else
  // "API_ERROR_RESPONSE" (whose status code is the service's error code).
  std::string Error() const;
};

void from_json(const nlohmann::json& j, APIError& e);

// A refusal's body read as the service's error body. The fields read before
// a malformed one stay, so `api_error` may hold some even when the body as
// a whole was not one (`whole` false).
struct RefusalBody {
  APIError api_error;
  bool whole = false;
};
RefusalBody ReadRefusal(const std::string& body);

// The error a refusal (an answer outside 2xx) ends with, from the REST
// client's ErrorResponse for it: the service's APIError text, with its
// error code as `code`, when the body carried one; else the ErrorResponse
// as it is. A refusal whose JSON body has none of the error keys
// ({"error":"unavailable"}) stays the ErrorResponse, never success just
// because it decoded. Any other error passes through.
Error AnswerError(Error error);

// Whether text is a JSON number literal ("-12", "3.5e2").
bool IsNumberLiteral(const std::string& text);

}  // namespace lumora::api
