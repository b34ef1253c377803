/*
 * Tests the REST client against a loopback server whose routes, set up once per test, answer a
 * fixed status and body, echo the request body, or list uploaded parts, while the server records
 * each request it saw. The tests cover several areas: refusals as errors from Do but as plain
 * responses from Send; decoding success bodies into typed destinations as JSON, YAML or bare text;
 * raw byte sinks; default and per-request headers; query merging; each kind of request body; and
 * multipart. They also check connection reuse, transport failures and URL parse errors. Two tests
 * need no fixture: one bounds hostile YAML, and one reads a raw socket to see an empty header
 * value.
 */
#include "hostsdk/common/rest/client.h"
#include "hostsdk/common/rest/unix_time.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <sstream>
#include <thread>

#include "support/loopback_server.h"

namespace lumora::hostsdk::rest {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using lumora::testing::LoopbackServer;

// Target for a service's error body. at throws when error_code is missing, so a strict decode
// fails without it; message falls back to empty.
struct ApiError {
  int error_code = 0;
  std::string message;
};
void from_json(const nlohmann::json& j, ApiError& e) {
  e.error_code = j.at("error_code").get<int>();
  e.message = j.value("message", "");
}

class RestClientTest : public ::testing::Test {
 protected:
  // reply captures status, body and type by value, because the handler outlives SetUp. Every route
  // has to be registered before Start.
  void SetUp() override {
    auto reply = [this](int status, std::string body, std::string type) {
      return [status, body, type](const httplib::Request&, httplib::Response& res) {
        res.status = status;
        res.set_content(body, type.c_str());
      };
    };
    server_.On("/404json", reply(404, R"({"error_code":40401,"message":"Topic not found"})", "application/json"));
    server_.On("/404text", reply(404, "404 page not found", "text/plain"));
    // The whitespace before the array must not stop the body decoding as JSON.
    server_.On("/ws-array", reply(200, " \n\t [1, 2, 3]", "application/json"));
    server_.On("/bare", reply(200, "hello", "text/plain"));
    server_.On("/yaml", reply(200, "name: orders\npartitions: 3\ntags: [a, b]\n", "application/yaml"));
    server_.On("/bad-json", reply(200, "{\"a\":", "application/json"));
    // No content is set, so the 204 arrives with an empty body.
    server_.On("/204", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
    server_.On("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.body, "text/plain");
    });
    // Each part is answered as [filename, content type, content], keyed by its field name.
    server_.On("/files", [](const httplib::Request& req, httplib::Response& res) {
      nlohmann::json out;
      for (const auto& [name, f] : req.files) out[name] = {f.filename, f.content_type, f.content};
      res.set_content(out.dump(), "application/json");
    });
    server_.Start();
  }

  // Members are destroyed in reverse order of declaration, so client_ goes before server_.
  LoopbackServer server_;
  Client client_;
};

// A refusal is an error whatever its body: it carries the status code and
// the body as they came, for the caller to read the service's error body;
// Send hands over the refusal's response itself.
TEST_F(RestClientTest, RefusalIsAnErrorResponseCarryingStatusAndBody) {
  struct Case {
    const char* path;
    const char* body;
  };
  for (const Case& c : {Case{"/404json", R"({"error_code":40401,"message":"Topic not found"})"},
                        Case{"/404text", "404 page not found"}}) {
    SCOPED_TRACE(c.path);
    nlohmann::json value;
    // Do turns the 404 into an error whose message embeds the body verbatim.
    const Expected<http::Response> r = client_.Do(GetRequest(server_.Url(c.path)), &value);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message, std::string("Error response from server. Status code: 404; message: ") + c.body);
    EXPECT_EQ(r.error().status, 404);
    EXPECT_EQ(r.error().body, c.body);
    EXPECT_TRUE(value.is_null());  // the success destination is not touched

    // Send returns the same 404 as a successful response, with its code, reason line and body.
    const Expected<http::Response> sent = client_.Send({}, GetRequest(server_.Url(c.path)));
    ASSERT_TRUE(sent.ok());
    EXPECT_EQ(sent->status_code, 404);
    EXPECT_EQ(sent->status, "404 Not Found");
    EXPECT_EQ(sent->body, c.body);
  }
  ApiError api;
  // The error body decodes into ApiError. A Status that tests false means success, so ASSERT_FALSE
  // asserts the decode worked.
  ASSERT_FALSE(Destination(&api).DecodeJsonStrict(client_.Do(GetRequest(server_.Url("/404json"))).error().body));
  EXPECT_EQ(api.error_code, 40401);
  EXPECT_EQ(api.message, "Topic not found");
}

// The destination's type chooses the reading: a JSON array into a vector, bare text into a string,
// a YAML body into a JSON value. A JSON body that is cut short fails with a parse error and status
// 0.
TEST_F(RestClientTest, SuccessBodiesDecodeAsJsonOrYaml) {
  std::vector<int> numbers;
  EXPECT_TRUE(client_.Do(GetRequest(server_.Url("/ws-array")), &numbers).ok());
  EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3}));

  std::string word;
  EXPECT_TRUE(client_.Do(GetRequest(server_.Url("/bare")), &word).ok());
  EXPECT_EQ(word, "hello");

  nlohmann::json doc;
  EXPECT_TRUE(client_.Do(GetRequest(server_.Url("/yaml")), &doc).ok());
  EXPECT_EQ(doc, nlohmann::json::parse(R"({"name":"orders","partitions":3,"tags":["a","b"]})"));

  const Expected<http::Response> bad = client_.Do(GetRequest(server_.Url("/bad-json")), &doc);
  ASSERT_FALSE(bad.ok());
  EXPECT_THAT(bad.error().message, HasSubstr("parse error"));
  EXPECT_EQ(bad.error().status, 0);  // a success that does not decode is no refusal
}

// YAML whose aliases point back at themselves or repeat a node ten million
// times, and a stray flow entry: each fails at once instead of recursing,
// growing or looping without end.
TEST(YamlDecodeTest, HostileDocumentsFailInBoundedTime) {
  // Each letter b to h is a list of ten aliases to the previous letter. h therefore repeats a 10^7
  // times and x 10^8 times.
  std::string laughs = "a: &a [x,x,x,x,x,x,x,x,x,x]\n";
  for (char c = 'b'; c <= 'h'; ++c) {
    laughs += std::string(1, c) + ": &" + std::string(1, c) + " [";
    for (int i = 0; i < 10; ++i) laughs += std::string(i ? "," : "") + "*" + std::string(1, static_cast<char>(c - 1));
    laughs += "]\n";
  }
  // The first two alias a node inside itself, one as a sequence and one as a map. All three inputs
  // must fail with the same message.
  for (const std::string& body : {std::string("&a [*a]"), std::string("&m {k: *m}"), laughs}) {
    SCOPED_TRACE(body);
    nlohmann::json value;
    const Status failed = Destination(&value).DecodeYaml(body);
    // A Status that tests true carries an error.
    ASSERT_TRUE(failed);
    EXPECT_THAT(failed->message, HasSubstr("nested too deeply or too large"));
  }
  nlohmann::json value;
  EXPECT_EQ(Destination(&value).DecodeYaml("# nothing\n\n")->message, "empty response body");
  EXPECT_FALSE(Destination(&value).DecodeYaml(",0"));
  EXPECT_TRUE(value.is_null());
}

// With a destination, the empty 204 body is an error. With no destination the request succeeds.
TEST_F(RestClientTest, EmptyBodyNeedsNoDestination) {
  nlohmann::json value;
  const Expected<http::Response> with_value = client_.Do(GetRequest(server_.Url("/204")), &value);
  ASSERT_FALSE(with_value.ok());
  EXPECT_EQ(with_value.error().message, "empty response body");
  EXPECT_TRUE(client_.Do(GetRequest(server_.Url("/204"))).ok());
}

// Both sinks receive the body byte for byte, whitespace included, with no decoding.
TEST_F(RestClientTest, ByteSinkReceivesTheRawBody) {
  ByteBuffer buffer;
  std::ostringstream stream;
  EXPECT_TRUE(client_.Do(GetRequest(server_.Url("/ws-array")), &buffer).ok());
  EXPECT_TRUE(client_.Do(GetRequest(server_.Url("/ws-array")), &stream).ok());
  EXPECT_EQ(buffer.data, " \n\t [1, 2, 3]");
  EXPECT_EQ(stream.str(), buffer.data);
}

// A request's own header replaces the default of the same name regardless of case, so only one
// X-Trace-Id is sent. A GET with no body still carries the JSON Accept and Content-Type unless the
// request sets Accept.
TEST_F(RestClientTest, GetCarriesDefaultHeadersAndJsonDefaults) {
  client_.DefaultHeader.Set("Authorization", "Bearer abc");
  client_.DefaultHeader.Set("User-Agent", "agent 1.0");
  client_.DefaultHeader.Set("X-Trace-Id", "default");
  ASSERT_TRUE(client_.Do(GetRequest(server_.Url("/echo")).Set("x-trace-id", "mine")).ok());
  ASSERT_TRUE(client_.Do(GetRequest(server_.Url("/echo")).Set("Accept", "text/plain")).ok());
  auto seen = server_.Seen();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].Header("Authorization"), "Bearer abc");
  EXPECT_EQ(seen[0].Header("User-Agent"), "agent 1.0");
  EXPECT_EQ(seen[0].Header("X-Trace-Id"), "mine");
  EXPECT_EQ(seen[0].headers.count("X-Trace-Id"), 1u);
  EXPECT_EQ(seen[0].Header("Accept"), "application/json");
  EXPECT_EQ(seen[0].Header("Content-Type"), "application/json");
  EXPECT_EQ(seen[0].body, "");
  EXPECT_EQ(seen[1].Header("Accept"), "text/plain");
}

// The test server drops empty header lines, so this one reads the raw request.
TEST(RawRequestTest, EmptyHeaderValueIsStillSent) {
  // addr is zeroed, so the port is 0 and the kernel picks a free one; getsockname reads it back.
  int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(listen(listener, 1), 0);
  socklen_t len = sizeof addr;
  getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
  std::string raw;
  // Reads only up to the end of the headers, then replies with Connection: close so the client
  // does not keep this socket.
  std::thread peer([&] {
    int c = accept(listener, nullptr, nullptr);
    char buf[4096];
    while (raw.find("\r\n\r\n") == std::string::npos) {
      ssize_t n = read(c, buf, sizeof buf);
      if (n <= 0) break;
      raw.append(buf, static_cast<size_t>(n));
    }
    const char reply[] = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    (void)!write(c, reply, sizeof reply - 1);
    close(c);
  });
  Client client;
  client.DefaultHeader.Set("Authorization", "");
  const Expected<http::Response> r =
      client.Do(GetRequest("http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/x"));
  // The join is needed before raw is read, since the peer thread writes it.
  peer.join();
  close(listener);
  http::CloseIdleConnections();
  EXPECT_TRUE(r.ok());
  // The header name and colon are sent with no space and no value.
  EXPECT_THAT(raw, HasSubstr("\r\nAuthorization:"));
  EXPECT_THAT(raw, Not(HasSubstr("Authorization: ")));
}

// The URL's own query and the added parameters merge, sorted by key, with values of one key kept
// in order. "&" is escaped as %26 and a space becomes "+".
TEST_F(RestClientTest, QueryIsMergedWithSortedKeys) {
  auto req = GetRequest(server_.Url("/echo?z=1&a=2")).Query("mode", "cli x").Query("a", "3&4").Query("page", "1");
  ASSERT_TRUE(client_.Do(req).ok());
  EXPECT_EQ(server_.Seen().at(0).target, "/echo?a=2&a=3%264&mode=cli+x&page=1&z=1");
}

TEST_F(RestClientTest, BodiesOfEveryKind) {
  struct Case {
    Request request;
    std::string body;
    std::string content_type;
  };
  nlohmann::json record = {{"name", "<t&>"}, {"partitions", 3}};
  std::vector<Case> cases = {
      {PostRequest(server_.Url("/echo")).Body(record), R"({"name":"\u003ct\u0026\u003e","partitions":3})",
       "application/json"},
      {PutRequest(server_.Url("/echo")).Body("plain text"), "plain text", "application/json"},
      {PatchRequest(server_.Url("/echo")).Body(Bytes{'a', 0, 'b'}), std::string("a\0b", 3), "application/json"},
      {PostRequest(server_.Url("/echo")).Body(std::make_shared<std::istringstream>("streamed")), "streamed",
       "application/json"},
      {PostRequest(server_.Url("/echo")).Field("b", "2").Field("a", "x y").Field("a", "z"), "a=x+y&a=z&b=2",
       "application/x-www-form-urlencoded"},
      {DeleteRequest(server_.Url("/echo")), "", "application/json"},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    std::string got;
    ByteBuffer buf;
    // /echo returns the received body, so buf holds what was sent. Seen().back() is this request.
    const Expected<http::Response> r = client_.Do(cases[i].request, &buf);
    ASSERT_TRUE(r.ok()) << i << ": " << r.error().message;
    EXPECT_EQ(buf.data, cases[i].body) << i;
    auto seen = server_.Seen().back();
    EXPECT_EQ(seen.method, cases[i].request.Method()) << i;
    EXPECT_EQ(seen.Header("Content-Type"), cases[i].content_type) << i;
  }
}

TEST_F(RestClientTest, MultipartCarriesFilesAndFields) {
  // The first file names no type, so it goes as application/octet-stream. The quotes in its
  // filename arrive backslash-escaped.
  auto req = PostRequest(server_.Url("/files"))
                 .File("schema", "my \"s\".avsc", std::make_shared<std::istringstream>("{\"type\":\"record\"}"))
                 .File("other", "x.bin", std::make_shared<std::istringstream>("xyz"), "text/plain")
                 .Field("note", "hi");
  nlohmann::json got;
  const Expected<http::Response> r = client_.Do(req, &got);
  ASSERT_TRUE(r.ok()) << r.error().message;
  EXPECT_EQ(got["schema"], nlohmann::json({"my \\\"s\\\".avsc", "application/octet-stream", "{\"type\":\"record\"}"}));
  EXPECT_EQ(got["other"], nlohmann::json({"x.bin", "text/plain", "xyz"}));
  // A plain field arrives as a part with no filename; index 2 is its content.
  EXPECT_EQ(got["note"][2], "hi");
  EXPECT_THAT(server_.Seen().back().Header("Content-Type"), HasSubstr("multipart/form-data; boundary="));
}

// to_json always throws, so this value can never be encoded.
struct Unencodable {};
void to_json(nlohmann::json&, const Unencodable&) { throw std::runtime_error("unsupported value: NaN"); }

// The encoding error comes back with status 0, before any connection is made, so the server sees
// nothing.
TEST_F(RestClientTest, ValueThatIsNotJsonFailsBeforeSending) {
  const Expected<http::Response> r = client_.Do(PostRequest(server_.Url("/echo")).Body(Unencodable{}));
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message, "Invalid JSON request: unsupported value: NaN");
  EXPECT_EQ(r.error().status, 0);
  EXPECT_TRUE(server_.Seen().empty());
}

// All five requests come from the same remote port, so one kept-alive connection carries them.
TEST_F(RestClientTest, ConsecutiveRequestsShareOneConnection) {
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(client_.Do(GetRequest(server_.Url("/echo"))).ok());
  auto seen = server_.Seen();
  ASSERT_EQ(seen.size(), 5u);
  for (const auto& s : seen) EXPECT_EQ(s.remote_port, seen[0].remote_port);
}

// With the server stopped, the error names the method and URL and has no status. Send fails too
// rather than returning a response.
TEST_F(RestClientTest, TransportFailureHasNoStatus) {
  int port = server_.port();
  server_.Stop();
  const Expected<http::Response> r = client_.Do(GetRequest("http://127.0.0.1:" + std::to_string(port) + "/x"));
  ASSERT_FALSE(r.ok());
  EXPECT_THAT(r.error().message, HasSubstr("Get \"http://127.0.0.1:"));
  EXPECT_EQ(r.error().status, 0);
  EXPECT_FALSE(client_.Send({}, GetRequest("http://127.0.0.1:" + std::to_string(port) + "/x")).ok());
}

// The bad escape in the URL's own query is reported when the added parameter is merged into it.
TEST_F(RestClientTest, BadUrlWithQueryIsAParseError) {
  const Expected<http::Response> r = client_.Do(GetRequest(server_.Url("/echo?a=%zz")).Query("b", "1"));
  ASSERT_FALSE(r.ok());
  EXPECT_THAT(r.error().message, HasSubstr("invalid URL escape \"%zz\""));
}

// Only whole integer seconds are read; a fraction or a string throws.
TEST(UnixTimeTest, ReadsAndWritesWholeSeconds) {
  UnixTime t = nlohmann::json(1700000000).get<UnixTime>();
  EXPECT_EQ(t.seconds, 1700000000);
  EXPECT_EQ(nlohmann::json(t).dump(), "1700000000");
  EXPECT_THROW(nlohmann::json(1.5).get<UnixTime>(), nlohmann::json::exception);
  EXPECT_THROW(nlohmann::json("1").get<UnixTime>(), nlohmann::json::exception);
}

}  // namespace
}  // namespace lumora::hostsdk::rest
