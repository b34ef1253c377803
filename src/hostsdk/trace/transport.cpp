#include "hostsdk/trace/transport.h"

#include <cstdio>
#include <ctime>
#include <map>
#include <sstream>

#include "hostsdk/http/curl_transport.h"
#include "hostsdk/i18n/i18n.h"
#include "hostsdk/terminal/colors.h"
#include "hostsdk/terminal/controls.h"
#include "hostsdk/trace/logger.h"
#include "hostsdk/trace/sanitize.h"
#include "util/gofmt.h"

namespace lumora::hostsdk::trace {
namespace {

using gofmt::Sprintf;
using terminal::HeaderColor;
// The trace goes to standard error (or a file): its colour follows that
// stream, not standard output.
constexpr terminal::Stream kTraceStream = terminal::Stream::kErr;

struct UrlParts {
  std::string host;         // host[:port]
  std::string request_uri;  // path and query, "/" at least
};

UrlParts SplitUrl(const std::string& url) {
  UrlParts p;
  size_t start = url.find("://");
  start = start == std::string::npos ? 0 : start + 3;
  size_t end = url.find_first_of("/?#", start);
  p.host = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
  if (auto at = p.host.rfind('@'); at != std::string::npos) p.host.erase(0, at + 1);  // no user info
  std::string rest = end == std::string::npos ? "" : url.substr(end);
  if (auto hash = rest.find('#'); hash != std::string::npos) rest.resize(hash);
  if (rest.empty() || rest.front() != '/') rest = "/" + rest;
  p.request_uri = rest;
  return p;
}

// Each value masked by its header's name, then shown.
void AppendHeaders(std::string& out, const http::Header& header) {
  for (const auto& [name, values] : header.All()) {
    for (const auto& v : values) out += name + ": " + ShowInTrace(MaskHeader(name, v)) + "\r\n";
  }
}

// The request as written on the wire needs its body in memory to be shown;
// a stream body is read here and sent from memory afterwards.
Status BufferStreamBody(http::Request& request) {
  if (!request.body_stream) return std::nullopt;
  std::ostringstream copy;
  copy << request.body_stream->rdbuf();
  bool bad = request.body_stream->bad();
  request.body = copy.str();
  request.body_stream.reset();
  if (bad) return Error{"reading the request body failed"};
  return std::nullopt;
}

// A trace shows the start of a large body and says how much it left out: a
// body of many megabytes helps nobody reading a trace. Binary content shows
// as its size and type. Text is masked whole by its media type (a body cut
// first would no longer parse), then cut, then its control characters are
// written visibly.
void AppendBody(std::string& out, const std::string& body, const http::Header& header) {
  const std::string type = header.Get("Content-Type");
  if (IsBinaryContent(body)) {
    out += ShowInTrace(body, type);
    return;
  }
  const std::string masked = MaskBody(body, type);
  out += terminal::EscapeControls(std::string_view(masked).substr(0, kTracedBodyBytes));
  if (masked.size() > kTracedBodyBytes) {
    out += "\n[" + std::to_string(masked.size() - kTracedBodyBytes) + " MORE BYTES NOT SHOWN]";
  }
}

}  // namespace

std::string DumpRequest(const http::Request& request, bool with_body) {
  UrlParts url = SplitUrl(request.url);
  http::Header header = request.header;
  const std::string& m = request.method;
  if (request.body ? !request.body->empty() || m == "POST" || m == "PUT" || m == "PATCH"
                   : (m == "POST" || m == "PUT" || m == "PATCH")) {
    header.Set("Content-Length", std::to_string(request.body ? request.body->size() : 0));
  }
  std::string out = m + " " + terminal::EscapeControls(MaskUrl(url.request_uri)) + " HTTP/1.1\r\nHost: " +
                    terminal::EscapeControls(url.host) + "\r\n";
  header.Del("Host");
  AppendHeaders(out, header);
  out += "\r\n";
  if (with_body && request.body) AppendBody(out, *request.body, request.header);
  return out;
}

std::string DumpResponse(const http::Response& response, bool with_body) {
  std::string out = response.proto + " " + response.status + "\r\n";
  AppendHeaders(out, response.header);
  out += "\r\n";
  if (with_body) AppendBody(out, response.body, response.header);
  return out;
}

std::string Rfc3339Local(std::chrono::system_clock::time_point t) {
  std::time_t secs = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  localtime_r(&secs, &tm);
  char buf[64];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
  std::string out = buf;
  long off = tm.tm_gmtoff;
  if (off == 0) return out + "Z";
  char zone[32];
  int a = static_cast<int>(off < 0 ? -off : off);
  std::snprintf(zone, sizeof zone, "%c%02d:%02d", off < 0 ? '-' : '+', a / 3600 % 100, a / 60 % 60);
  return out + zone;
}

namespace {

// What the trace shows of a request, taken when it is sent.
struct SentTrace {
  std::chrono::system_clock::time_point start_wall;
  std::chrono::steady_clock::time_point start;
  Status read_failure;
  bool multipart = false;
  std::string dump;
};

SentTrace TakeRequest(http::Request& request) {
  SentTrace sent;
  sent.start_wall = std::chrono::system_clock::now();
  sent.start = std::chrono::steady_clock::now();
  sent.read_failure = BufferStreamBody(request);
  sent.multipart = request.header.Get("Content-Type").find("multipart/form-data") != std::string::npos;
  if (!sent.read_failure) sent.dump = DumpRequest(request, !sent.multipart);
  return sent;
}

void PrintRequest(Printer& logger, const SentTrace& sent) {
  if (sent.read_failure) {
    logger.Printf(i18n::T("An error occurred while dumping request:\n{{.Error}}\n",
                          {{"Error", sent.read_failure->message}}));
    return;
  }
  logger.Printf(Sprintf("\n%s [%s]\n%s\n", HeaderColor(i18n::T("REQUEST:"), kTraceStream), Rfc3339Local(sent.start_wall), sent.dump));
  if (sent.multipart) logger.Println("[MULTIPART/FORM-DATA CONTENT HIDDEN]");
}

void PrintResponse(Printer& logger, const SentTrace& sent, const Expected<http::Response>& response) {
  if (!response) return;
  bool binary = response->header.Get("Content-Type").find("octet-stream") != std::string::npos;
  double elapsed_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent.start).count();
  logger.Printf(Sprintf("\n%s [%s] %s %.0fms\n%s\n", HeaderColor(i18n::T("RESPONSE:"), kTraceStream),
                        Rfc3339Local(std::chrono::system_clock::now()), HeaderColor(i18n::T("Elapsed:"), kTraceStream), elapsed_ms,
                        DumpResponse(*response, !binary)));
  if (binary) logger.Println("[SKIP BINARY OCTET-STREAM CONTENT]");
}

// Requests in flight together are traced as each ends, request and answer
// together, so no exchange is torn apart by another's lines.
class TracedFlights final : public http::Flights {
 public:
  TracedFlights(std::unique_ptr<http::Flights> inner, std::shared_ptr<Printer> logger)
      : inner_(std::move(inner)), logger_(std::move(logger)) {}
  void Start(size_t tag, http::Request request) override {
    sent_[tag] = TakeRequest(request);
    inner_->Start(tag, std::move(request));
  }
  std::pair<size_t, Expected<http::Response>> Next() override {
    auto next = inner_->Next();
    auto it = sent_.find(next.first);
    if (it != sent_.end()) {
      PrintRequest(*logger_, it->second);
      PrintResponse(*logger_, it->second, next.second);
      sent_.erase(it);
    }
    return next;
  }
  size_t InFlight() const override { return inner_->InFlight(); }

 private:
  std::unique_ptr<http::Flights> inner_;
  std::shared_ptr<Printer> logger_;
  std::map<size_t, SentTrace> sent_;
};

}  // namespace

Expected<http::Response> TraceLoggingTransport::RoundTrip(http::Request& request) {
  auto rt = rt_ ? rt_ : http::DefaultTransport();
  auto logger = CurrentLogger();
  if (IsNullLogger(*logger)) return rt->RoundTrip(request);  // no dumps nobody reads

  const SentTrace sent = TakeRequest(request);
  PrintRequest(*logger, sent);
  auto response = rt->RoundTrip(request);
  PrintResponse(*logger, sent, response);
  return response;
}

std::unique_ptr<http::Flights> TraceLoggingTransport::NewFlights() {
  auto rt = rt_ ? rt_ : http::DefaultTransport();
  auto logger = CurrentLogger();
  if (IsNullLogger(*logger)) return rt->NewFlights();
  return std::make_unique<TracedFlights>(rt->NewFlights(), std::move(logger));
}

std::shared_ptr<http::RoundTripper> NewTraceLoggingTransport(std::shared_ptr<http::RoundTripper> rt) {
  return std::make_shared<TraceLoggingTransport>(std::move(rt));
}

}  // namespace lumora::hostsdk::trace
