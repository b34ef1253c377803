#include "plugin/api/kafkausers/kafkausers.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/recording_transport.h"

namespace lumora::api::kafkausers {
namespace {

using testing::Failure;
using testing::RecordingClient;

struct Case {
  std::string name;
  std::function<Status(const APIClient&)> call;
  std::string method, url, body;
};

class KafkauserRequests : public ::testing::TestWithParam<Case> {};

TEST_P(KafkauserRequests, AreSentAsTheServiceExpects) {
  RecordingClient rc;
  const Status failed = GetParam().call(*rc.client);
  EXPECT_FALSE(failed.has_value()) << failed->message;
  ASSERT_EQ(rc.transport->requests.size(), 1u);
  EXPECT_EQ(rc.transport->Last().method, GetParam().method);
  EXPECT_EQ(rc.transport->Last().url, GetParam().url);
  EXPECT_EQ(rc.transport->Last().body.value_or(""), GetParam().body);
}

const std::string kBase = "https://lm.example/strimzi";

models::KafkauserWithConfig NewUser() {
  models::KafkauserWithConfig u;
  u.Name = "app";
  u.CanConsume = true;
  u.Authentication = "scram-sha-512";
  u.Topics = "orders";
  u.TopicsPatternType = "literal";
  return u;
}

INSTANTIATE_TEST_SUITE_P(
    Table, KafkauserRequests,
    ::testing::Values(
        Case{"List", [](auto& c) { return Failure(List(c)); }, "GET", kBase + "/kafkauser", ""},
        Case{"GetEscapesTheName", [](auto& c) { return Failure(Get(c, "a b/c")); }, "GET",
             kBase + "/kafkauser/a%20b%2Fc", ""},
        Case{"CreateWithConfig", [](auto& c) { return Failure(CreateWithConfig(c, NewUser())); }, "POST",
             kBase + "/ui/kafkauser",
             R"({"name":"app","canConsume":true,"canProduce":false,"canCreate":false,)"
             R"("authentication":"scram-sha-512","topics":"orders","topicsPatternType":"literal",)"
             R"("consumerGroup":"","consumerGroupPatternType":"","transactionalId":"",)"
             R"("transactionalIdPatternType":""})"},
        Case{"ModifyUser",
             [](auto& c) {
               return Failure(ModifyUser(c, "app", "tls", "simple",
                                         {models::Acl{"*", "Read", models::Resource{"orders", "literal", "topic"}}}));
             },
             "PATCH", kBase + "/kafkauser/app",
             R"({"authentication":"tls","authorization":{"type":"simple","acls":[{"host":"*","operation":"Read",)"
             R"("resource":{"name":"orders","patternType":"literal","type":"topic"}}]}})"},
        Case{"DeleteEscapesTheName", [](auto& c) { return Failure(Delete(c, "x/y")); }, "DELETE",
             kBase + "/kafkauser/x%2Fy", ""}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace lumora::api::kafkausers
