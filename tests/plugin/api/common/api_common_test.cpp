// The admin client's error model, Link header paging and the generic
// request holder, against a loopback server where an answer is involved.
#define CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_ZLIB_SUPPORT
#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <thread>

#include "plugin/api/client.h"
#include "plugin/api/client_helpers.h"
#include "plugin/api/common/api_error.h"
#include "plugin/api/common/decode.h"
#include "plugin/api/common/link_header.h"
#include "plugin/api/common/service_call.h"
#include "plugin/i18n/i18n.h"
#include "plugin/models/topics.h"

namespace lumora::api {
namespace {

class ApiCommon : public ::testing::Test {
 protected:
  void SetUp() override { i18n::Init("en_US"); }
};

TEST_F(ApiCommon, ErrorCodeIsANumberLiteral) {
  struct Case {
    std::string body;
    bool decodes;
    std::string code;
  } cases[] = {
      {R"({"error_code":40401,"message":"Topic not found"})", true, "40401"},
      {R"({"error_code":"40401","message":"m"})", true, "40401"},
      {R"({"error_code":"-1.5e3"})", true, "-1.5e3"},
      {R"({"error_code":"not-a-number"})", false, ""},
      {R"({"error_code":"01"})", false, ""},
      {R"({"error_code":true})", false, ""},
      {R"({})", true, ""},
  };
  for (const auto& c : cases) {
    APIError e;
    bool ok = true;
    try {
      nlohmann::json::parse(c.body).get_to(e);
    } catch (const nlohmann::json::exception&) {
      ok = false;
    }
    EXPECT_EQ(ok, c.decodes) << c.body;
    if (ok) {
      EXPECT_EQ(e.Code, c.code) << c.body;
    }
  }
}

TEST_F(ApiCommon, ErrorTexts) {
  EXPECT_EQ((APIError{"40401", "Topic not found", ""}).Error(),
            "Error response from server. Status code: 40401. Topic not found");
  EXPECT_EQ((APIError{"40401", "Topic not found", "inc-9"}).Error(),
            "Error response from server. Error code: 40401. Incident ID: inc-9. Topic not found");
  EXPECT_FALSE(APIError{}.Present());
}

TEST_F(ApiCommon, LinkHeaderParsing) {
  const auto links = ParseLinkHeader(
      R"(<https://h/admin/topics?page=2>; rel="next", <https://h/admin/topics?page=7&x=1>; REL="last first"; title="a, b; c")");
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[1].uri, "https://h/admin/topics?page=7&x=1");
  EXPECT_EQ(links[1].rels, (std::vector<std::string>{"last", "first"}));
  EXPECT_EQ(links[1].params.at("title"), "a, b; c");
}

TEST_F(ApiCommon, TotalPagesFromLinkHeader) {
  struct Case {
    std::string link;
    int64_t pages;
  } cases[] = {
      {R"(<https://h/admin/topics?page=2>; rel="next", <https://h/admin/topics?page=7>; rel="last")", 7},
      {"</admin/topics?mode=cli&page=3>; rel=last", 3},
      {"<https://h/admin/topics?page=x>; rel=\"last\"", 0},
      {"<https://h/admin/topics>; rel=\"last\"", 1},
      {"<>; rel=\"last\"", 1},
      {"<https://h/admin/topics?page=4>; rel=\"next\"", 1},
      {"", 1},
      {"garbage", 1},
  };
  for (const auto& c : cases) {
    hostsdk::http::Response response;
    if (!c.link.empty()) response.header.Set("Link", c.link);
    EXPECT_EQ(TotalPagesCount(&response), c.pages) << c.link;
  }
  EXPECT_EQ(TotalPagesCount(nullptr), 1);
}

// The page a --json listing fetches next; 0 ends the listing.
TEST_F(ApiCommon, NextPageFromLinkHeader) {
  const std::pair<std::string, int64_t> cases[] = {
      {R"(<https://h/admin/topics?page=2&per_page=1000>; rel="next", <https://h/admin/topics?page=7>; rel="last")", 2},
      {"</admin/topics?mode=cli&page=3>; rel=\"prev next\"", 3},
      {R"(<https://h/admin/topics?page=7>; rel="last")", 0},
      {R"(<https://h/admin/topics?page=x>; rel="next")", 0},
      {R"(<https://h/admin/topics?page=-4>; rel="next")", 0},
      {R"(<https://h/admin/topics>; rel="next")", 0},
      {"", 0},
  };
  for (const auto& [link, next] : cases) {
    hostsdk::http::Response response;
    if (!link.empty()) response.header.Set("Link", link);
    EXPECT_EQ(NextPageNumber(response), next) << link;
  }
}

TEST_F(ApiCommon, SortedRecordsAndEndpoints) {
  const auto details = SortedConfigDetails({{"b", "2"}, {"a", "1"}});
  ASSERT_EQ(details.size(), 2u);
  EXPECT_EQ(details[0].Name, "a");
  const auto reset = SortedConfigUpdateDetails({{"retention.ms", "5"}}, true);
  EXPECT_EQ(reset[0].Value, "");
  EXPECT_TRUE(reset[0].ResetToDefault);
  const auto assignments = ReplicaAssignments({{0, {1, 2, 3}}, {1, {4}}, {2, {}}});
  EXPECT_EQ(assignments[0].Brokers.Leader, 1);
  EXPECT_EQ(*assignments[0].Brokers.Replicas, (std::vector<int64_t>{2, 3}));
  EXPECT_TRUE(assignments[1].Brokers.Replicas.has_value());
  EXPECT_TRUE(assignments[1].Brokers.Replicas->empty());
  EXPECT_FALSE(assignments[2].Brokers.Replicas.has_value());
  const auto offsets = SortedPartitionOffsets({{3, 10}, {1, 5}});
  EXPECT_EQ(offsets[0].Partition, 1);

  const APIClient client(Endpoints{"https://a", "", ""}, {}, "cli");
  EXPECT_EQ(BrokerConfigEndpoint(client, 2, true), "https://a/admin/brokers/2/configs?verbose=true");
  EXPECT_EQ(EntityConfigEndpoint(client, {{"users", "CN=a/b c"}, {"clients", "x"}}),
            "https://a/admin/entities/users/CN%3Da%2Fb%20c/clients/x/configs");
}

// A server whose answers each test sets.
class Answers {
 public:
  Answers() {
    server_.Get(".*", [this](const httplib::Request&, httplib::Response& res) {
      res.status = status_;
      if (!type_.empty()) res.set_content(body_, type_.c_str());
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
  }
  ~Answers() {
    server_.stop();
    thread_.join();
  }
  void Set(int status, std::string type, std::string body) {
    status_ = status;
    type_ = std::move(type);
    body_ = std::move(body);
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/x"; }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  int status_ = 200;
  std::string type_, body_;
};

TEST_F(ApiCommon, ServiceCallsReadTheAnswerByContentType) {
  Answers answers;
  const APIClient client(Endpoints{}, {}, "api");
  const auto request = hostsdk::rest::GetRequest(answers.Url());
  auto call = [&](int status, const std::string& type, const std::string& body) {
    answers.Set(status, type, body);
    return CallService(client, request);
  };

  {  // JSON: its text
    auto x = call(200, "application/json", R"({"a":1})");
    ASSERT_TRUE(x) << x.error().message;
    EXPECT_EQ(x->json, R"({"a":1})");
    EXPECT_FALSE(x->bytes.has_value());
  }
  {  // unsupported type
    auto x = call(200, "text/html", "<p>");
    ASSERT_FALSE(x);
    EXPECT_EQ(x.error().message, "Content Type text/html is not supported.");
  }
  {  // plain text lands in bytes with its headers
    auto x = call(200, "text/plain", "hello");
    ASSERT_TRUE(x) << x.error().message;
    EXPECT_EQ(x->bytes, "hello");
    EXPECT_FALSE(x->json.has_value());
    EXPECT_EQ(x->header.Get("Content-Type"), "text/plain");
  }
  {  // an empty answer hands back nothing
    auto x = call(200, "application/json", "");
    ASSERT_TRUE(x) << x.error().message;
    EXPECT_FALSE(x->json.has_value());
    EXPECT_FALSE(x->bytes.has_value());
  }
  {  // the service's error body wins, and its code stays readable
    auto x = call(404, "application/json", R"({"error_code":40401,"message":"Topic not found"})");
    ASSERT_FALSE(x);
    EXPECT_EQ(x.error().message, "Error response from server. Status code: 40401. Topic not found");
    EXPECT_EQ(x.error().code, "40401");
    EXPECT_EQ(x.error().status, 404);
    const auto decoded = DecodeAnswer<models::TopicDetail>(x);
    ASSERT_FALSE(decoded);
    EXPECT_EQ(decoded.error().code, "40401");
  }
  {  // a non-numeric error code does not decode: the REST client's text
    auto x = call(400, "application/json", R"({"error_code":"bad"})");
    ASSERT_FALSE(x);
    EXPECT_EQ(x.error().message, R"(Error response from server. Status code: 400; message: {"error_code":"bad"})");
    EXPECT_EQ(x.error().code, "");
    EXPECT_EQ(x.error().status, 400);
  }
  {  // a refused connection has no error body either
    answers.Set(200, "application/json", "{}");
    auto x = CallService(client, hostsdk::rest::GetRequest("http://127.0.0.1:1/x"));
    ASSERT_FALSE(x);
    EXPECT_EQ(x.error().code, "");
    EXPECT_EQ(x.error().status, 0);
  }
}

TEST_F(ApiCommon, DecodingTheAnswer) {
  ServiceAnswer json;
  json.json = R"({"name":"orders","partitions":3})";
  const auto topic = DecodeAnswer<models::TopicDetail>(Expected<ServiceAnswer>(json));
  ASSERT_TRUE(topic) << topic.error().message;
  EXPECT_EQ(topic->Name, "orders");
  ServiceAnswer broken;
  broken.json = "[1,";
  EXPECT_FALSE(DecodeAnswer<models::TopicDetail>(Expected<ServiceAnswer>(broken)));
}

// The rule for an answer without a body goes by the service: the admin API's
// fails, one of the other services is the empty record; a body that is there
// is decoded as it stands, and an admin answer of white space has none.
TEST(EmptyBodyRule, TheAdminAPIsFailsAServicesIsTheEmptyRecord) {
  enum From { kAdmin, kService };
  struct Row {
    const char* title;
    From from;
    std::optional<std::string_view> body;
    const char* name;   // the decoded name, or nullptr for a failure
    const char* error;  // a part of the failure's text
  };
  const Row rows[] = {
      {"admin: no body", kAdmin, std::nullopt, nullptr, "empty response body"},
      {"admin: a blank body", kAdmin, AdminBody(" \r\n\t"), nullptr, "empty response body"},
      {"admin: a body", kAdmin, AdminBody(R"( {"name":"t"})"), "t", ""},
      {"service: no JSON", kService, std::nullopt, "", ""},
      {"service: JSON", kService, R"({"name":"s"})", "s", ""},
      {"service: an empty JSON document is decoded", kService, std::string_view(""), nullptr, "parse error"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.title);
    ServiceAnswer answer;
    if (row.body) answer.json = std::string(*row.body);
    const Expected<models::TopicDetail> topic = row.from == kAdmin
                                                    ? DecodeBody<models::TopicDetail>(row.body)
                                                    : DecodeAnswer<models::TopicDetail>(Expected<ServiceAnswer>(answer));
    ASSERT_EQ(topic.ok(), row.name != nullptr);
    if (topic) {
      EXPECT_EQ(topic->Name, row.name);
    } else {
      EXPECT_NE(topic.error().message.find(row.error), std::string::npos) << topic.error().message;
    }
  }
}

}  // namespace
}  // namespace lumora::api
