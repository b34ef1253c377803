/*
 * Tests the host SDK's HTTP layer against loopback servers: header-name canonicalizing, URL
 * escaping and query merging, proxy selection from the environment, overall time-outs, the
 * redirect rules for reads, writes and credentials, size bounds on answers, and Flights, which
 * runs several requests at once and hands answers back by tag. The servers record what they saw,
 * so tests check both the client's result and what actually reached each server. ScopedEnv keeps
 * environment changes from leaking between tests.
 */
#include "hostsdk/http/http.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <thread>

#include "support/loopback_server.h"
#include "hostsdk/http/curl_transport.h"
#include "hostsdk/http/urlenc.h"

namespace lumora::hostsdk::http {
namespace {

using ::testing::HasSubstr;
using lumora::testing::LoopbackServer;

// Canonical form capitalizes the first letter and each letter after a hyphen, and lowercases the
// rest. A name holding a space comes back unchanged. Header keys on that form, so Add under link
// and LINK gathers both values under Link, and Set replaces them with one.
TEST(HeaderTest, NamesAreCanonical) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"content-type", "Content-Type"}, {"X-AUTH-TOKEN", "X-Auth-Token"}, {"accept", "Accept"},
      {"www-authenticate", "Www-Authenticate"}, {"bad name", "bad name"}};
  for (const auto& [in, want] : cases) EXPECT_EQ(CanonicalHeaderKey(in), want);
  Header h;
  h.Add("link", "a");
  h.Add("LINK", "b");
  EXPECT_EQ(h.Values("Link"), (std::vector<std::string>{"a", "b"}));
  h.Set("link", "c");
  EXPECT_EQ(h.Get("Link"), "c");
}

TEST(UrlEncodingTest, EscapesAndMerges) {
  // QueryEscape writes a space as + and escapes &, =, / and each UTF-8 byte of é, keeping ~.
  // PathEscape writes a space as %20.
  EXPECT_EQ(QueryEscape("a b&c=d/é~"), "a+b%26c%3Dd%2F%C3%A9~");
  EXPECT_EQ(PathEscape("a b/c"), "a%20b%2Fc");
  // The merged query is re-encoded (%20 becomes +) and sorted by key. Within a key, existing
  // values come first and added ones keep their given order, so b stays 2 then 1. The fragment
  // survives.
  auto merged = MergeQuery("https://h:9/p/q?z=1&a=%20#frag", {{"b", {"2", "1"}}, {"a", {"x"}}});
  ASSERT_TRUE(merged);
  EXPECT_EQ(*merged, "https://h:9/p/q?a=+&a=x&b=2&b=1&z=1#frag");
  // A bad percent escape or an unclosed IPv6 bracket makes the merge fail.
  EXPECT_FALSE(MergeQuery("http://h/?a=%g1", {{"b", {"1"}}}));
  EXPECT_FALSE(MergeQuery("http://[::1/", {{"b", {"1"}}}));
}

// Restores an environment variable at scope end.
class ScopedEnv {
 public:
  // Only the name pointer is kept, so it must outlive the object. A null value unsets the variable
  // for the scope.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class TransportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // /slow sleeps 1.5 s, past the 1 s limit of the time-out test. The body of every other answer
    // tells whether the target or the proxy took the request.
    target_.On("/slow", [](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      res.set_content("late", "text/plain");
    });
    target_.On("/.*", [](const httplib::Request&, httplib::Response& res) { res.set_content("direct", "text/plain"); });
    proxy_.On(".*", [](const httplib::Request&, httplib::Response& res) { res.set_content("proxied", "text/plain"); });
    target_.Start();
    proxy_.Start();
  }

  // A failure comes back as text, so an unexpected error shows up in the mismatch instead of
  // stopping the test.
  std::string Fetch(const Client& client) {
    Request req;
    req.url = target_.Url("/x");
    auto resp = client.Do(req);
    return resp ? resp->body : "error: " + resp.error().message;
  }

  LoopbackServer target_, proxy_;
  // All four proxy variables start unset for each test and get their old values back afterwards.
  ScopedEnv h1_{"HTTP_PROXY", nullptr}, h2_{"http_proxy", nullptr}, n1_{"NO_PROXY", nullptr},
      n2_{"no_proxy", nullptr};
};

TEST_F(TransportTest, ProxyComesFromTheEnvironmentInEitherCase) {
  // One client serves every step, so the proxy variables are read per request, not when the client
  // is made.
  Client client{NewTransport({}), std::chrono::seconds(5)};
  EXPECT_EQ(Fetch(client), "direct");
  {
    ScopedEnv p("HTTP_PROXY", proxy_.Url().c_str());
    EXPECT_EQ(Fetch(client), "proxied");
    // Through a proxy, the request line carries the full target URL, not just the path.
    EXPECT_EQ(proxy_.Seen().back().target, target_.Url("/x"));
    ScopedEnv n("NO_PROXY", "127.0.0.1");
    EXPECT_EQ(Fetch(client), "direct");
  }
  {
    ScopedEnv p("http_proxy", proxy_.Url().c_str());
    EXPECT_EQ(Fetch(client), "proxied");
    ScopedEnv n("no_proxy", "localhost,127.0.0.1");
    EXPECT_EQ(Fetch(client), "direct");
  }
  ScopedEnv p("HTTP_PROXY", proxy_.Url().c_str());
  // With proxy_from_environment off, HTTP_PROXY is ignored even while set.
  TransportOptions no_proxy_options;
  no_proxy_options.proxy_from_environment = false;
  Client unproxied{NewTransport(no_proxy_options), std::chrono::seconds(5)};
  EXPECT_EQ(Fetch(unproxied), "direct");
}

TEST_F(TransportTest, OverallTimeOutEndsTheExchange) {
  // A null transport still sends the request. The 1 s limit covers the whole exchange, so the 1.5
  // s handler makes it fail.
  Client client{nullptr, std::chrono::seconds(1)};
  Request req;
  req.url = target_.Url("/slow");
  auto resp = client.Do(req);
  ASSERT_FALSE(resp);
  EXPECT_THAT(resp.error().message, HasSubstr("timed out"));
}

// A write answered 301, 302 or 303 is not turned into a GET of the Location:
// it fails with the status and the Location, and nothing else is sent. 307
// and 308 keep method and body; reads follow as they always did; the
// credentials do not go to another server.
class RedirectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The status and Location come from the path, so one route serves every redirect case. /target
    // echoes method and body so a test can see what was replayed.
    server_.On("/moved/(\\d+)/(.*)", [](const httplib::Request& req, httplib::Response& res) {
      res.status = std::stoi(req.matches[1]);
      res.set_header("Location", req.matches[2].str());
    });
    server_.On("/target", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.method + " " + req.body, "text/plain");
    });
    elsewhere_.On("/target", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.method + " elsewhere", "text/plain");
    });
    server_.Start();
    elsewhere_.Start();
  }

  // A new client is made per call. GET carries no body, and the Authorization header lets tests
  // see where credentials went.
  Expected<Response> Send(const std::string& method, int status, const std::string& location) {
    Request req;
    req.method = method;
    req.url = server_.Url("/moved/" + std::to_string(status) + "/" + location);
    if (method != "GET") req.body = R"({"name":"newtopic"})";
    req.header.Set("Authorization", "Bearer secret");
    return Client{NewTransport({}), std::chrono::seconds(5)}.Do(req);
  }

  LoopbackServer server_, elsewhere_;
};

TEST_F(RedirectTest, WritesDoNotFollowSeeOtherAndMoved) {
  for (int status : {301, 302, 303}) {
    for (const std::string method : {"POST", "PATCH", "PUT", "DELETE"}) {
      SCOPED_TRACE(method + " " + std::to_string(status));
      const size_t before = server_.Seen().size();
      auto resp = Send(method, status, server_.Url("/target"));
      ASSERT_FALSE(resp);
      EXPECT_THAT(resp.error().message, HasSubstr(std::to_string(status) + " "));
      EXPECT_THAT(resp.error().message, HasSubstr("Location " + server_.Url("/target")));
      // Exactly one request arrived: the one that drew the redirect.
      EXPECT_EQ(server_.Seen().size(), before + 1) << "the Location must not be requested";
    }
  }
}

TEST_F(RedirectTest, TemporaryAndPermanentRedirectsKeepMethodAndBody) {
  for (int status : {307, 308}) {
    for (const std::string method : {"POST", "PATCH"}) {
      SCOPED_TRACE(method + " " + std::to_string(status));
      auto resp = Send(method, status, server_.Url("/target"));
      ASSERT_TRUE(resp) << resp.error().message;
      EXPECT_EQ(resp->body, method + R"( {"name":"newtopic"})");
      EXPECT_EQ(server_.Seen().back().Header("Authorization"), "Bearer secret");
    }
  }
  auto moved = Send("POST", 307, elsewhere_.Url("/target").replace(7, 9, "localhost"));
  ASSERT_TRUE(moved) << moved.error().message;
  EXPECT_EQ(moved->body, "POST elsewhere");
  EXPECT_FALSE(elsewhere_.Seen().back().HasHeader("Authorization"));
}

TEST_F(RedirectTest, ReadsFollowAsBefore) {
  for (int status : {301, 302, 303, 307, 308}) {
    SCOPED_TRACE(status);
    auto resp = Send("GET", status, server_.Url("/target"));
    ASSERT_TRUE(resp) << resp.error().message;
    // A GET has no body, so the echo is the method and a space.
    EXPECT_EQ(resp->body, "GET ");
  }
}

// A self-signed TLS server on loopback that answers "/moved/STATUS/LOCATION"
// with that redirect and anything else with the method and body it got,
// remembering the Authorization header of the last request.
class TlsLoopback {
 public:
  explicit TlsLoopback(const std::string& dir)
      : made_(std::system(("openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout " + dir +
                           "/key.pem -out " + dir + "/cert.pem 2>/dev/null").c_str()) == 0),
        server_((dir + "/cert.pem").c_str(), (dir + "/key.pem").c_str()) {
    // Handlers run on server threads, so the recorded header is guarded by mu_.
    auto answer = [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mu_);
      authorization_ = req.has_header("Authorization") ? req.get_header_value("Authorization") : "(none)";
      // Three matches mean the /moved pattern matched: the whole path plus the status and Location
      // groups.
      if (req.matches.size() == 3) {
        res.status = std::stoi(req.matches[1]);
        res.set_header("Location", req.matches[2].str());
        return;
      }
      res.set_content(req.method + " " + req.body, "text/plain");
    };
    // Only GET, POST and PATCH are routed, which covers every method the TLS tests send.
    for (const char* pattern : {"/moved/(\\d+)/(.*)", "/.*"}) {
      server_.Get(pattern, answer);
      server_.Post(pattern, answer);
      server_.Patch(pattern, answer);
    }
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // Waits at most 500 × 2 ms, about one second, for the listener to come up.
    for (int i = 0; i < 500 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ~TlsLoopback() {
    CloseIdleConnections();
    server_.stop();
    thread_.join();
  }
  bool Made() const { return made_; }
  std::string Url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(port_) + path; }
  std::string Authorization() {
    std::lock_guard lock(mu_);
    return authorization_;
  }

 private:
  // Declared before server_, so it is initialized first: the certificate files exist before
  // server_ reads them.
  bool made_;
  httplib::SSLServer server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mu_;
  std::string authorization_;
};

std::string TempDir() {
  char dir[] = "/tmp/lm-http-XXXXXX";
  // mkdtemp fills in the X's of dir in place and returns null on failure.
  return mkdtemp(dir) != nullptr ? dir : "/tmp";
}

Expected<Response> SendWithSecret(const std::string& method, const std::string& url) {
  Request req;
  req.method = method;
  req.url = url;
  if (method != "GET") req.body = R"({"apikey":"SECRET-KEY"})";
  req.header.Set("Authorization", "Bearer secret");
  TransportOptions options;
  // Verification is skipped so the self-signed certificate is accepted. The secret sits in both
  // header and body, so either leak would show.
  options.insecure_skip_verify = true;
  return Client{NewTransport(options), std::chrono::seconds(5)}.Do(req);
}

// What was sent encrypted is never sent again in clear text: a request over
// https redirected to http fails, and the plain server hears nothing.
TEST(TlsRedirectTest, HttpsIsNeverFollowedToHttp) {
  const std::string dir = TempDir();
  TlsLoopback tls(dir);
  ASSERT_TRUE(tls.Made()) << "openssl could not make a certificate";
  LoopbackServer plain;
  plain.On(".*", [](const httplib::Request&, httplib::Response& res) { res.set_content("clear", "text/plain"); });
  plain.Start();
  // Writes on 307 and 308 and reads on 302 and 307 must all fail when led from https to http.
  for (const auto& [method, status] : std::vector<std::pair<std::string, int>>{
           {"POST", 307}, {"PATCH", 308}, {"GET", 302}, {"GET", 307}}) {
    SCOPED_TRACE(method + " " + std::to_string(status));
    auto resp = SendWithSecret(method, tls.Url("/moved/" + std::to_string(status) + "/" + plain.Url("/target")));
    ASSERT_FALSE(resp) << resp->body;
    EXPECT_THAT(resp.error().message, HasSubstr(plain.Url("/target").substr(0, 4)));
  }
  // gtest evaluates the streamed message only when the check fails, so front() is reached only
  // when Seen() is non-empty.
  EXPECT_TRUE(plain.Seen().empty()) << plain.Seen().front().method << " " << plain.Seen().front().body;
  std::filesystem::remove_all(dir);
}

// Credentials go only to the origin they were meant for: an answer from
// http://127.0.0.1:P that leads to https://127.0.0.1:P changes the scheme,
// so the write follows without the Authorization header. (A proxy answers
// for the plain URL, as a TLS port cannot.)
TEST(TlsRedirectTest, CredentialsAreDroppedWhenTheSchemeChanges) {
  const std::string dir = TempDir();
  TlsLoopback tls(dir);
  ASSERT_TRUE(tls.Made()) << "openssl could not make a certificate";
  const std::string target = tls.Url("/target");
  LoopbackServer proxy;
  // The proxy answers every plain request with a 307 to the TLS target.
  proxy.On(".*", [&](const httplib::Request&, httplib::Response& res) {
    res.status = 307;
    res.set_header("Location", target);
  });
  proxy.Start();
  // HTTPS_PROXY is cleared in both cases, so the second hop goes straight to the TLS server.
  ScopedEnv p("HTTP_PROXY", proxy.Url().c_str()), n1("NO_PROXY", nullptr), n2("no_proxy", nullptr),
      s1("HTTPS_PROXY", nullptr), s2("https_proxy", nullptr);
  auto resp = SendWithSecret("POST", "http" + target.substr(5));
  ASSERT_TRUE(resp) << resp.error().message;
  EXPECT_EQ(resp->body, R"(POST {"apikey":"SECRET-KEY"})");
  EXPECT_EQ(proxy.Seen().size(), 1u);
  // The body was replayed, but the Authorization header was not.
  EXPECT_EQ(tls.Authorization(), "(none)");
  std::filesystem::remove_all(dir);
}

// A header line past the library's bound fails with a text that says so,
// not with "Out of memory".
TEST_F(TransportTest, HugeHeaderIsNotReportedAsOutOfMemory) {
  LoopbackServer server;
  server.On(".*", [](const httplib::Request&, httplib::Response& res) {
    // One Link value of 1 << 20 = 1,048,576 characters, about 1 MiB.
    res.set_header("Link", "<" + std::string(1 << 20, 'a') + ">; rel=\"next\"");
    res.set_content("[]", "application/json");
  });
  server.Start();
  Request req;
  req.url = server.Url("/x");
  auto resp = Client{NewTransport({}), std::chrono::seconds(5)}.Do(req);
  ASSERT_FALSE(resp);
  EXPECT_THAT(resp.error().message, HasSubstr("a header is larger than the HTTP library takes"));
  EXPECT_THAT(resp.error().message, ::testing::Not(HasSubstr("Out of memory")));
}

// An answer past the bound is a failure, read no further than the bound.
TEST_F(TransportTest, AnswerLargerThanTheBoundIsRefused) {
  LoopbackServer big;
  // 32 << 20 = 33,554,432 bytes, or 32 MiB. /big is one byte more and must fail, while /fits is
  // exactly the bound and must pass, so the bound is inclusive.
  big.On("/big", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string((size_t{32} << 20) + 1, 'x'), "text/plain");
  });
  big.On("/fits", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(size_t{32} << 20, 'x'), "text/plain");
  });
  big.Start();
  Client client{NewTransport({}), std::chrono::seconds(30)};
  Request req;
  req.url = big.Url("/big");
  auto resp = client.Do(req);
  ASSERT_FALSE(resp);
  EXPECT_THAT(resp.error().message, HasSubstr("the answer is larger than 32 MiB"));
  req.url = big.Url("/fits");
  auto fits = client.Do(req);
  ASSERT_TRUE(fits) << fits.error().message;
  EXPECT_EQ(fits->body.size(), size_t{32} << 20);
}

// Seconds enough to pass the clock's nanosecond range once added to now: no
// deadline, rather than one that wrapped round into the past.
TEST_F(TransportTest, TimeOutBeyondTheClockMeansNoDeadline) {
  // int64 nanoseconds span about 9.22e9 seconds (roughly 292 years), so 9.3e9 seconds is already
  // past the range. Both values must still fetch normally.
  for (long long seconds : {9300000000LL, std::numeric_limits<long long>::max()}) {
    SCOPED_TRACE(seconds);
    Client client{nullptr, std::chrono::seconds(seconds)};
    EXPECT_EQ(Fetch(client), "direct");
  }
}

// Requests handed to flights are in flight together; each comes back once,
// under its own tag, as RoundTrip would have answered it: a read's
// redirect followed, a refused connection an error naming the request.
TEST(FlightsTest, RequestsInFlightTogetherComeBackUnderTheirTags) {
  LoopbackServer server;
  std::atomic<int> active{0}, most{0};
  server.On("/slow/(\\d+)", [&](const httplib::Request& req, httplib::Response& res) {
    // active counts handlers running now. The loop raises most to that count, with
    // compare_exchange_weak reloading seen on each failure and stopping once most is at least now.
    const int now = ++active;
    for (int seen = most; now > seen && !most.compare_exchange_weak(seen, now);) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    --active;
    res.set_content(req.matches[1].str(), "text/plain");
  });
  server.On("/moved", [&](const httplib::Request&, httplib::Response& res) {
    res.status = 302;
    res.set_header("Location", server.Url("/slow/99"));
  });
  server.Start();

  // Seven requests: five slow ones, a redirect that lands on /slow/99, and one to loopback port 1,
  // whose connection is expected to be refused.
  Client client{NewTransport({}), std::chrono::seconds(20)};
  auto flights = client.NewFlights();
  auto start = [&](size_t tag, const std::string& url) {
    Request request;
    request.url = url;
    client.Start(*flights, tag, request);
  };
  for (size_t i = 0; i < 5; ++i) start(i, server.Url("/slow/" + std::to_string(i)));
  start(5, server.Url("/moved"));
  start(6, "http://127.0.0.1:1/nothing");
  // Start returns without waiting, so all seven count as in flight at once.
  EXPECT_EQ(flights->InFlight(), 7u);

  std::map<size_t, Expected<Response>> answers;
  while (flights->InFlight() > 0) {
    auto [tag, answer] = flights->Next();
    // A false second from emplace means the tag was already answered.
    EXPECT_TRUE(answers.emplace(tag, std::move(answer)).second) << "tag " << tag << " came back twice";
  }
  ASSERT_EQ(answers.size(), 7u);
  for (size_t i = 0; i < 5; ++i) {
    ASSERT_TRUE(answers.at(i)) << answers.at(i).error().message;
    EXPECT_EQ(answers.at(i)->body, std::to_string(i));
  }
  ASSERT_TRUE(answers.at(5)) << answers.at(5).error().message;
  EXPECT_EQ(answers.at(5)->body, "99");
  ASSERT_FALSE(answers.at(6));
  // The error names the method and the quoted URL before the cause.
  EXPECT_THAT(answers.at(6).error().message, ::testing::StartsWith("Get \"http://127.0.0.1:1/nothing\": "));
  // One at a time, no two handlers would ever overlap.
  EXPECT_GE(most.load(), 2) << "the requests were not in flight together";

  // Flights given up on with requests still in flight end them quietly.
  auto abandoned = client.NewFlights();
  Request request;
  request.url = server.Url("/slow/7");
  client.Start(*abandoned, 0, request);
  // Destroying the Flights while /slow/7 is still being served must neither hang nor crash the
  // test.
  abandoned.reset();
}

}  // namespace
}  // namespace lumora::hostsdk::http
