/*
 * Provides the fallback Flights, which performs each request inside Start and queues its outcome
 * for Next, and the Client, which uses DefaultTransport() when it has none and tightens each
 * request's deadline by its time-out before handing it on. StatusText gives the reason phrase for
 * common codes.
 */
#include "hostsdk/http/http.h"

#include <deque>

#include "hostsdk/http/curl_transport.h"

namespace lumora::hostsdk::http {
namespace {

class OneAtATime final : public Flights {
 public:
  explicit OneAtATime(RoundTripper& transport) : transport_(transport) {}
  void Start(size_t tag, Request request) override {
    Expected<Response> outcome = transport_.RoundTrip(request);
    ended_.emplace_back(tag, std::move(outcome));
  }
  std::pair<size_t, Expected<Response>> Next() override {
    // Outcomes leave in the order Start queued them, since each request has already ended by the
    // time Start returns.
    auto next = std::move(ended_.front());
    ended_.pop_front();
    return next;
  }
  // Nothing is ever really in flight here: the count is only the outcomes queued and not yet
  // handed back.
  size_t InFlight() const override { return ended_.size(); }

 private:
  RoundTripper& transport_;
  std::deque<std::pair<size_t, Expected<Response>>> ended_;
};

}  // namespace

std::unique_ptr<Flights> RoundTripper::NewFlights() { return std::make_unique<OneAtATime>(*this); }

Expected<Response> Client::Do(Request& request) const {
  Limit(request);
  auto rt = transport ? transport : DefaultTransport();
  return rt->RoundTrip(request);
}

std::unique_ptr<Flights> Client::NewFlights() const {
  auto rt = transport ? transport : DefaultTransport();
  return rt->NewFlights();
}

void Client::Start(Flights& flights, size_t tag, Request request) const {
  Limit(request);
  flights.Start(tag, std::move(request));
}

void Client::Limit(Request& request) const {
  if (timeout.count() > 0) {
    // A time-out beyond what the clock can count (HTTPTimeout 9300000000)
    // would wrap round into the past; it saturates to no deadline at all.
    const auto now = Clock::now();
    // The room left before the clock's maximum, in whole seconds; a time-out that reaches it
    // leaves the deadline as it was.
    const auto room = std::chrono::duration_cast<std::chrono::seconds>(Clock::time_point::max() - now);
    if (timeout < room) {
      auto limit = now + timeout;
      // Only an earlier limit replaces a deadline already set: a request due in 5 s under a 30 s
      // time-out keeps its 5 s.
      if (!request.deadline || limit < *request.deadline) request.deadline = limit;
    }
  }
}

std::string StatusText(int code) {
  switch (code) {
    case 100: return "Continue";
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 406: return "Not Acceptable";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 410: return "Gone";
    case 413: return "Request Entity Too Large";
    case 415: return "Unsupported Media Type";
    case 422: return "Unprocessable Entity";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return "";
  }
}

}  // namespace lumora::hostsdk::http
