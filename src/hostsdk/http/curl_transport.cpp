// The one place that talks to libcurl.
#include "hostsdk/http/curl_transport.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include "hostsdk/http/curl_api.h"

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
  std::string s = url.substr(0, pos);
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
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

std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r' || s[b] == '\n')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
  return std::string(s.substr(b, e - b));
}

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
    std::string l = Trim(line);
    auto sp1 = l.find(' ');
    resp->proto = l.substr(0, sp1);
    if (sp1 != std::string::npos) {
      resp->status_code = std::atoi(l.c_str() + sp1 + 1);
      auto sp2 = l.find(' ', sp1 + 1);
      std::string reason = sp2 == std::string::npos ? "" : Trim(l.substr(sp2 + 1));
      if (reason.empty()) reason = StatusText(resp->status_code);
      resp->status = std::to_string(resp->status_code) + (reason.empty() ? "" : " " + reason);
    }
    return size * n;
  }
  auto colon = line.find(':');
  if (colon != std::string_view::npos) {
    resp->header.Add(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
  }
  return size * n;
}

size_t OnRead(char* buffer, size_t size, size_t n, void* user) {
  auto* in = static_cast<std::istream*>(user);
  in->read(buffer, static_cast<std::streamsize>(size * n));
  if (in->bad()) return CURL_READFUNC_ABORT;
  return static_cast<size_t>(in->gcount());
}

class CurlTransport final : public RoundTripper {
 public:
  explicit CurlTransport(TransportOptions options) : options_(options) {}
  Expected<Response> RoundTrip(Request& request) override;

 private:
  TransportOptions options_;
};

struct SlistFree {
  void operator()(curl_slist* l) const { curlapi::slist_free_all(l); }
};

// "host[:port]" of a URL, for telling whether a redirect leaves the server.
std::string Authority(const std::string& url) {
  size_t start = url.find("://");
  start = start == std::string::npos ? 0 : start + 3;
  std::string host = url.substr(start, url.find_first_of("/?#", start) - start);
  std::transform(host.begin(), host.end(), host.begin(), [](unsigned char ch) { return std::tolower(ch); });
  return host;
}

bool IsRedirect(long code) { return code == 301 || code == 302 || code == 303 || code == 307 || code == 308; }

Expected<Response> CurlTransport::RoundTrip(Request& request) {
  std::string url = request.url;
  auto fail = [&](const std::string& why) {
    return Error{OpName(request.method) + " \"" + url + "\": " + why};
  };
  long timeout_ms = 0;
  if (request.deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*request.deadline - Clock::now()).count();
    if (left <= 0) return fail("context deadline exceeded");
    timeout_ms = static_cast<long>(left);
  }

  SharedHandle& shared = Shared();
  std::lock_guard lock(shared.mu);
  CURL* c = shared.easy;
  if (c == nullptr) return fail("the HTTP library could not be initialised");

  const std::string& m = request.method;
  // The library turns a write answered 301, 302 or 303 into a GET (or
  // resends a PATCH without its body), and the caller would take the
  // redirect's answer for the write's. Only reads follow redirects there;
  // a write follows 307 and 308, which keep method and body, itself.
  const bool library_follows = m == "GET" || m == "HEAD";
  Header header = request.header;
  Response response;
  for (int hops = 0;; ++hops) {
    curlapi::easy_reset(c);
    char errbuf[CURL_ERROR_SIZE] = {0};
    response = Response{};
    BodySink sink{&response};
    curlapi::easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
    curlapi::easy_setopt(c, CURLOPT_URL, url.c_str());
    curlapi::easy_setopt(c, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    curlapi::easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curlapi::easy_setopt(c, CURLOPT_FOLLOWLOCATION, library_follows ? 1L : 0L);
    curlapi::easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
    curlapi::easy_setopt(c, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    curlapi::easy_setopt(c, CURLOPT_WRITEFUNCTION, OnBody);
    curlapi::easy_setopt(c, CURLOPT_WRITEDATA, &sink);
    curlapi::easy_setopt(c, CURLOPT_HEADERFUNCTION, OnHeader);
    curlapi::easy_setopt(c, CURLOPT_HEADERDATA, &response);
    if (request.deadline) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*request.deadline - Clock::now()).count();
      if (left <= 0) return fail("context deadline exceeded");
      timeout_ms = static_cast<long>(left);
    }
    if (timeout_ms > 0) curlapi::easy_setopt(c, CURLOPT_TIMEOUT_MS, timeout_ms);

    // Explicit proxy settings, so upper-case variables count as well and the
    // choice does not depend on the library's own reading of the environment.
    std::string proxy, no_proxy;
    if (options_.proxy_from_environment) {
      std::string scheme = Scheme(url);
      if (scheme == "https") proxy = Env("HTTPS_PROXY", "https_proxy");
      else if (scheme == "http") proxy = Env("HTTP_PROXY", "http_proxy");
      no_proxy = Env("NO_PROXY", "no_proxy");
    }
    curlapi::easy_setopt(c, CURLOPT_PROXY, proxy.c_str());
    curlapi::easy_setopt(c, CURLOPT_NOPROXY, no_proxy.c_str());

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

    // Headers exactly as given: an empty value is sent as an empty header
    // (curl's "Name;" form), and curl's own Accept, Content-Type and Expect
    // defaults are suppressed.
    curl_slist* raw = nullptr;
    for (const auto& [name, values] : header.All()) {
      for (const auto& v : values) raw = curlapi::slist_append(raw, (v.empty() ? name + ";" : name + ": " + v).c_str());
    }
    if (!header.Has("Accept")) raw = curlapi::slist_append(raw, "Accept:");
    if (!header.Has("Content-Type")) raw = curlapi::slist_append(raw, "Content-Type:");
    raw = curlapi::slist_append(raw, "Expect:");
    std::unique_ptr<curl_slist, SlistFree> headers(raw);
    curlapi::easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());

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

    CURLcode rc = curlapi::easy_perform(c);
    // Nothing of this request may outlive it in the shared handle.
    curlapi::easy_setopt(c, CURLOPT_HTTPHEADER, nullptr);
    curlapi::easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);
    if (sink.too_large) {
      response = Response{};
      return fail("the answer is larger than " + std::to_string(kMaxResponseBytes >> 20) +
                  " MiB; it was not read further");
    }
    if (rc != CURLE_OK) return fail(errbuf[0] != '\0' ? errbuf : curlapi::easy_strerror(rc));
    long code = 0;
    curlapi::easy_getinfo(c, CURLINFO_RESPONSE_CODE, &code);
    if (response.status.empty()) {
      response.status_code = static_cast<int>(code);
      response.status = std::to_string(code) + " " + StatusText(static_cast<int>(code));
    }
    if (library_follows || !IsRedirect(code)) break;

    char* next = nullptr;
    curlapi::easy_getinfo(c, CURLINFO_REDIRECT_URL, &next);
    const std::string location = next != nullptr ? next : response.header.Get("Location");
    if (code != 307 && code != 308) {
      return fail("the server answered " + response.status + " with Location " + location +
                  "; a " + m + " request does not follow it");
    }
    if (location.empty()) break;  // nowhere to go: the answer is the redirect itself
    if (hops == 10) return fail("stopped after 10 redirects");
    if (request.body_stream) return fail("redirected to " + location + "; a streamed body cannot be sent again");
    // Credentials stay with the server they were meant for.
    if (Authority(location) != Authority(url)) header.Del("Authorization");
    url = location;
  }
  return response;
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
