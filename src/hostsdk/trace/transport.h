// Tracing of every HTTP exchange into the trace log, secrets masked.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "hostsdk/http/http.h"

namespace lumora::hostsdk::trace {

class TraceLoggingTransport final : public http::RoundTripper {
 public:
  explicit TraceLoggingTransport(std::shared_ptr<http::RoundTripper> rt) : rt_(std::move(rt)) {}
  Expected<http::Response> RoundTrip(http::Request& request) override;
  std::unique_ptr<http::Flights> NewFlights() override;

 private:
  std::shared_ptr<http::RoundTripper> rt_;  // null: the default transport
};

std::shared_ptr<http::RoundTripper> NewTraceLoggingTransport(std::shared_ptr<http::RoundTripper> rt);

// HTTP/1.1 text forms: request line, Host, headers sorted by name, empty
// line, body (when with_body), with their secrets masked (sanitize.h: the
// URL by its parts, headers by name, the body by its Content-Type) and
// their control characters written visibly. A stream body must have been
// read first.
// A body longer than kTracedBodyBytes is cut there, followed by a line that
// says how many bytes were left out.
inline constexpr size_t kTracedBodyBytes = 64 << 10;
std::string DumpRequest(const http::Request& request, bool with_body);
std::string DumpResponse(const http::Response& response, bool with_body);

// Local time in RFC 3339 form with seconds and the zone offset (Z for UTC).
std::string Rfc3339Local(std::chrono::system_clock::time_point t);

}  // namespace lumora::hostsdk::trace
