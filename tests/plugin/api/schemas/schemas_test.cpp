#include "plugin/api/schemas/schemas.h"

#include <gtest/gtest.h>

#include <functional>

#include "recording_transport.h"

namespace lumora::api::schemas {
namespace {

using testing::RecordingClient;

struct Case {
  std::string name;
  std::function<void(const APIClient&, Result&)> call;
  std::string method, url, body;
};

models::NewSchema MakeSchema() {
  models::NewSchema s;
  s.Name = "a/b";
  s.Version = "2.0";
  s.Definition = "{\"type\":\"record\"}";
  s.VersionID = 3;
  s.Enabled = true;
  return s;
}

class SchemaRequests : public ::testing::TestWithParam<Case> {};

TEST_P(SchemaRequests, AreSentAsTheRegistryExpects) {
  RecordingClient rc;
  Result result;
  GetParam().call(*rc.client, result);
  EXPECT_FALSE(result.Err.has_value()) << result.Err->message;
  ASSERT_EQ(rc.transport->requests.size(), 1u);
  const auto& sent = rc.transport->Last();
  EXPECT_EQ(sent.method, GetParam().method);
  EXPECT_EQ(sent.url, GetParam().url);
  EXPECT_EQ(sent.body.value_or(""), GetParam().body);
  EXPECT_EQ(sent.header.Get("Authorization"), "Bearer default-token");
}

const std::string kBase = "https://lm.example/registry";

INSTANTIATE_TEST_SUITE_P(
    Table, SchemaRequests,
    ::testing::Values(
        Case{"ListAll", [](auto& c, auto& r) { List(c, r, "", ""); }, "GET", kBase + "/schemas", ""},
        Case{"ListOneEscapesTheName", [](auto& c, auto& r) { List(c, r, "a/b", ""); }, "GET",
             kBase + "/schemas/a%2Fb", ""},
        Case{"ListVersion", [](auto& c, auto& r) { List(c, r, "s", "2"); }, "GET",
             kBase + "/schemas/s/versions/2", ""},
        Case{"CreateWithoutVerify", [](auto& c, auto& r) { Create(c, r, MakeSchema(), false); }, "POST",
             kBase + "/schemas?verify=false",
             R"({"version":"2.0","definition":"{\"type\":\"record\"}","versionid":3,"name":"a/b","enabled":true})"},
        Case{"NewVersionTakesTheVersionPart", [](auto& c, auto& r) { NewVersion(c, r, MakeSchema(), true); },
             "POST", kBase + "/schemas/a%2Fb/versions?verify=true",
             R"({"version":"2.0","definition":"{\"type\":\"record\"}","versionid":3})"},
        Case{"ModifyEscapesTheName",
             [](auto& c, auto& r) {
               Modify(c, r, "a/b", "", {models::SchemaModification{"replace", "/state", "deprecated"}});
             },
             "PATCH", kBase + "/schemas/a%2Fb", R"([{"op":"replace","path":"/state","value":"deprecated"}])"},
        Case{"ModifyVersion", [](auto& c, auto& r) { Modify(c, r, "a/b", "2", {}); }, "PATCH",
             kBase + "/schemas/a%2Fb/versions/2", "[]"},
        Case{"DeleteEscapesTheName", [](auto& c, auto& r) { Delete(c, r, "a/b", ""); }, "DELETE",
             kBase + "/schemas/a%2Fb", ""},
        Case{"DeleteVersionEscapesTheName", [](auto& c, auto& r) { Delete(c, r, "a/b", "2"); }, "DELETE",
             kBase + "/schemas/a%2Fb/versions/2", ""}),
    [](const auto& info) { return info.param.name; });

TEST(SchemaResults, HandTheJSONBodyToTheCaller) {
  RecordingClient rc;
  rc.transport->answer.body = R"([{"id":"s1","name":"orders"}])";
  std::string text;
  Result result;
  result.Text = &text;
  List(*rc.client, result, "", "");
  ASSERT_FALSE(result.Err.has_value()) << result.Err->message;
  EXPECT_EQ(text, rc.transport->answer.body);
  EXPECT_EQ(result.JSON, rc.transport->answer.body);
}

TEST(SchemaResults, CarryTheServiceError) {
  RecordingClient rc;
  rc.transport->answer.status_code = 404;
  rc.transport->answer.status = "404 Not Found";
  rc.transport->answer.body = R"({"error_code":40401,"message":"Schema not found"})";
  Result result;
  Delete(*rc.client, result, "gone", "");
  ASSERT_TRUE(result.Err.has_value());
  EXPECT_NE(result.Err->message.find("40401"), std::string::npos) << result.Err->message;
}

}  // namespace
}  // namespace lumora::api::schemas
