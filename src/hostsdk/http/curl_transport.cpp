// The one place that talks to libcurl.
#include "hostsdk/http/curl_transport.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "hostsdk/http/curl_api.h"
#include "hostsdk/http/tls_trust.h"
#include "util/strings.h"

namespace lumora::hostsdk::http {
namespace {

// One easy handle for the whole run, for requests sent one at a time, and
// one connection cache shared with the handles of requests in flight
// together: a reset between requests clears the options but keeps the
// connections, so a paged listing talks over one connection and reads sent
// together afterwards start on it.
struct SharedHandle {
  std::mutex mu;
  CURL* easy = nullptr;
  CURLSH* connections = nullptr;
  SharedHandle() {
    curlapi::global_init(CURL_GLOBAL_DEFAULT);
    Open();
  }
  ~SharedHandle() { Close(); }
  void Open() {
    connections = curlapi::share_connections();
    easy = curlapi::easy_init();
  }
  void Close() {
    if (easy != nullptr) curlapi::easy_cleanup(easy);
    curlapi::share_cleanup(connections);
    easy = nullptr;
    connections = nullptr;
  }
};

SharedHandle& Shared() {
  static SharedHandle handle;
  return handle;
}

std::string Env(const char* upper, const char* lower) {
  for (const char* name : {upper, lower}) {
    const char* v = std::getenv(name);
    if (v != nullptr && *v != '\0') return v;
  }
  return "";
}

std::string Scheme(const std::string& url) {
  auto pos = url.find("://");
  if (pos == std::string::npos) return "";
  return Lower(url.substr(0, pos));
}

// The method as error texts name the operation: "Get", "Post".
std::string OpName(const std::string& method) {
  std::string op = method;
  for (size_t i = 0; i < op.size(); ++i) {
    op[i] = static_cast<char>(i == 0 ? std::toupper(static_cast<unsigned char>(op[i]))
                                     : std::tolower(static_cast<unsigned char>(op[i])));
  }
  return op;
}

// The blanks around a status line's parts and a header's name and value.
constexpr std::string_view kHeaderBlanks = " \t\r\n";

// The largest answer body read, far above any admin service answer: a larger
// one is a failure, and no more than this is ever held.
constexpr size_t kMaxResponseBytes = size_t{32} << 20;

// Where the body goes: into the response, up to the bound. Growth is capped
// at the bound too, so a large answer never holds more than the bound.
struct BodySink {
  Response* response;
  bool too_large = false;
};

size_t OnBody(char* data, size_t size, size_t n, void* user) {
  auto* sink = static_cast<BodySink*>(user);
  std::string& body = sink->response->body;
  const size_t bytes = size * n;
  if (bytes > kMaxResponseBytes - body.size()) {
    sink->too_large = true;
    return 0;  // the library ends the exchange with a write error
  }
  if (body.size() + bytes > body.capacity()) {
    body.reserve(std::min(kMaxResponseBytes, std::max(body.size() + bytes, 2 * body.capacity())));
  }
  body.append(data, bytes);
  return bytes;
}

// Each response block (after a redirect or an interim 1xx) starts over.
size_t OnHeader(char* data, size_t size, size_t n, void* user) {
  auto* resp = static_cast<Response*>(user);
  std::string_view line(data, size * n);
  if (line.rfind("HTTP/", 0) == 0) {
    *resp = Response{};
    std::string l = Trim(line, kHeaderBlanks);
    auto sp1 = l.find(' ');
    resp->proto = l.substr(0, sp1);
    if (sp1 != std::string::npos) {
      resp->status_code = std::atoi(l.c_str() + sp1 + 1);
      auto sp2 = l.find(' ', sp1 + 1);
      std::string reason = sp2 == std::string::npos ? "" : Trim(l.substr(sp2 + 1), kHeaderBlanks);
      if (reason.empty()) reason = StatusText(resp->status_code);
      resp->status = std::to_string(resp->status_code) + (reason.empty() ? "" : " " + reason);
    }
    return size * n;
  }
  auto colon = line.find(':');
  if (colon != std::string_view::npos) {
    resp->header.Add(Trim(line.substr(0, colon), kHeaderBlanks), Trim(line.substr(colon + 1), kHeaderBlanks));
  }
  return size * n;
}

size_t OnRead(char* buffer, size_t size, size_t n, void* user) {
  auto* in = static_cast<std::istream*>(user);
  in->read(buffer, static_cast<std::streamsize>(size * n));
  if (in->bad()) return CURL_READFUNC_ABORT;
  return static_cast<size_t>(in->gcount());
}

struct SlistFree {
  void operator()(curl_slist* l) const { curlapi::slist_free_all(l); }
};
using HeaderList = std::unique_ptr<curl_slist, SlistFree>;

// What one exchange with the server writes into: alive until the exchange
// has ended, and never moved, since the library holds pointers into it.
struct Exchange {
  char errbuf[CURL_ERROR_SIZE] = {0};
  Response response;
  BodySink sink{&response};
  HeaderList headers;

  Exchange() = default;
  Exchange(const Exchange&) = delete;
  Exchange& operator=(const Exchange&) = delete;
};

// "scheme://host:port" of a URL, the port filled in from the scheme when the
// URL leaves it out, for telling whether a redirect leaves the origin:
// https://h and http://h are two servers even on one host.
std::string Origin(const std::string& url) {
  const std::string scheme = Scheme(url);
  size_t start = url.find("://");
  start = start == std::string::npos ? 0 : start + 3;
  std::string authority = Lower(url.substr(start, url.find_first_of("/?#", start) - start));
  authority.erase(0, authority.rfind('@') + 1);
  const size_t colon = authority.rfind(':');
  const bool has_port = colon != std::string::npos && authority.find(']', colon) == std::string::npos;
  if (has_port && colon + 1 < authority.size()) return scheme + "://" + authority;
  if (has_port) authority.erase(colon);
  return scheme + "://" + authority + (scheme == "https" ? ":443" : ":80");
}

// What a request carries that only its own origin may see.
void DropCredentials(Header& header) {
  header.Del("Authorization");
  header.Del("Cookie");
}

bool IsRedirect(long code) { return code == 301 || code == 302 || code == 303 || code == 307 || code == 308; }

// Milliseconds left before the request's deadline: 0 when it has none,
// nothing when it has passed.
std::optional<long> TimeLeftMs(const Request& request) {
  if (!request.deadline) return 0L;
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*request.deadline - Clock::now()).count();
  if (left <= 0) return std::nullopt;
  return static_cast<long>(left);
}

// One request on its way through redirects: where it goes now, with which
// headers, and the exchange in progress.
struct Trip {
  Request* request = nullptr;
  std::string url;
  Header header;
  bool library_follows = false;
  int hops = 0;
  std::unique_ptr<Exchange> x;

  explicit Trip(Request& r)
      : request(&r),
        url(r.url),
        header(r.header),
        // The library turns a write answered 301, 302 or 303 into a GET (or
        // resends a PATCH without its body), and the caller would take the
        // redirect's answer for the write's. Only reads follow redirects
        // there; a write follows 307 and 308 itself.
        library_follows(r.method == "GET" || r.method == "HEAD") {}

  Error Fail(const std::string& why) const { return Error{OpName(request->method) + " \"" + url + "\": " + why}; }
};

class CurlTransport final : public RoundTripper {
 public:
  explicit CurlTransport(TransportOptions options) : options_(options) {}
  Expected<Response> RoundTrip(Request& request) override;
  std::unique_ptr<Flights> NewFlights() override;

  // Sets `c` up for the trip's next exchange, on the run's connections.
  Status SetUp(CURL* c, Trip& trip) const;

 private:
  void SetProxy(CURL* c, const std::string& url) const;

  TransportOptions options_;
};

// Where the exchange goes and where its answer is written.
void SetExchange(CURL* c, const std::string& url, bool library_follows, long timeout_ms, Exchange& x) {
  curlapi::easy_setopt(c, CURLOPT_ERRORBUFFER, x.errbuf);
  curlapi::easy_setopt(c, CURLOPT_URL, url.c_str());
  curlapi::easy_setopt(c, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
  curlapi::easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curlapi::easy_setopt(c, CURLOPT_FOLLOWLOCATION, library_follows ? 1L : 0L);
  curlapi::easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
  // A read that began over TLS is never led out of it.
  curlapi::easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, Scheme(url) == "https" ? "https" : "http,https");
  curlapi::easy_setopt(c, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  curlapi::easy_setopt(c, CURLOPT_WRITEFUNCTION, OnBody);
  curlapi::easy_setopt(c, CURLOPT_WRITEDATA, &x.sink);
  curlapi::easy_setopt(c, CURLOPT_HEADERFUNCTION, OnHeader);
  curlapi::easy_setopt(c, CURLOPT_HEADERDATA, &x.response);
  if (timeout_ms > 0) curlapi::easy_setopt(c, CURLOPT_TIMEOUT_MS, timeout_ms);
}

// Explicit proxy settings, so upper-case variables count as well and the
// choice does not depend on the library's own reading of the environment.
void CurlTransport::SetProxy(CURL* c, const std::string& url) const {
  std::string proxy, no_proxy;
  if (options_.proxy_from_environment) {
    std::string scheme = Scheme(url);
    if (scheme == "https") proxy = Env("HTTPS_PROXY", "https_proxy");
    else if (scheme == "http") proxy = Env("HTTP_PROXY", "http_proxy");
    no_proxy = Env("NO_PROXY", "no_proxy");
  }
  curlapi::easy_setopt(c, CURLOPT_PROXY, proxy.c_str());
  curlapi::easy_setopt(c, CURLOPT_NOPROXY, no_proxy.c_str());
}

// Headers exactly as given: an empty value is sent as an empty header
// (curl's "Name;" form), and curl's own Accept, Content-Type and Expect
// defaults are suppressed. The list is the caller's to keep until the
// exchange has ended.
HeaderList SetHeaders(CURL* c, const Header& header) {
  curl_slist* raw = nullptr;
  for (const auto& [name, values] : header.All()) {
    for (const auto& v : values) raw = curlapi::slist_append(raw, (v.empty() ? name + ";" : name + ": " + v).c_str());
  }
  if (!header.Has("Accept")) raw = curlapi::slist_append(raw, "Accept:");
  if (!header.Has("Content-Type")) raw = curlapi::slist_append(raw, "Content-Type:");
  raw = curlapi::slist_append(raw, "Expect:");
  HeaderList headers(raw);
  curlapi::easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  return headers;
}

// The method and what it sends: a streamed body, a body in memory (empty
// for a write without one), or nothing.
void SetBody(CURL* c, const Request& request) {
  const std::string& m = request.method;
  bool wants_empty_body = m == "POST" || m == "PUT" || m == "PATCH";
  if (m == "HEAD") {
    curlapi::easy_setopt(c, CURLOPT_NOBODY, 1L);
  } else if (request.body_stream) {
    curlapi::easy_setopt(c, CURLOPT_POST, 1L);
    curlapi::easy_setopt(c, CURLOPT_READFUNCTION, OnRead);
    curlapi::easy_setopt(c, CURLOPT_READDATA, request.body_stream.get());
  } else if (request.body || wants_empty_body) {
    static const std::string kEmpty;
    const std::string& body = request.body ? *request.body : kEmpty;
    curlapi::easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curlapi::easy_setopt(c, CURLOPT_POSTFIELDS, body.data());
  } else {
    curlapi::easy_setopt(c, CURLOPT_HTTPGET, 1L);
  }
  if (m != "GET" && m != "POST" && m != "HEAD") curlapi::easy_setopt(c, CURLOPT_CUSTOMREQUEST, m.c_str());
}

// How the exchange on `c` ended (`rc`): the status code, or why there is none.
Expected<long> Conclude(CURL* c, CURLcode rc, Exchange& x) {
  // Nothing of this request may outlive it in a handle used again.
  curlapi::easy_setopt(c, CURLOPT_HTTPHEADER, nullptr);
  curlapi::easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);
  if (x.sink.too_large) {
    return Error{"the answer is larger than " + std::to_string(kMaxResponseBytes >> 20) +
                 " MiB; it was not read further"};
  }
  // The library stops at a header line past its bound (100 KiB) with no text
  // of its own, and its generic one ("Out of memory") misleads.
  if (rc == CURLE_OUT_OF_MEMORY && x.errbuf[0] == '\0') {
    return Error{"the answer could not be read: a header is larger than the HTTP library takes, or memory ran out"};
  }
  if (rc != CURLE_OK) {
    std::string why = x.errbuf[0] != '\0' ? x.errbuf : curlapi::easy_strerror(rc);
    const std::string hint = VerificationHint(c, rc);
    return Error{hint.empty() ? why : why + "\n" + hint};
  }
  long code = 0;
  curlapi::easy_getinfo(c, CURLINFO_RESPONSE_CODE, &code);
  if (x.response.status.empty()) {
    x.response.status_code = static_cast<int>(code);
    x.response.status = std::to_string(code) + " " + StatusText(static_cast<int>(code));
  }
  return code;
}

// Where the request goes next after answer `code`: empty when the answer is
// the result. The library follows a read's redirects itself; a write
// follows only 307 and 308, which keep method and body.
Expected<std::string> NextLocation(CURL* c, long code, const Response& response, const Request& request,
                                   const std::string& url, bool library_follows, int hops) {
  if (library_follows || !IsRedirect(code)) return std::string();
  char* next = nullptr;
  curlapi::easy_getinfo(c, CURLINFO_REDIRECT_URL, &next);
  const std::string location = next != nullptr ? next : response.header.Get("Location");
  if (code != 307 && code != 308) {
    return Error{"the server answered " + response.status + " with Location " + location + "; a " +
                 request.method + " request does not follow it"};
  }
  if (location.empty()) return location;  // nowhere to go: the answer is the redirect itself
  if (hops == 10) return Error{"stopped after 10 redirects"};
  if (request.body_stream) return Error{"redirected to " + location + "; a streamed body cannot be sent again"};
  // The body and the headers were sent encrypted; they are not sent again in
  // clear text.
  if (Scheme(url) == "https" && Scheme(location) != "https") {
    return Error{"redirected to " + location + "; a request sent over https does not follow to another scheme"};
  }
  return location;
}

// After the exchange on `c` ended with `rc`: the trip's outcome, or nothing
// when it goes on to the next location (set up again on `c`).
std::optional<Expected<Response>> Land(const CurlTransport& transport, CURL* c, CURLcode rc, Trip& trip) {
  Expected<long> code = Conclude(c, rc, *trip.x);
  if (!code) return trip.Fail(code.error().message);
  Expected<std::string> next =
      NextLocation(c, *code, trip.x->response, *trip.request, trip.url, trip.library_follows, trip.hops);
  if (!next) return trip.Fail(next.error().message);
  if (next->empty()) return std::move(trip.x->response);
  // Credentials stay with the origin they were meant for.
  if (Origin(*next) != Origin(trip.url)) DropCredentials(trip.header);
  trip.url = *next;
  ++trip.hops;
  if (Status st = transport.SetUp(c, trip)) return *st;
  return std::nullopt;
}

Status CurlTransport::SetUp(CURL* c, Trip& trip) const {
  curlapi::easy_reset(c);
  const std::optional<long> timeout_ms = TimeLeftMs(*trip.request);
  if (!timeout_ms) return trip.Fail("context deadline exceeded");
  trip.x = std::make_unique<Exchange>();
  SetExchange(c, trip.url, trip.library_follows, *timeout_ms, *trip.x);
  curlapi::easy_setopt(c, CURLOPT_SHARE, Shared().connections);
  SetProxy(c, trip.url);
  if (Status tls = SetTls(c, options_, trip.url)) return trip.Fail(tls->message);
  trip.x->headers = SetHeaders(c, trip.header);
  SetBody(c, *trip.request);
  return std::nullopt;
}

Expected<Response> CurlTransport::RoundTrip(Request& request) {
  Trip trip(request);
  if (!TimeLeftMs(request)) return trip.Fail("context deadline exceeded");

  SharedHandle& shared = Shared();
  std::lock_guard lock(shared.mu);
  CURL* c = shared.easy;
  if (c == nullptr) return trip.Fail("the HTTP library could not be initialised");
  if (Status st = SetUp(c, trip)) return *st;
  for (;;) {
    std::optional<Expected<Response>> landed = Land(*this, c, curlapi::easy_perform(c), trip);
    if (landed) return std::move(*landed);
  }
}

// Requests in flight together on the library's multi interface: one easy
// handle each (kept for the next request once its exchange has ended), all
// on the run's shared connections, driven from the caller's thread.
class CurlFlights final : public Flights {
 public:
  explicit CurlFlights(const CurlTransport& transport) : transport_(transport), multi_(curlapi::multi_init()) {}
  ~CurlFlights() override {
    for (auto& [c, flight] : flying_) {
      curlapi::multi_remove_handle(multi_, c);
      curlapi::easy_cleanup(c);
    }
    for (CURL* c : idle_) curlapi::easy_cleanup(c);
    curlapi::multi_cleanup(multi_);
  }
  CurlFlights(const CurlFlights&) = delete;
  CurlFlights& operator=(const CurlFlights&) = delete;

  void Start(size_t tag, Request request) override;
  std::pair<size_t, Expected<Response>> Next() override;
  size_t InFlight() const override { return flying_.size() + ended_.size(); }

 private:
  struct Flight {
    size_t tag;
    Request request;
    Trip trip;
    Flight(size_t t, Request r) : tag(t), request(std::move(r)), trip(request) {}
  };

  void End(CURL* c, Flight& flight, Expected<Response> outcome);
  void Collect();

  const CurlTransport& transport_;
  CURLM* multi_;
  std::vector<CURL*> idle_;
  std::map<CURL*, std::unique_ptr<Flight>> flying_;
  std::deque<std::pair<size_t, Expected<Response>>> ended_;
};

void CurlFlights::Start(size_t tag, Request request) {
  auto flight = std::make_unique<Flight>(tag, std::move(request));
  CURL* c = nullptr;
  if (!idle_.empty()) {
    c = idle_.back();
    idle_.pop_back();
  } else {
    c = curlapi::easy_init();
  }
  if (c == nullptr || multi_ == nullptr) {
    if (c != nullptr) idle_.push_back(c);
    ended_.emplace_back(tag, flight->trip.Fail("the HTTP library could not be initialised"));
    return;
  }
  if (Status st = transport_.SetUp(c, flight->trip)) {
    idle_.push_back(c);
    ended_.emplace_back(tag, *st);
    return;
  }
  if (CURLMcode mc = curlapi::multi_add_handle(multi_, c); mc != CURLM_OK) {
    idle_.push_back(c);
    ended_.emplace_back(tag, flight->trip.Fail(curlapi::multi_strerror(mc)));
    return;
  }
  flying_.emplace(c, std::move(flight));
}

void CurlFlights::End(CURL* c, Flight& flight, Expected<Response> outcome) {
  ended_.emplace_back(flight.tag, std::move(outcome));
  flying_.erase(c);
  idle_.push_back(c);
}

// Takes in the exchanges the library has finished: each ends its flight or
// goes on to its next location.
void CurlFlights::Collect() {
  int left = 0;
  while (CURLMsg* message = curlapi::multi_info_read(multi_, &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    CURL* c = message->easy_handle;
    const CURLcode rc = message->data.result;
    curlapi::multi_remove_handle(multi_, c);
    auto it = flying_.find(c);
    if (it == flying_.end()) continue;
    Flight& flight = *it->second;
    std::optional<Expected<Response>> landed = Land(transport_, c, rc, flight.trip);
    if (landed) {
      End(c, flight, std::move(*landed));
    } else if (CURLMcode mc = curlapi::multi_add_handle(multi_, c); mc != CURLM_OK) {
      End(c, flight, flight.trip.Fail(curlapi::multi_strerror(mc)));
    }
  }
}

std::pair<size_t, Expected<Response>> CurlFlights::Next() {
  while (ended_.empty() && !flying_.empty()) {
    int running = 0;
    CURLMcode mc = curlapi::multi_perform(multi_, &running);
    if (mc == CURLM_OK) {
      Collect();
      if (!ended_.empty()) break;
      // Time-outs are the library's, per exchange; the wait only bounds how
      // long it sleeps between looks.
      mc = curlapi::multi_poll(multi_, 1000);
    }
    if (mc != CURLM_OK) {
      // The multi handle itself is broken: every flight ends with its text.
      const std::string why = curlapi::multi_strerror(mc);
      while (!flying_.empty()) {
        auto it = flying_.begin();
        CURL* c = it->first;
        curlapi::multi_remove_handle(multi_, c);
        End(c, *it->second, it->second->trip.Fail(why));
      }
    }
  }
  auto next = std::move(ended_.front());
  ended_.pop_front();
  return next;
}

std::unique_ptr<Flights> CurlTransport::NewFlights() { return std::make_unique<CurlFlights>(*this); }

}  // namespace

std::shared_ptr<RoundTripper> NewTransport(const TransportOptions& options) {
  return std::make_shared<CurlTransport>(options);
}

void CloseIdleConnections() {
  SharedHandle& shared = Shared();
  std::lock_guard lock(shared.mu);
  shared.Close();
  shared.Open();
}

std::shared_ptr<RoundTripper> DefaultTransport() {
  static auto transport = NewTransport({});
  return transport;
}

}  // namespace lumora::hostsdk::http
