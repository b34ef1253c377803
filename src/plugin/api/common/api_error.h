// The admin service's error body and its two user-facing texts.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "hostsdk/common/rest/client.h"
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

// The error an exchange ended with: the service's APIError when the body
// carried one, else the REST client's error, else for any answer outside
// 2xx the ErrorResponse with its status and body. A refusal whose JSON body
// has none of the error keys ({"error":"unavailable"}) must not pass as
// success just because it decoded.
Status AnswerError(const APIError& api_error, const hostsdk::rest::Reply& reply);

// Whether text is a JSON number literal ("-12", "3.5e2").
bool IsNumberLiteral(const std::string& text);

}  // namespace lumora::api
