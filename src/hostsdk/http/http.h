// The HTTP layer under the REST client: plain request and response records,
// the transport interface that tracing wraps, and a client with an overall
// time-out. The transport over the network is in curl_transport.h.
#pragma once

#include <chrono>
#include <istream>
#include <memory>
#include <optional>
#include <string>

#include "hostsdk/http/header.h"
#include "util/expected.h"

namespace lumora::hostsdk::http {

using Clock = std::chrono::steady_clock;

// What a caller attaches to a request: for now, a deadline.
struct Context {
  std::optional<Clock::time_point> deadline;
};

struct Request {
  std::string method = "GET";
  std::string url;
  Header header;
  std::optional<std::string> body;           // sent as it is
  std::shared_ptr<std::istream> body_stream;  // streamed (chunked) when set instead
  std::optional<Clock::time_point> deadline;

  bool HasBody() const { return body.has_value() || body_stream != nullptr; }
};

struct Response {
  int status_code = 0;
  std::string status;  // code and reason, "404 Not Found"
  std::string proto = "HTTP/1.1";
  Header header;
  std::string body;  // the whole body, read before the response is handed out
};

// Sends one request and returns its response; a failure to exchange (no
// connection, time-out, TLS) is an error, a non-2xx answer is not.
class RoundTripper {
 public:
  virtual ~RoundTripper() = default;
  virtual Expected<Response> RoundTrip(Request& request) = 0;
};

struct Client {
  std::shared_ptr<RoundTripper> transport;  // null: DefaultTransport()
  std::chrono::seconds timeout{0};          // overall, per request; 0: none

  Expected<Response> Do(Request& request) const;
};

// "Not Found" for 404; empty when unknown.
std::string StatusText(int code);

}  // namespace lumora::hostsdk::http
