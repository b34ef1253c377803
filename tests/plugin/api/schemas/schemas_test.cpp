/*
 * Checks the HTTP requests that the schema client functions send to the registry, and what they
 * hand back. The parameterised Case table runs each call against a RecordingClient and compares
 * the one recorded request's method, URL, body and Authorization header. Each call is wrapped in
 * Failure, so all rows share one Status signature, which is empty on success. Two more tests set
 * the recording transport's canned answer. One shows a JSON body passed through to the caller, and
 * the other shows a 404 turned into an error that carries the service's code.
 */
#include "plugin/api/schemas/schemas.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/recording_transport.h"

namespace lumora::api::schemas {
namespace {

using testing::Failure;
using testing::RecordingClient;

struct Case {
  std::string name;
  std::function<Status(const APIClient&)> call;
  std::string method, url, body;
};

// Every field is set so the body checks show which fields each call sends. Create sends all five.
// NewVersion drops name and enabled and carries the escaped name in the URL instead.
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
  const Status failed = GetParam().call(*rc.client);
  // The streamed message is only evaluated when the expectation fails, and failed then holds a
  // value, so failed->message is never read on success.
  EXPECT_FALSE(failed.has_value()) << failed->message;
  ASSERT_EQ(rc.transport->requests.size(), 1u);
  const auto& sent = rc.transport->Last();
  EXPECT_EQ(sent.method, GetParam().method);
  EXPECT_EQ(sent.url, GetParam().url);
  // A call that sends no body is compared against "", so an absent body and an empty one are
  // treated the same.
  EXPECT_EQ(sent.body.value_or(""), GetParam().body);
  // The token comes from the RecordingClient built with no arguments, so every row checks that the
  // client attaches its credentials.
  EXPECT_EQ(sent.header.Get("Authorization"), "Bearer default-token");
}

// Unlike the path-segment test, this base already includes /registry, so the expected URLs below
// append only the resource path.
const std::string kBase = "https://lm.example/registry";

INSTANTIATE_TEST_SUITE_P(
    Table, SchemaRequests,
    ::testing::Values(
        Case{"ListAll", [](auto& c) { return Failure(List(c, "", "")); }, "GET", kBase + "/schemas", ""},
        Case{"ListOneEscapesTheName", [](auto& c) { return Failure(List(c, "a/b", "")); }, "GET",
             kBase + "/schemas/a%2Fb", ""},
        Case{"ListVersion", [](auto& c) { return Failure(List(c, "s", "2")); }, "GET",
             kBase + "/schemas/s/versions/2", ""},
        Case{"CreateWithoutVerify", [](auto& c) { return Failure(Create(c, MakeSchema(), false)); }, "POST",
             kBase + "/schemas?verify=false",
             R"({"version":"2.0","definition":"{\"type\":\"record\"}","versionid":3,"name":"a/b","enabled":true})"},
        Case{"NewVersionTakesTheVersionPart", [](auto& c) { return Failure(NewVersion(c, MakeSchema(), true)); },
             "POST", kBase + "/schemas/a%2Fb/versions?verify=true",
             R"({"version":"2.0","definition":"{\"type\":\"record\"}","versionid":3})"},
        Case{"ModifyEscapesTheName",
             [](auto& c) {
               // An empty version leaves out the /versions part, so the patch goes to the whole
               // schema. The body is the operation list as a JSON array, which is "[]" when the
               // list is empty, as in ModifyVersion.
               return Failure(Modify(c, "a/b", "", {models::SchemaModification{"replace", "/state", "deprecated"}}));
             },
             "PATCH", kBase + "/schemas/a%2Fb", R"([{"op":"replace","path":"/state","value":"deprecated"}])"},
        Case{"ModifyVersion", [](auto& c) { return Failure(Modify(c, "a/b", "2", {})); }, "PATCH",
             kBase + "/schemas/a%2Fb/versions/2", "[]"},
        Case{"DeleteEscapesTheName", [](auto& c) { return Failure(Delete(c, "a/b", "")); }, "DELETE",
             kBase + "/schemas/a%2Fb", ""},
        Case{"DeleteVersionEscapesTheName", [](auto& c) { return Failure(Delete(c, "a/b", "2")); }, "DELETE",
             kBase + "/schemas/a%2Fb/versions/2", ""}),
    [](const auto& info) { return info.param.name; });

TEST(SchemaResults, HandTheJSONBodyToTheCaller) {
  RecordingClient rc;
  rc.transport->answer.body = R"([{"id":"s1","name":"orders"}])";
  const auto listed = List(*rc.client, "", "");
  ASSERT_TRUE(listed) << listed.error().message;
  // The result keeps the raw answer text unchanged in json. DecodeAnswer parses that text into the
  // requested type as a separate step.
  EXPECT_EQ(listed->json, rc.transport->answer.body);
  const auto items = DecodeAnswer<std::vector<models::SchemaListItem>>(listed);
  ASSERT_TRUE(items) << items.error().message;
  ASSERT_EQ(items->size(), 1u);
  EXPECT_EQ(items->front().Name, "orders");
}

TEST(SchemaResults, CarryTheServiceError) {
  RecordingClient rc;
  rc.transport->answer.status_code = 404;
  rc.transport->answer.status = "404 Not Found";
  // The service's own error_code differs from the HTTP status, so the test checks that 40401, not
  // 404, is what reaches the error.
  rc.transport->answer.body = R"({"error_code":40401,"message":"Schema not found"})";
  const auto deleted = Delete(*rc.client, "gone", "");
  ASSERT_FALSE(deleted);
  // The error message must include the service code, so the code stays visible to a user reading
  // the message.
  EXPECT_NE(deleted.error().message.find("40401"), std::string::npos) << deleted.error().message;
  // Callers tell "no such schema" apart by the code alone.
  EXPECT_EQ(deleted.error().code, "40401");
}

}  // namespace
}  // namespace lumora::api::schemas
