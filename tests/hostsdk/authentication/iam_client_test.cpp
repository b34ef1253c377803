/*
 * Tests the token client against a loopback HTTP server on a free port. FakeIAM serves the token
 * path with a preset status and body and keeps a copy of the last request. Client points a token
 * client at it with a fixed ID and secret. Each test checks one of two things: the form, headers
 * and credentials the client sends, or how a refusal body becomes an error kind and message.
 * Answer has to be called before GetToken, because the handler reads the reply fields only when a
 * request arrives.
 */
#include "hostsdk/authentication/iam_client.h"

// The same feature switches the installed library was built with.
#define CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_ZLIB_SUPPORT
#include <gtest/gtest.h>
#include <httplib.h>

#include <thread>

#include "util/base64.h"

namespace lumora::hostsdk::authentication {
namespace {

// A loopback token service that answers with a given status and body and
// remembers the last request.
class FakeIAM {
 public:
  // The handler is registered before binding. The server then binds to any free loopback port,
  // listens on its own thread, and this loop spins until it runs so the first request is not
  // refused.
  FakeIAM() {
    // Copies the whole request into last_ and answers with whatever status_ and body_ hold at that
    // moment.
    server_.Post("/identity/token", [this](const httplib::Request& req, httplib::Response& res) {
      last_ = req;
      res.status = status_;
      res.set_content(body_, "application/json");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
  }
  // stop has to come first: listen_after_bind blocks until the server stops, so joining first
  // would never return.
  ~FakeIAM() {
    server_.stop();
    thread_.join();
  }
  // Until this is called the server answers 200 with an empty body.
  void Answer(int status, std::string body) {
    status_ = status;
    body_ = std::move(body);
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  const httplib::Request& Last() const { return last_; }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  int status_ = 200;
  std::string body_;
  httplib::Request last_;
};

// RefreshFormAndAuthorisation expects exactly this ID and secret, base64-encoded as "id:secret" in
// the Basic header.
IAMTokenClient Client(const FakeIAM& iam) {
  IAMClientConfig config;
  config.IAMEndpoint = iam.Url();
  config.ClientID = "id";
  config.ClientSecret = "secret";
  return IAMTokenClient(config);
}

// A full answer fills every token field. A plain refresh sends a cloud_iam response type and no
// uaa credentials.
TEST(IAMTokenClient, RefreshFormAndAuthorisation) {
  FakeIAM iam;
  iam.Answer(200, R"({"access_token":"A","refresh_token":"R","token_type":"Bearer","expiration":99,"ims_user_id":5})");
  const auto token = Client(iam).GetToken(RefreshTokenRequest("old-refresh"));
  ASSERT_TRUE(token.ok()) << token.error().message;
  EXPECT_EQ(token->AccessToken, "A");
  EXPECT_EQ(token->RefreshToken, "R");
  EXPECT_EQ(token->TokenType, "Bearer");
  EXPECT_EQ(token->Expiry, 99);
  EXPECT_EQ(token->IMSUserID, 5);
  const auto& req = iam.Last();
  EXPECT_EQ(req.get_header_value("Authorization"), "Basic " + EncodeBase64Std("id:secret"));
  EXPECT_EQ(req.get_header_value("Accept"), "application/json");
  EXPECT_EQ(req.get_header_value("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(req.get_param_value("grant_type"), "refresh_token");
  EXPECT_EQ(req.get_param_value("response_type"), "cloud_iam");
  EXPECT_EQ(req.get_param_value("refresh_token"), "old-refresh");
  EXPECT_FALSE(req.has_param("uaa_client_id"));
}

TEST(IAMTokenClient, UaaResponseTypeAddsUaaCredentials) {
  FakeIAM iam;
  iam.Answer(200, R"({"access_token":"A"})");
  // The option changes the request before it is sent. The two response types are joined with a
  // comma, and naming uaa adds both uaa credential parameters.
  auto request = RefreshTokenRequest("r", {[](TokenRequest& r) { r.SetResponseType({"cloud_iam", "uaa"}); }});
  ASSERT_TRUE(Client(iam).GetToken(request).ok());
  EXPECT_EQ(iam.Last().get_param_value("response_type"), "cloud_iam,uaa");
  EXPECT_TRUE(iam.Last().has_param("uaa_client_id"));
  EXPECT_TRUE(iam.Last().has_param("uaa_client_secret"));
}

// Recognised codes give their own kind and take the message from requirements, errorDetails or
// errorMessage; an empty errorDetails falls back to errorMessage. An unknown code on 503 is a
// server error. A body with no errorCode, or one that is not JSON, gives kNone with the raw body
// in the message. Every error keeps the status and body as they came.
TEST(IAMTokenClient, ErrorKindsByCode) {
  struct Case {
    int status;
    std::string body;
    IAMErrorKind kind;
    std::string text;
  } cases[] = {
      {400, R"({"errorCode":"KVNIM0400E","errorMessage":"m","requirements":{"code":"RC","error":"RE"}})",
       IAMErrorKind::kExternalAuthentication, "External authentication failed. Error code: RC, message: RE"},
      {400, R"({"errorCode":"KVNIM0407E","errorMessage":"m","errorDetails":"details"})",
       IAMErrorKind::kInvalidToken, "Invalid token: details"},
      {400, R"({"errorCode":"KVNIM0408E","errorMessage":"The refresh token has expired.","errorDetails":""})",
       IAMErrorKind::kRefreshTokenExpiry, "The refresh token has expired."},
      {503, R"({"errorCode":"KVNIM9999E","errorMessage":"busy"})", IAMErrorKind::kServer,
       "Remote server error. Status code: 503, error code: KVNIM9999E, message: busy"},
      {500, R"({"other":1})", IAMErrorKind::kNone,
       "Error response from server. Status code: 500; message: {\"other\":1}"},
      {502, "gateway down", IAMErrorKind::kNone,
       "Error response from server. Status code: 502; message: gateway down"},
  };
  // One server serves every case: Answer replaces its reply before each request, and a fresh
  // client is built each time.
  FakeIAM iam;
  for (const auto& c : cases) {
    iam.Answer(c.status, c.body);
    const auto token = Client(iam).GetToken(RefreshTokenRequest("r"));
    ASSERT_FALSE(token.ok()) << c.body;
    EXPECT_EQ(token.error().message, c.text);
    EXPECT_EQ(KindOf(token.error()), c.kind) << c.body;
    EXPECT_EQ(token.error().status, c.status) << c.body;
    EXPECT_EQ(token.error().body, c.body);
  }
}

// The ID comes from the environment. The secret is unset yet the config still holds a non-empty
// one, so it has a default. The ID is cleared afterwards so later tests see no override.
TEST(IAMTokenClient, ClientCredentialsAreSettings) {
  setenv("NVCLOUD_IAM_CLIENT_ID", "cli-id", 1);
  unsetenv("NVCLOUD_IAM_CLIENT_SECRET");
  const auto config = DefaultIAMClientConfig();
  EXPECT_EQ(config.ClientID, "cli-id");
  EXPECT_FALSE(config.ClientSecret.empty());
  unsetenv("NVCLOUD_IAM_CLIENT_ID");
}

}  // namespace
}  // namespace lumora::hostsdk::authentication
