// The one place that talks to libcurl.
#include "hostsdk/http/curl_transport.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <optional>

#include "hostsdk/http/curl_api.h"
#include "util/strings.h"

namespace lumora::hostsdk::http {
namespace {

// One easy handle for the whole run: curl keeps its connection cache in the
// handle, and a reset between requests clears the options but keeps the
// connections, so a paged listing talks over one connection.
struct SharedHandle {
  std::mutex mu;
  CURL* easy = nullptr;
  SharedHandle() {
    curlapi::global_init(CURL_GLOBAL_DEFAULT);
    easy = curlapi::easy_init();
  }
  ~SharedHandle() {
    if (easy != nullptr) curlapi::easy_cleanup(easy);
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

// Go-style operation name for error texts: "Get", "Post".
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

class CurlTransport final : public RoundTripper {
 public:
  explicit CurlTransport(TransportOptions options) : options_(options) {}
  Expected<Response> RoundTrip(Request& request) override;

 private:
  void SetProxy(CURL* c, const std::string& url) const;
  void SetTls(CURL* c) const;

  TransportOptions options_;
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

void CurlTransport::SetTls(CURL* c) const {
  if (options_.insecure_skip_verify) {
    curlapi::easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 0L);
    curlapi::easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 0L);
  }
  // The library copies blobs, so nothing of these outlives the request.
  auto blob = [](const std::string& pem) {
    return curl_blob{const_cast<char*>(pem.data()), pem.size(), CURL_BLOB_COPY};
  };
  if (!options_.ca_pem.empty()) {
    curl_blob ca = blob(options_.ca_pem);
    curlapi::easy_setopt(c, CURLOPT_CAINFO_BLOB, &ca);
  }
  if (!options_.client_cert_pem.empty() && !options_.client_key_pem.empty()) {
    curl_blob cert = blob(options_.client_cert_pem);
    curl_blob key = blob(options_.client_key_pem);
    curlapi::easy_setopt(c, CURLOPT_SSLCERTTYPE, "PEM");
    curlapi::easy_setopt(c, CURLOPT_SSLCERT_BLOB, &cert);
    curlapi::easy_setopt(c, CURLOPT_SSLKEYTYPE, "PEM");
    curlapi::easy_setopt(c, CURLOPT_SSLKEY_BLOB, &key);
  }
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

// Runs the exchange; the status code, or why there is none.
Expected<long> Perform(CURL* c, Exchange& x) {
  CURLcode rc = curlapi::easy_perform(c);
  // Nothing of this request may outlive it in the shared handle.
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
  if (rc != CURLE_OK) return Error{x.errbuf[0] != '\0' ? x.errbuf : curlapi::easy_strerror(rc)};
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

Expected<Response> CurlTransport::RoundTrip(Request& request) {
  std::string url = request.url;
  auto fail = [&](const std::string& why) {
    return Error{OpName(request.method) + " \"" + url + "\": " + why};
  };
  if (!TimeLeftMs(request)) return fail("context deadline exceeded");

  SharedHandle& shared = Shared();
  std::lock_guard lock(shared.mu);
  CURL* c = shared.easy;
  if (c == nullptr) return fail("the HTTP library could not be initialised");

  // The library turns a write answered 301, 302 or 303 into a GET (or
  // resends a PATCH without its body), and the caller would take the
  // redirect's answer for the write's. Only reads follow redirects there;
  // a write follows 307 and 308 itself.
  const bool library_follows = request.method == "GET" || request.method == "HEAD";
  Header header = request.header;
  for (int hops = 0;; ++hops) {
    curlapi::easy_reset(c);
    Exchange x;
    const std::optional<long> timeout_ms = TimeLeftMs(request);
    if (!timeout_ms) return fail("context deadline exceeded");
    SetExchange(c, url, library_follows, *timeout_ms, x);
    SetProxy(c, url);
    SetTls(c);
    x.headers = SetHeaders(c, header);
    SetBody(c, request);

    Expected<long> code = Perform(c, x);
    if (!code) return fail(code.error().message);
    Expected<std::string> next = NextLocation(c, *code, x.response, request, url, library_follows, hops);
    if (!next) return fail(next.error().message);
    if (next->empty()) return std::move(x.response);
    // Credentials stay with the origin they were meant for.
    if (Origin(*next) != Origin(url)) DropCredentials(header);
    url = *next;
  }
}

}  // namespace

std::shared_ptr<RoundTripper> NewTransport(const TransportOptions& options) {
  return std::make_shared<CurlTransport>(options);
}

void CloseIdleConnections() {
  SharedHandle& shared = Shared();
  std::lock_guard lock(shared.mu);
  if (shared.easy != nullptr) curlapi::easy_cleanup(shared.easy);
  shared.easy = curlapi::easy_init();
}

std::shared_ptr<RoundTripper> DefaultTransport() {
  static auto transport = NewTransport({});
  return transport;
}

}  // namespace lumora::hostsdk::http
