// The HTTP layer under the REST client: plain request and response records,
// the transport interface that tracing wraps, and a client with an overall
// time-out.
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

struct TransportOptions {
  // HTTP_PROXY/http_proxy, HTTPS_PROXY/https_proxy and NO_PROXY/no_proxy,
  // upper case first.
  bool proxy_from_environment = true;
  // Skips verification of the server's certificate chain and host name.
  bool insecure_skip_verify = false;
  // PEM texts: the certificate authorities to trust instead of the system's
  // (empty: the system's), and a client certificate with its key (both or
  // neither), as a Kubernetes configuration carries them.
  std::string ca_pem;
  std::string client_cert_pem;
  std::string client_key_pem;
};

// A transport over the process's one connection handle: every transport of
// the run shares it, so consecutive requests to the same server reuse the
// connection.
std::shared_ptr<RoundTripper> NewTransport(const TransportOptions& options = {});

// Drops the connections kept open for reuse (the next request opens anew).
void CloseIdleConnections();

// Proxy from the environment, verification on, no tracing.
std::shared_ptr<RoundTripper> DefaultTransport();

struct Client {
  std::shared_ptr<RoundTripper> transport;  // null: DefaultTransport()
  std::chrono::seconds timeout{0};          // overall, per request; 0: none

  Expected<Response> Do(Request& request) const;
};

// "Not Found" for 404; empty when unknown.
std::string StatusText(int code);

}  // namespace lumora::hostsdk::http
