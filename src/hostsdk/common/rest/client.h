// Sends REST requests and decodes their answers into the caller's values.
#pragma once

#include <optional>
#include <string>

#include "hostsdk/common/rest/destination.h"
#include "hostsdk/common/rest/request.h"
#include "hostsdk/http/http.h"

namespace lumora::hostsdk::rest {

// The failure for a non-2xx answer that was not decoded otherwise.
struct ErrorResponse {
  int StatusCode = 0;
  std::string Message;  // the whole response body
  std::string Error() const;  // "Error response from server. Status code: %v; message: %v"
};

// What an exchange gave: the response when one arrived (also for non-2xx
// answers), and the error when the exchange failed. error_response repeats
// an ErrorResponse error with its fields.
struct Reply {
  std::optional<http::Response> response;
  Status error;
  std::optional<ErrorResponse> error_response;

  bool ok() const { return !error.has_value(); }
};

class Client {
 public:
  http::Client HTTPClient;     // default: the process-wide transport, no time-out, no tracing
  http::Header DefaultHeader;  // added to every request that lacks the header

  // Non-2xx with a non-empty body that decodes as JSON into `error_dest`:
  // the response and no error. Otherwise an ErrorResponse. 2xx: the body goes
  // raw to a byte sink, or is decoded into `success` as JSON when it starts
  // with "{" or "[" (after white space), else as YAML.
  Reply Do(const Request& request, Destination success = {}, Destination error_dest = {}) const;
  Reply DoWithContext(const http::Context& context, const Request& request, Destination success = {},
                      Destination error_dest = {}) const;
};

}  // namespace lumora::hostsdk::rest
