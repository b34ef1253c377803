#include "hostsdk/http/http.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <limits>
#include <map>
#include <thread>

#include "support/loopback_server.h"
#include "hostsdk/http/curl_transport.h"
#include "hostsdk/http/urlenc.h"

namespace lumora::hostsdk::http {
namespace {

using ::testing::HasSubstr;
using lumora::testing::LoopbackServer;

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
  EXPECT_EQ(QueryEscape("a b&c=d/é~"), "a+b%26c%3Dd%2F%C3%A9~");
  EXPECT_EQ(PathEscape("a b/c"), "a%20b%2Fc");
  auto merged = MergeQuery("https://h:9/p/q?z=1&a=%20#frag", {{"b", {"2", "1"}}, {"a", {"x"}}});
  ASSERT_TRUE(merged);
  EXPECT_EQ(*merged, "https://h:9/p/q?a=+&a=x&b=2&b=1&z=1#frag");
  EXPECT_FALSE(MergeQuery("http://h/?a=%g1", {{"b", {"1"}}}));
  EXPECT_FALSE(MergeQuery("http://[::1/", {{"b", {"1"}}}));
}

// Restores an environment variable at scope end.
class ScopedEnv {
 public:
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
    target_.On("/slow", [](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      res.set_content("late", "text/plain");
    });
    target_.On("/.*", [](const httplib::Request&, httplib::Response& res) { res.set_content("direct", "text/plain"); });
    proxy_.On(".*", [](const httplib::Request&, httplib::Response& res) { res.set_content("proxied", "text/plain"); });
    target_.Start();
    proxy_.Start();
  }

  std::string Fetch(const Client& client) {
    Request req;
    req.url = target_.Url("/x");
    auto resp = client.Do(req);
    return resp ? resp->body : "error: " + resp.error().message;
  }

  LoopbackServer target_, proxy_;
  ScopedEnv h1_{"HTTP_PROXY", nullptr}, h2_{"http_proxy", nullptr}, n1_{"NO_PROXY", nullptr},
      n2_{"no_proxy", nullptr};
};

TEST_F(TransportTest, ProxyComesFromTheEnvironmentInEitherCase) {
  Client client{NewTransport({}), std::chrono::seconds(5)};
  EXPECT_EQ(Fetch(client), "direct");
  {
    ScopedEnv p("HTTP_PROXY", proxy_.Url().c_str());
    EXPECT_EQ(Fetch(client), "proxied");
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
  TransportOptions no_proxy_options;
  no_proxy_options.proxy_from_environment = false;
  Client unproxied{NewTransport(no_proxy_options), std::chrono::seconds(5)};
  EXPECT_EQ(Fetch(unproxied), "direct");
}

TEST_F(TransportTest, OverallTimeOutEndsTheExchange) {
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
    EXPECT_EQ(resp->body, "GET ");
  }
}

// An answer past the bound is a failure, read no further than the bound.
TEST_F(TransportTest, AnswerLargerThanTheBoundIsRefused) {
  LoopbackServer big;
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
  EXPECT_EQ(flights->InFlight(), 7u);

  std::map<size_t, Expected<Response>> answers;
  while (flights->InFlight() > 0) {
    auto [tag, answer] = flights->Next();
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
  EXPECT_THAT(answers.at(6).error().message, ::testing::StartsWith("Get \"http://127.0.0.1:1/nothing\": "));
  // One at a time, no two handlers would ever overlap.
  EXPECT_GE(most.load(), 2) << "the requests were not in flight together";

  // Flights given up on with requests still in flight end them quietly.
  auto abandoned = client.NewFlights();
  Request request;
  request.url = server.Url("/slow/7");
  client.Start(*abandoned, 0, request);
  abandoned.reset();
}

}  // namespace
}  // namespace lumora::hostsdk::http
