// The HTTP layer under the REST client: plain request and response records,
// the transport interface that tracing wraps, and a client with an overall
// time-out. The transport over the network is in curl_transport.h.
#pragma once

#include <chrono>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <utility>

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

// Exchanges in flight together, all driven from the one thread that
// starts them: Start hands a request over, Next waits until one of those
// started has ended, whichever that is. Each ends as RoundTrip would.
class Flights {
 public:
  virtual ~Flights() = default;
  virtual void Start(size_t tag, Request request) = 0;
  // The tag given to Start and the outcome; only while InFlight() > 0.
  virtual std::pair<size_t, Expected<Response>> Next() = 0;
  // Started and not yet handed back by Next.
  virtual size_t InFlight() const = 0;
};

// Sends one request and returns its response; a failure to exchange (no
// connection, time-out, TLS) is an error, a non-2xx answer is not.
class RoundTripper {
 public:
  virtual ~RoundTripper() = default;
  virtual Expected<Response> RoundTrip(Request& request) = 0;
  // Flights over this transport. This one sends each request in Start, one
  // at a time; the network transport keeps them in flight together.
  virtual std::unique_ptr<Flights> NewFlights();
};

struct Client {
  std::shared_ptr<RoundTripper> transport;  // null: DefaultTransport()
  std::chrono::seconds timeout{0};          // overall, per request; 0: none

  Expected<Response> Do(Request& request) const;
  // Flights over the client's transport; Start gives each request the
  // client's time-out, counted from its start.
  std::unique_ptr<Flights> NewFlights() const;
  void Start(Flights& flights, size_t tag, Request request) const;

 private:
  void Limit(Request& request) const;
};

// "Not Found" for 404; empty when unknown.
std::string StatusText(int code);

}  // namespace lumora::hostsdk::http
