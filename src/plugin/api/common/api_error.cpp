/*
 * Decodes the admin service's error body into APIError, rejecting a body that is not an object or
 * whose error_code is not numeric. It also rewrites a refusal's Error with the text
 * APIError::Error builds. ReadRefusal performs the strict decode, and AnswerError relies on it.
 */
#include "plugin/api/common/api_error.h"

#include <regex>

#include "hostsdk/common/rest/client.h"
#include "plugin/i18n/i18n.h"

namespace lumora::api {

bool IsNumberLiteral(const std::string& text) {
  // The whole string must match: "007", "+1" and "1." fail, while "-0.5e3" passes.
  static const std::regex kNumber(R"(-?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?)");
  return std::regex_match(text, kNumber);
}

void from_json(const nlohmann::json& j, APIError& e) {
  if (!j.is_object()) throw nlohmann::json::type_error::create(302, "error body is not an object", &j);
  if (const auto it = j.find("error_code"); it != j.end() && !it->is_null()) {
    if (it->is_number()) {
      // dump() keeps the number's JSON text, so 404 becomes "404".
      e.Code = it->dump();
    } else if (it->is_string() && IsNumberLiteral(it->get<std::string>())) {
      e.Code = it->get<std::string>();
    } else {
      throw nlohmann::json::type_error::create(302, "error_code is not a number", &j);
    }
  }
  if (const auto it = j.find("message"); it != j.end() && !it->is_null()) it->get_to(e.Message);
  if (const auto it = j.find("incident_id"); it != j.end() && !it->is_null()) it->get_to(e.IncidentID);
}

RefusalBody ReadRefusal(const std::string& body) {
  RefusalBody read;
  // An empty body is never whole. A body that fails the strict decode is not whole either, but
  // keeps the fields already read.
  read.whole = !body.empty() && !hostsdk::rest::Destination(&read.api_error).DecodeJsonStrict(body);
  return read;
}

Error AnswerError(Error error) {
  if (error.status == 0) return error;
  const APIError api_error = ReadRefusal(error.body).api_error;
  if (api_error.Present()) {
    error.message = api_error.Error();
    error.code = api_error.Code;
  }
  return error;
}

std::string APIError::Error() const {
  if (!IncidentID.empty()) {
    return i18n::T("API_ERROR_RESPONSE_PUBLIC",
                   {{"ErrorCode", Code}, {"IncidentID", IncidentID}, {"Message", Message}});
  }
  return i18n::T("API_ERROR_RESPONSE", {{"StatusCode", Code}, {"Message", Message}});
}

}  // namespace lumora::api
