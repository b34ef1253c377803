// The admin service's error body and its two user-facing texts.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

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

// Whether text is a JSON number literal ("-12", "3.5e2").
bool IsNumberLiteral(const std::string& text);

}  // namespace lumora::api
