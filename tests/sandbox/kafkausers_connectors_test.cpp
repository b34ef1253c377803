// The sandbox's Kafka user area and connector generator, checked through
// HTTP: what the operator refuses, the codes it refuses with, and the
// defaults a connector configuration is completed with.
#include <gtest/gtest.h>

#include "support/lm_support.h"

namespace lumora::testing {
namespace {

using nlohmann::json;

class SandboxKafkaUsers : public SandboxSuite {
 protected:
  HttpResponse Call(const std::string& method, const std::string& path, const std::string& body = "") {
    return Sandbox().CallAuthorized(method, path, body);
  }
};

const std::string kCreate =
    R"({"name":"bob","canConsume":true,"canProduce":false,"canCreate":false,"authentication":"scram-sha-512",)"
    R"("topics":"t","topicsPatternType":"literal","consumerGroup":"g","consumerGroupPatternType":"prefix",)"
    R"("transactionalId":"","transactionalIdPatternType":"literal"})";

// A user's error codes are the HTTP status itself, the way the command
// tells an existing user from an unauthenticated caller.
TEST_F(SandboxKafkaUsers, ErrorCodesAreTheStatus) {
  Sandbox().Reset("empty");
  auto created = Call("POST", "/strimzi/ui/kafkauser", kCreate);
  ASSERT_EQ(created.status, 201) << created.body;
  const json user = json::parse(created.body);
  EXPECT_EQ(user["username"], "bob");
  EXPECT_EQ(user["secret"].get<std::string>().size(), 20u);
  auto again = Call("POST", "/strimzi/ui/kafkauser", kCreate);
  EXPECT_EQ(again.status, 409);
  EXPECT_EQ(json::parse(again.body)["error_code"], 409);
  auto missing = Call("GET", "/strimzi/kafkauser/nobody");
  EXPECT_EQ(missing.status, 404);
  EXPECT_EQ(json::parse(missing.body)["error_code"], 404);
  auto anonymous = Sandbox().Call("GET", "/strimzi/kafkauser");
  EXPECT_EQ(anonymous.status, 401);
  EXPECT_EQ(json::parse(anonymous.body)["error_code"], 401);
  EXPECT_EQ(Call("DELETE", "/strimzi/kafkauser/bob").status, 204);
  EXPECT_EQ(Call("DELETE", "/strimzi/kafkauser/bob").status, 404);
}

// A modification replaces the whole list, and an ACL the operator could not
// apply refuses the whole modification.
TEST_F(SandboxKafkaUsers, ModificationsAreCheckedWhole) {
  Sandbox().Reset("demo");
  auto acl = [](const std::string& type, const std::string& operation, const std::string& pattern) {
    return R"({"host":"*","operation":")" + operation + R"(","resource":{"name":"x","patternType":")" + pattern +
           R"(","type":")" + type + R"("}})";
  };
  auto patch = [&](const std::string& acls, const std::string& auth = "scram-sha-512") {
    return Call("PATCH", "/strimzi/kafkauser/order-writer",
                R"({"authentication":")" + auth + R"(","authorization":{"type":"simple","acls":[)" + acls + "]}}");
  };
  EXPECT_EQ(patch(acl("group", "Write", "literal")).status, 400);
  EXPECT_EQ(patch(acl("topic", "read", "literal")).status, 400);
  EXPECT_EQ(patch(acl("cluster", "Alter", "literal")).status, 400);
  EXPECT_EQ(patch(acl("topic", "Read", "Prefix")).status, 400);
  EXPECT_EQ(patch(acl("topic", "Read", "literal"), "tls").status, 400);
  EXPECT_EQ(json::parse(Call("GET", "/strimzi/kafkauser/order-writer").body)["authorization"]["acls"].size(), 3u);
  auto replaced = patch(acl("transactionalId", "Describe", "prefix"));
  ASSERT_EQ(replaced.status, 200) << replaced.body;
  EXPECT_EQ(json::parse(replaced.body)["authorization"]["acls"].size(), 1u);
}

// The generator fills in what the user left out and answers the
// credentials empty, for the user to fill in.
TEST_F(SandboxKafkaUsers, ConnectorDefaults) {
  Sandbox().Reset("empty");
  auto sink = Call("POST", "/admin/connectors/kormsink",
                   R"j({"topics":"a,b","queueManager":"QM","connectionName":"h(1)","channelName":"C","queue":"Q"})j");
  ASSERT_EQ(sink.status, 200) << sink.body;
  const json config = json::parse(sink.body);
  EXPECT_EQ(config["tasks.max"], "1");
  EXPECT_EQ(config["korm.connection.mode"], "client");
  EXPECT_EQ(config["korm.persistent"], "true");
  EXPECT_EQ(config["korm.user.name"], "");
  EXPECT_EQ(config["korm.password"], "");
  EXPECT_FALSE(config.contains("korm.record.builder"));
  // Bindings mode needs no channel; client mode does.
  EXPECT_EQ(Call("POST", "/admin/connectors/kormsource",
                 R"({"topic":"t","queueManager":"QM","queue":"Q","connectionMode":"bindings"})").status,
            200);
  EXPECT_EQ(Call("POST", "/admin/connectors/kormsource", R"({"topic":"t","queueManager":"QM","queue":"Q"})").status,
            400);
  EXPECT_EQ(Call("POST", "/admin/connectors/kormsink",
                 R"({"topics":"a","queueManager":"QM","queue":"Q","connectionMode":"bindings","maxTasks":"0"})")
                .status,
            400);
}

}  // namespace
}  // namespace lumora::testing
