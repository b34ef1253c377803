// Sends REST requests and decodes their answers into the caller's values.
#pragma once

#include <string>

#include "hostsdk/common/rest/destination.h"
#include "hostsdk/common/rest/request.h"
#include "hostsdk/http/http.h"
#include "util/expected.h"

namespace lumora::hostsdk::rest {

// Whether an answer is a success (2xx).
bool IsSuccess(const http::Response& response);

// The failure an answer outside 2xx stands for: "Error response from
// server. Status code: %v; message: %v" over the whole body, carrying the
// status code and the body, from which the caller reads the service's own
// error body when it has one.
Error ErrorResponse(const http::Response& response);

class Client {
 public:
  http::Client HTTPClient;     // default: the process-wide transport, no time-out, no tracing
  http::Header DefaultHeader;  // added to every request that lacks the header

  // The HTTP request Send would send: built, with the default headers and
  // the JSON Accept and Content-Type when the request sets none.
  Expected<http::Request> Prepare(const http::Context& context, const Request& request) const;

  // The answer, whatever its status, or the failure to exchange (a bad
  // request, no connection, a time-out). For callers that read a refusal's
  // headers as well as its body.
  Expected<http::Response> Send(const http::Context& context, const Request& request) const;

  // Send, where an answer outside 2xx is its ErrorResponse. A 2xx body goes
  // raw to a byte sink, or is decoded into `success` as JSON when it starts
  // with "{" or "[" (after white space), else as YAML; a body that does not
  // decode is the failure then.
  Expected<http::Response> Do(const Request& request, Destination success = {}) const;
  Expected<http::Response> DoWithContext(const http::Context& context, const Request& request,
                                         Destination success = {}) const;
};

}  // namespace lumora::hostsdk::rest
