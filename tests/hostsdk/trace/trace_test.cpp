#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "hostsdk/common/rest/client.h"
#include "hostsdk/http/curl_transport.h"
#include "support/loopback_server.h"
#include "hostsdk/terminal/colors.h"
#include "hostsdk/trace/logger.h"
#include "hostsdk/trace/sanitize.h"
#include "hostsdk/trace/transport.h"

namespace lumora::hostsdk::trace {
namespace {

using ::testing::ContainsRegex;
using ::testing::HasSubstr;
using ::testing::Not;
using lumora::testing::LoopbackServer;

constexpr const char* kMask = "[PRIVATE DATA HIDDEN]";

std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class TempDir {
 public:
  TempDir() {
    char tmpl[] = "/tmp/lm-trace-XXXXXX";
    path_ = mkdtemp(tmpl);
  }
  ~TempDir() { std::system(("rm -rf '" + path_ + "'").c_str()); }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

TEST(SanitizeTest, MasksSecretsAndKeepsTheRest) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Authorization: Bearer abc.def\r\nAccept: x", "Authorization: [PRIVATE DATA HIDDEN]\r\nAccept: x"},
      {"X-Auth-Refresh-Token: r1\nX-Other: v", "X-Auth-Refresh-Token: [PRIVATE DATA HIDDEN]\nX-Other: v"},
      {"grant_type=refresh_token&refresh_token=RT1&apikey=K", "grant_type=refresh_token&refresh_token=" +
                                                                  std::string(kMask) + "&apikey=" + kMask},
      {"api_key=K1&Password=p&client_secret=s&x=1",
       "api_key=" + std::string(kMask) + "&Password=" + kMask + "&client_secret=" + kMask + "&x=1"},
      {R"({"access_token":"AT","token_type":"Bearer","expires_in":3600})",
       R"({"access_token":"[PRIVATE DATA HIDDEN]","token_type":"Bearer","expires_in":3600})"},
      {R"({"apiKey": "K", "api_key":"K2","api-key":"K3","name":"n"})",
       R"({"apiKey":"[PRIVATE DATA HIDDEN]", "api_key":"[PRIVATE DATA HIDDEN]","api-key":"[PRIVATE DATA HIDDEN]","name":"n"})"},
      {R"({"password":"p,a\"ss","user":"u"})", R"({"password":"[PRIVATE DATA HIDDEN]","user":"u"})"},
      {R"({"secret_key":"s1","clientSecret":"s2"})",
       R"({"secret_key":"[PRIVATE DATA HIDDEN]","clientSecret":"[PRIVATE DATA HIDDEN]"})"},
      {R"({"authorization":"Bearer eyJ.x-y_z"})", R"({"authorization":"Bearer [PRIVATE DATA HIDDEN]"})"},
      {"plain text with no secrets", "plain text with no secrets"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(Sanitize(in), want) << in;
  // Masking twice changes nothing more.
  for (const auto& [in, want] : cases) EXPECT_EQ(Sanitize(want), want);
}

// Keys ending in "key", values written any way JSON allows, and header
// names that hold a secret word; the token's type and lifetime stay.
TEST(SanitizeTest, MasksEveryWayASecretCanBeWritten) {
  const std::string m = kMask;
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"tls_key":"-----BEGIN PRIVATE KEY-----\nMI,IE\n","tls_cert":"C"})",
       R"({"tls_key":")" + m + R"(","tls_cert":"C"})"},
      {R"({"api_key" : "a,b", "apikey":"k", "key":"k2", "ssh-Key":"k3"})",
       R"({"api_key":")" + m + R"(", "apikey":")" + m + R"(", "key":")" + m + R"(", "ssh-Key":")" + m + R"("})"},
      {R"({"api\u005fkey":"escaped key","keys":"listed"})", R"({"api\u005fkey":")" + m + R"(","keys":"listed"})"},
      {"{\n  \"password\"\n    :\t\"p w\\\\\",\n  \"user\": \"u\"\n}",
       "{\n  \"password\":\"" + m + "\",\n  \"user\": \"u\"\n}"},
      {R"({"token_type":"Bearer","expires_in":3600,"ims_token":"i","refresh_token_expiration":99})",
       R"({"token_type":"Bearer","expires_in":3600,"ims_token":")" + m + R"(","refresh_token_expiration":99})"},
      {R"({"note":"a \"password\": inside","name":"n"})", R"({"note":"a \"password\": inside","name":"n"})"},
      {"HTTP/1.1 200 OK\r\nTruststore-Password: tp\r\nX-Api-Key: k\r\nKeep-Alive: timeout=5\r\n"
       "Proxy-Authorization: Basic x\r\nX-Auth-Token: t\r\n\r\n",
       "HTTP/1.1 200 OK\r\nTruststore-Password: " + m + "\r\nX-Api-Key: " + m + "\r\nKeep-Alive: timeout=5\r\n"
       "Proxy-Authorization: " + m + "\r\nX-Auth-Token: " + m + "\r\n\r\n"},
      {"GET /x?pagesize=1&token=abc HTTP/1.1\r\nHost: h\r\n",
       "GET /x?pagesize=1&token=" + m + " HTTP/1.1\r\nHost: h\r\n"},
      // A byte that is not UTF-8 is part of the value it stands in.
      {"GET /x?password=\xffhunter2&a=b HTTP/1.1", "GET /x?password=" + m + "&a=b HTTP/1.1"},
      // Numbers under a secret key, indented YAML keys and cookies.
      {R"({"password": 12345,"pin_secret":[-1.5e3,true],"refresh_token_expiration":99})",
       R"({"password":")" + m + R"(","pin_secret":[")" + m + R"(",")" + m + R"("],"refresh_token_expiration":99})"},
      {"kafka:\n  password: hunter2\n  users:\n  - token: t1\n    name: n\n",
       "kafka:\n  password: " + m + "\n  users:\n  - token: " + m + "\n    name: n\n"},
      // JSON written into a string, and JSON as a form value.
      {R"({"config":"{\"password\":\"x\",\"n\":1}","name":"n"})",
       R"({"config":"{\"password\":\")" + m + R"(\",\"n\":1}","name":"n"})"},
      {R"(sent data={"password":"x","n":1} token={abc})",
       R"(sent data={"password":")" + m + R"(","n":1} token=)" + m},
      {"HTTP/1.1 200 OK\r\nSet-Cookie: session=abc; HttpOnly\r\nCookie: a=b\r\n\r\n",
       "HTTP/1.1 200 OK\r\nSet-Cookie: " + m + "\r\nCookie: " + m + "\r\n\r\n"},
      // Keys without double quotes: YAML flow maps, Python dicts, scripts.
      {"{password: hunter2, user: u}", "{password: \"" + m + "\", user: u}"},
      {"{'password': 'my secret', 'user': 'u'}", "{'password': \"" + m + "\", 'user': 'u'}"},
      {"sent {token: \"abc\", n: 1, auth: {'api_key':'k 1', 'id': 'a:b'}}",
       "sent {token: \"" + m + "\", n: 1, auth: {'api_key':\"" + m + "\", 'id': 'a:b'}}"},
      {"{'note': 'it is', \"password\" : 'x'}", "{'note': 'it is', \"password\":\"" + m + "\"}"},
      {"{\n  password: x\n  user: u\n}", "{\n  password: \"" + m + "\"\n  user: u\n}"},
      {"{'url': 'h?token=abc', 'n': 1}", "{'url': 'h?token=" + m + "', 'n': 1}"},
      // A string's text is data: "token=" in a description is shown as it is.
      {R"({"docs":"see token=abc\nuser=u\tpassword=p","n":1})", R"({"docs":"see token=abc\nuser=u\tpassword=p","n":1})"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(Sanitize(in), want) << in;
  for (const auto& [in, want] : cases) EXPECT_EQ(Sanitize(want), want);
}

// Strings under a secret key, at any depth, that are not the mask.
void CollectUnmasked(const nlohmann::json& value, bool secret, std::vector<std::string>& found) {
  if (value.is_string() && secret && value.get<std::string>() != kMask) found.push_back(value.get<std::string>());
  if (value.is_array()) {
    for (const auto& item : value) CollectUnmasked(item, secret, found);
  }
  if (value.is_object()) {
    for (const auto& [k, v] : value.items()) CollectUnmasked(v, secret || IsSecretKey(k), found);
  }
}

// Bodies that used to slip a secret through: a query rule that ate a
// closing quote, a string that is only ":", a value holding "secret=", and
// the inputs fuzzing found. Masking is decided on keys: the answer still
// parses, and no string under a secret key is left.
TEST(SanitizeTest, SecretValuesNeverSurviveWhateverTheOtherValuesHold) {
  const std::string bodies[] = {
      "{\n  \"name\": \"orders\",\n  \"docs\": \"https://h.example/doc?token=abc\",\n  \"password\": \"hunter2-SECRET-1\"\n}",
      R"({"name":"orders","tags":["k",":"],"password":"hunter2-SECRET-2"})",
      R"({"name":"orders","password":"MyPa55-secret=rest"})",
      R"({"":null,":":[],"password":"\f\u0000"})",
      R"({"a":"x\"","password":"p\\","b":"token=\\"})",
      R"([{"k":"v"},{"apikey":["s1",{"inner":"s2"}],"secret":{"x":"s3"}}])",
      R"({"token=":"t","password":"secret=\"p"})",
  };
  for (const std::string& body : bodies) {
    SCOPED_TRACE(body);
    const std::string dump = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n" + body;
    const std::string masked = Sanitize(dump);
    const size_t head = masked.find("\r\n\r\n");
    ASSERT_NE(head, std::string::npos);
    const nlohmann::json parsed = nlohmann::json::parse(masked.substr(head + 4), nullptr, false);
    ASSERT_FALSE(parsed.is_discarded()) << masked;
    std::vector<std::string> unmasked;
    CollectUnmasked(parsed, false, unmasked);
    EXPECT_THAT(unmasked, ::testing::IsEmpty()) << masked;
    EXPECT_EQ(masked.find("hunter2"), std::string::npos) << masked;
    EXPECT_EQ(masked.find("MyPa55"), std::string::npos) << masked;
    EXPECT_EQ(Sanitize(masked), masked);
  }
  // A URL's query in an ordinary value is still masked, inside its quotes.
  EXPECT_EQ(Sanitize(R"({"docs":"https://h/doc?token=abc&x=1"})"),
            R"({"docs":"https://h/doc?token=[PRIVATE DATA HIDDEN]&x=1"})");
  // A body cut short inside a secret keeps nothing of it.
  EXPECT_EQ(Sanitize(R"({"name":"n","password":"hunter2-cut)"), R"({"name":"n","password":"[PRIVATE DATA HIDDEN]")");
}

// Each row of the table an answer's structure decides: YAML values wherever
// they are written, form names percent-encoded, URLs with a userinfo
// password, credentials inside strings; data that only reads like a secret
// stays.
TEST(MaskBodyTest, MasksByMediaType) {
  const std::string m = kMask;
  const struct {
    std::string type, body, want;
  } cases[] = {
      {"application/yaml", "name: n\npassword:\n  hunter2\nuser: u\n", "name: n\npassword:\n  " + m + "\nuser: u\n"},
      {"application/x-yaml; charset=utf-8", "secret: |\n  line-1\n  line-2\n\nname: n\n", "secret: " + m + "\n\nname: n\n"},
      {"text/yaml", "tokens:\n- t1\n- t2\nname: n\n", "tokens:\n" + m + "\nname: n\n"},
      {"application/yaml", "users:\n  - name: a\n    api_key: >-\n      k1\n      k2\n  - name: b\n",
       "users:\n  - name: a\n    api_key: " + m + "\n  - name: b\n"},
      {"application/yaml", "a: &pw hunter2\npassword: *pw\n", "a: &pw " + m + "\npassword: *pw\n"},
      {"application/yaml", "topic: token=abc\ndocs: https://u:pw@h/x\n", "topic: token=abc\ndocs: https://u:" + m + "@h/x\n"},
      // Any other text that reads as YAML is YAML.
      {"text/plain", "kafka:\n  password:\n    hunter2\n", "kafka:\n  password:\n    " + m + "\n"},
      {"application/x-www-form-urlencoded", "a=1&api%5Fkey=K&Pass%77ord=P&token_type=bearer",
       "a=1&api%5Fkey=" + m + "&Pass%77ord=" + m + "&token_type=bearer"},
      {"application/x-www-form-urlencoded", "password=hun\rter2&x=1", "password=" + m + "&x=1"},
      {"application/json", R"({"auth":"Basic dXNlcjpodW50ZXIy","word":"Basic setup"})",
       R"({"auth":"Basic )" + m + R"(","word":"Basic setup"})"},
      {"application/json", R"([{"name":"token=abc","description":"the password of x"}])",
       R"([{"name":"token=abc","description":"the password of x"}])"},
      {"application/json", R"({"link":"https://u:pw@h/x?api%5Fkey=k&page=2#access_token=t"})",
       R"({"link":"https://u:)" + m + R"(@h/x?api%5Fkey=)" + m + R"(&page=2#access_token=)" + m + R"("})"},
      {"application/vnd.lumora+json", R"({"password":["a",{"b":1}],"n":1})",
       R"({"password":[")" + m + R"(",{"b":")" + m + R"("}],"n":1})"},
      // Invalid JSON falls back to the text rules.
      {"application/json", R"({"password":"hunter2" "x")", R"({"password":")" + m + R"(" "x")"},
  };
  for (const auto& c : cases) EXPECT_EQ(MaskBody(c.body, c.type), c.want) << c.type << "\n" << c.body;
}

TEST(MaskHeaderTest, MasksByNameAndByWhatTheValueIs) {
  const std::string m = kMask;
  const struct {
    std::string name, value, want;
  } cases[] = {
      {"Authorization", "Bearer abc", m},
      {"Set-Cookie", "s=1", m},
      {"WWW-Authenticate", "Bearer token=abc", "Bearer token=" + m},
      {"WWW-Authenticate", R"(Bearer realm="lm", error="invalid_token", token="a,b")",
       R"(Bearer realm="lm", error="invalid_token", token=)" + m},
      {"Proxy-Authenticate", "Basic realm=\"x\", Newauth abc123==", "Basic realm=\"x\", Newauth " + m},
      {"Location", "https://u:pw@h.example/x?token=t&a=1", "https://u:" + m + "@h.example/x?token=" + m + "&a=1"},
      {"Link", "<https://h/x?page=2&access_token=t>; rel=\"next\"", "<https://h/x?page=2&access_token=" + m + ">; rel=\"next\""},
      {"Content-Type", "application/json", "application/json"},
  };
  for (const auto& c : cases) EXPECT_EQ(MaskHeader(c.name, c.value), c.want) << c.name << ": " << c.value;
}

TEST(MaskUrlTest, MasksThePasswordAndSecretParameters) {
  const std::string m = kMask;
  const std::pair<std::string, std::string> cases[] = {
      {"https://u:p@h:8443/a?b=1", "https://u:" + m + "@h:8443/a?b=1"},
      {"https://user@h/a", "https://user@h/a"},
      {"/admin/topics?page=1&refresh%5Ftoken=r", "/admin/topics?page=1&refresh%5Ftoken=" + m},
      {"/x?token_type=bearer&name=token%3Dabc", "/x?token_type=bearer&name=token%3Dabc"},
      {"h?token=abc", "h?token=" + m},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(MaskUrl(in), want) << in;
}

// Masking comes first and escaping last, for the trace and the log alike: a
// carriage return inside a secret value takes nothing of it out of the mask.
TEST(MaskBodyTest, ControlsAreEscapedAfterMasking) {
  http::Response response;
  response.proto = "HTTP/1.1";
  response.status = "200 OK";
  response.header.Set("Content-Type", "application/x-www-form-urlencoded");
  response.body = "password=hun\rter2&x=\x1b[2J";
  const std::string dump = DumpResponse(response, true);
  EXPECT_THAT(dump, HasSubstr("\r\n\r\npassword=[PRIVATE DATA HIDDEN]&x=\\x1b[2J"));
  EXPECT_THAT(dump, Not(HasSubstr("ter2")));
  EXPECT_EQ(ShowInTrace(MaskBody(response.body, "application/x-www-form-urlencoded")),
            "password=[PRIVATE DATA HIDDEN]&x=\\x1b[2J");
  EXPECT_EQ(ShowInTrace(Sanitize("sent password=hun\rter2")), "sent password=[PRIVATE DATA HIDDEN]");
}

TEST(SanitizeTest, SecretNames) {
  for (const char* key : {"api_key", "tls_key", "apikey", "ApiKey", "secret_key", "clientSecret", "password",
                          "truststore_password", "access_token", "ims_token", "passcode"}) {
    EXPECT_TRUE(IsSecretKey(key)) << key;
  }
  for (const char* key : {"token_type", "expires_in", "name", "keys", "key_id", "monitoring"}) {
    EXPECT_FALSE(IsSecretKey(key)) << key;
  }
  for (const char* name : {"Authorization", "proxy-authorization", "X-Auth-Refresh-Token", "Truststore-Password",
                           "X-Api-Key", "X-Secret", "Csrf-Token"}) {
    EXPECT_TRUE(IsSecretHeaderName(name)) << name;
  }
  for (const char* name : {"Content-Type", "Keep-Alive", "Link", "Host"}) EXPECT_FALSE(IsSecretHeaderName(name)) << name;
}

TEST(CleanPathTest, RemovesRedundantParts) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "."}, {"a//b/./c/", "a/b/c"}, {"/a/../../b", "/b"}, {"../x/../y", "../y"}, {"/", "/"}};
  for (const auto& [in, want] : cases) EXPECT_EQ(CleanPath(in), want) << in;
}

TEST(NewLoggerTest, SettingChoosesTheTarget) {
  for (const char* off : {"", "false", "FALSE", "False"}) EXPECT_TRUE(IsNullLogger(*NewLogger(off))) << off;

  ::testing::internal::CaptureStderr();
  NewLogger("TRUE")->Printf("to stderr");
  NewLogger("true")->Println("line\n");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "to stderr\nline\n");

  TempDir dir;
  std::string path = dir.File("trace.log");
  {
    auto printer = NewLogger(dir.File("./sub/../trace.log"));
    printer->Print("first");
    EXPECT_FALSE(dynamic_cast<PrinterCloser&>(*printer).Close());
  }
  NewFileLogger(path)->Print("second\n");
  EXPECT_EQ(Slurp(path), "first\nsecond\n");
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(NewLoggerTest, UnopenableFileFallsBackToStandardError) {
  ::testing::internal::CaptureStderr();
  auto printer = NewFileLogger("/nonexistent-dir/x/trace.log");
  printer->Print("after");
  EXPECT_FALSE(printer->Close());  // standard error stays open
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "An error occurred when creating log file '/nonexistent-dir/x/trace.log':\n"
            "open /nonexistent-dir/x/trace.log: No such file or directory\n\nafter\n");
}

class TracedExchangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    terminal::SetNoColor(true);
    terminal::SetNoErrColor(true);
    server_.On("/token", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"access_token":"AT-123","refresh_token":"RT-456","token_type":"Bearer","expires_in":3600})",
                      "application/json");
    });
    server_.On("/kafkausers", [](const httplib::Request&, httplib::Response& res) {
      res.status = 201;
      res.set_content("{\n  \"name\": \"alice\",\n  \"password\": \"pw,with\\\"comma\",\n  \"secret\": \"S-1\"\n}",
                      "application/json");
    });
    server_.On("/binary", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("BINARYDATA", "application/octet-stream");
    });
    server_.Start();
    path_ = dir_.File("trace.log");
    SetLogger(NewLogger(path_));
    client_.HTTPClient.transport = NewTraceLoggingTransport(http::NewTransport({}));
    client_.DefaultHeader.Set("Authorization", "Bearer BEARER-789");
  }
  void TearDown() override {
    CloseLogger();
    SetLogger(nullptr);
  }

  std::string Trace() {
    CloseLogger();
    return Slurp(path_);
  }

  TempDir dir_;
  std::string path_;
  LoopbackServer server_;
  rest::Client client_;
};

TEST_F(TracedExchangeTest, RequestAndResponseAreDumpedWithHeaders) {
  ASSERT_TRUE(client_.Do(rest::GetRequest(server_.Url("/token")).Query("page", "1")).ok());
  std::string t = Trace();
  std::string host = "127.0.0.1:" + std::to_string(server_.port());
  EXPECT_THAT(t, ContainsRegex("\nREQUEST: \\[[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9:]{8}(Z|[-+][0-9]{2}:[0-9]{2})\\]\n"
                               "GET /token\\?page=1 HTTP/1.1\r\nHost: " + host + "\r\n"
                               "Accept: application/json\r\nAuthorization: \\[PRIVATE DATA HIDDEN\\]\r\n"
                               "Content-Type: application/json\r\n\r\n\n"));
  EXPECT_THAT(t, ContainsRegex("\nRESPONSE: \\[[^]]+\\] Elapsed: [0-9]+ms\nHTTP/1.1 200 OK\r\n"));
  EXPECT_THAT(t, HasSubstr(R"("access_token":"[PRIVATE DATA HIDDEN]")"));
  EXPECT_THAT(t, HasSubstr(R"("token_type":"Bearer","expires_in":3600)"));
  for (const char* secret : {"BEARER-789", "AT-123", "RT-456"}) EXPECT_THAT(t, Not(HasSubstr(secret)));
}

TEST_F(TracedExchangeTest, SecretsInRequestBodiesAndAnswersNeverReachTheTrace) {
  ASSERT_TRUE(client_.Do(rest::PostRequest(server_.Url("/token"))
                             .Field("grant_type", "refresh_token")
                             .Field("refresh_token", "RT-FORM")
                             .Field("apikey", "APIKEY-FORM"))
                  .ok());
  nlohmann::json user = {{"name", "alice"}, {"api_key", "K-JSON-1"}, {"api-key", "K-JSON-2"},
                         {"apikey", "K-JSON-3"}, {"password", "PW-REQ"}};
  ASSERT_TRUE(client_.Do(rest::PostRequest(server_.Url("/kafkausers")).Body(user)).ok());
  std::string t = Trace();
  EXPECT_THAT(t, HasSubstr("apikey=[PRIVATE DATA HIDDEN]"));
  EXPECT_THAT(t, HasSubstr("grant_type=refresh_token&refresh_token=[PRIVATE DATA HIDDEN]"));
  EXPECT_THAT(t, HasSubstr(R"("password":"[PRIVATE DATA HIDDEN]")"));
  EXPECT_THAT(t, HasSubstr("\"name\": \"alice\""));
  for (const char* secret : {"RT-FORM", "APIKEY-FORM", "K-JSON-1", "K-JSON-2", "K-JSON-3", "PW-REQ", "pw,with",
                             "comma", "S-1", "BEARER-789"}) {
    EXPECT_THAT(t, Not(HasSubstr(secret))) << secret;
  }
}

TEST_F(TracedExchangeTest, MultipartAndBinaryBodiesAreLeftOut) {
  auto upload = rest::PostRequest(server_.Url("/token"))
                    .File("schema", "s.avsc", std::make_shared<std::istringstream>("SCHEMA-CONTENT"));
  ASSERT_TRUE(client_.Do(upload).ok());
  rest::ByteBuffer bytes;
  ASSERT_TRUE(client_.Do(rest::GetRequest(server_.Url("/binary")), &bytes).ok());
  EXPECT_EQ(bytes.data, "BINARYDATA");
  std::string t = Trace();
  EXPECT_THAT(t, HasSubstr("\n[MULTIPART/FORM-DATA CONTENT HIDDEN]\n"));
  EXPECT_THAT(t, HasSubstr("\n[SKIP BINARY OCTET-STREAM CONTENT]\n"));
  EXPECT_THAT(t, Not(HasSubstr("SCHEMA-CONTENT")));
  EXPECT_THAT(t, Not(HasSubstr("BINARYDATA")));
}

TEST_F(TracedExchangeTest, TransportErrorIsReturnedAndOnlyTheRequestTraced) {
  int port = server_.port();
  server_.Stop();
  const auto r = client_.Do(rest::GetRequest("http://127.0.0.1:" + std::to_string(port) + "/gone"));
  ASSERT_FALSE(r.ok());
  std::string t = Trace();
  EXPECT_THAT(t, HasSubstr("GET /gone HTTP/1.1"));
  EXPECT_THAT(t, Not(HasSubstr("RESPONSE:")));
}

// Reads in flight together are traced as each ends: its request and its
// answer together, never torn apart by another exchange's lines.
TEST_F(TracedExchangeTest, ExchangesInFlightTogetherAreTracedEachWhole) {
  auto flights = client_.HTTPClient.NewFlights();
  constexpr size_t kReads = 6;
  for (size_t i = 0; i < kReads; ++i) {
    auto prepared = client_.Prepare({}, rest::GetRequest(server_.Url("/token")).Query("n", std::to_string(i)));
    ASSERT_TRUE(prepared.ok());
    client_.HTTPClient.Start(*flights, i, std::move(*prepared));
  }
  size_t ended = 0;
  while (flights->InFlight() > 0) {
    auto [tag, answer] = flights->Next();
    EXPECT_TRUE(answer.ok()) << tag;
    ++ended;
  }
  EXPECT_EQ(ended, kReads);
  const std::string t = Trace();
  // Split at each request: every piece is one request and its own answer.
  std::vector<std::string> pieces;
  for (size_t at = t.find("\nREQUEST: "); at != std::string::npos;) {
    const size_t next = t.find("\nREQUEST: ", at + 1);
    pieces.push_back(t.substr(at, next == std::string::npos ? std::string::npos : next - at));
    at = next;
  }
  ASSERT_EQ(pieces.size(), kReads) << t;
  std::set<std::string> seen;
  for (const std::string& piece : pieces) {
    const size_t line = piece.find("GET /token?n=");
    ASSERT_NE(line, std::string::npos) << piece;
    seen.insert(piece.substr(line, piece.find(' ', line + 4) - line));
    ASSERT_NE(piece.find("\nRESPONSE: "), std::string::npos) << piece;
    EXPECT_EQ(piece.find("\nRESPONSE: "), piece.rfind("\nRESPONSE: ")) << piece;
    EXPECT_THAT(piece, HasSubstr(R"("access_token":"[PRIVATE DATA HIDDEN]")"));
  }
  EXPECT_EQ(seen.size(), kReads);
}

TEST(Rfc3339Test, UtcIsWrittenWithZ) {
  const char* old = std::getenv("TZ");
  std::string saved = old ? old : "";
  setenv("TZ", "UTC", 1);
  tzset();
  EXPECT_EQ(Rfc3339Local(std::chrono::system_clock::from_time_t(0)), "1970-01-01T00:00:00Z");
  setenv("TZ", "EST5", 1);
  tzset();
  EXPECT_EQ(Rfc3339Local(std::chrono::system_clock::from_time_t(0)), "1969-12-31T19:00:00-05:00");
  if (old) setenv("TZ", saved.c_str(), 1);
  else unsetenv("TZ");
  tzset();
}

}  // namespace
}  // namespace lumora::hostsdk::trace
