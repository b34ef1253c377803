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
#include "plugin/api/common/link_header.h"
#include "plugin/api/common/result.h"
#include "plugin/i18n/i18n.h"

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
    if (ok) EXPECT_EQ(e.Code, c.code) << c.body;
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
    EXPECT_EQ(getTotalPagesCount(&response), c.pages) << c.link;
  }
  EXPECT_EQ(getTotalPagesCount(nullptr), 1);
}

TEST_F(ApiCommon, SortedRecordsAndEndpoints) {
  const auto details = getSortedConfigDetails({{"b", "2"}, {"a", "1"}});
  ASSERT_EQ(details.size(), 2u);
  EXPECT_EQ(details[0].Name, "a");
  const auto reset = getSortedConfigUpdateDetails({{"retention.ms", "5"}}, true);
  EXPECT_EQ(reset[0].Value, "");
  EXPECT_TRUE(reset[0].ResetToDefault);
  const auto assignments = getReplicaAssignments({{0, {1, 2, 3}}, {1, {4}}, {2, {}}});
  EXPECT_EQ(assignments[0].Brokers.Leader, 1);
  EXPECT_EQ(*assignments[0].Brokers.Replicas, (std::vector<int64_t>{2, 3}));
  EXPECT_TRUE(assignments[1].Brokers.Replicas.has_value());
  EXPECT_TRUE(assignments[1].Brokers.Replicas->empty());
  EXPECT_FALSE(assignments[2].Brokers.Replicas.has_value());
  const auto offsets = getSortedPartitionOffsets({{3, 10}, {1, 5}});
  EXPECT_EQ(offsets[0].Partition, 1);

  const APIClient client(Endpoints{"https://a", "", ""}, {}, "cli");
  EXPECT_EQ(getBrokerConfigEndpoint(client, 2, true), "https://a/admin/brokers/2/configs?verbose=true");
  EXPECT_EQ(getEntityConfigEndpoint(client, {{"users", "CN=a/b c"}, {"clients", "x"}}),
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

TEST_F(ApiCommon, DoRequestByContentType) {
  Answers answers;
  const APIClient client(Endpoints{}, {}, "api");
  const auto request = hostsdk::rest::GetRequest(answers.Url());
  // One exchange into a text destination that starts as `text`.
  struct Run {
    Result r;
    std::string text;
  };
  auto run = [&](int status, const std::string& type, const std::string& body, std::string text = "") {
    answers.Set(status, type, body);
    auto out = std::make_unique<Run>();
    out->text = std::move(text);
    out->r.Text = &out->text;
    out->r.DoRequest(client, request);
    return out;
  };

  {  // JSON into a text destination
    auto x = run(200, "application/json", R"({"a":1})");
    EXPECT_FALSE(x->r.Err.has_value());
    EXPECT_EQ(x->text, R"({"a":1})");
    EXPECT_EQ(x->r.JSON, R"({"a":1})");
  }
  {  // unsupported type
    auto x = run(200, "text/html", "<p>");
    ASSERT_TRUE(x->r.Err.has_value());
    EXPECT_EQ(x->r.Err->message, "Content Type text/html is not supported.");
  }
  {  // plain text lands in Bytes with its headers
    auto x = run(200, "text/plain", "hello");
    EXPECT_FALSE(x->r.Err.has_value());
    EXPECT_EQ(x->r.Bytes, "hello");
    EXPECT_EQ(x->r.Header.Get("Content-Type"), "text/plain");
  }
  {  // an empty answer leaves the destination alone
    auto x = run(200, "application/json", "", "untouched");
    EXPECT_FALSE(x->r.Err.has_value());
    EXPECT_EQ(x->text, "untouched");
  }
  {  // the service's error body wins
    auto x = run(404, "application/json", R"({"error_code":40401,"message":"Topic not found"})");
    ASSERT_TRUE(x->r.Err.has_value());
    EXPECT_EQ(x->r.Err->message, "Error response from server. Status code: 40401. Topic not found");
  }
  {  // a non-numeric error code does not decode: the REST client's text
    auto x = run(400, "application/json", R"({"error_code":"bad"})");
    ASSERT_TRUE(x->r.Err.has_value());
    EXPECT_EQ(x->r.Err->message, R"(Error response from server. Status code: 400; message: {"error_code":"bad"})");
  }
}

}  // namespace
}  // namespace lumora::api
