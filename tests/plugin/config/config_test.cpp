/*
 * Tests how ReadPluginConfig builds a Config from the plugin's stored JSON settings and the
 * command line, and how StorePluginConfig writes settings back. Each test writes a config.json
 * under the temporary home. ReadWith then opens a hostsdk::PluginConfig on that file and reads
 * through it. The store is kept in the fixture, so later steps can write to or query the same
 * file. Stored settings are merged only when merge is true, and options given on the command line
 * take precedence over stored ones.
 */
#include "plugin/config/config.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "hostsdk/plugin/plugin_config.h"
#include "support/temp_home_test.h"
#include "support/fake_command_line.h"

namespace lumora {
namespace {

using ::testing::ContainsRegex;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using lumora::testing::FakeCommandLine;

class ConfigTest : public lumora::testing::TempHomeTest {
 protected:
  // Both Store and the PluginConfig opened in ReadWith use this path, so tests write and read the
  // same file.
  std::string Path() const { return dir_ + "/plugins/lumora/config.json"; }
  void Store(const std::string& text) { Write(Path(), text); }
  // A new store is opened on every call, so settings written by Store between calls are read anew;
  // merge is passed through, and false makes the read skip stored settings.
  Config ReadWith(const FakeCommandLine& cl, bool merge = true) {
    store_ = std::make_unique<hostsdk::PluginConfig>(Path());
    auto config = ReadPluginConfig(cl, *store_, merge);
    EXPECT_TRUE(config.ok());
    return config.value();
  }
  // Outlives ReadWith so a test can call StorePluginConfig or Exists on the same store the Config
  // was read from.
  std::unique_ptr<hostsdk::PluginConfig> store_;
};

// With an empty store and no options, the non-empty values seen here, such as Trace off, MaxTasks
// 1 and hosts *, can only come from ReadPluginConfig itself.
TEST_F(ConfigTest, DefaultsWithoutStoredSettingsOrOptions) {
  Config c = ReadWith(FakeCommandLine("topics", {}));
  EXPECT_EQ(c.Broker, -1);
  EXPECT_EQ(c.Trace, "off");
  EXPECT_EQ(c.Format, "<default>");
  EXPECT_TRUE(c.Enable);
  EXPECT_TRUE(c.Activate);
  EXPECT_FALSE(c.OperatorBased);
  EXPECT_EQ(c.MaxTasks, "1");
  EXPECT_EQ(c.KafkaUserAclsHosts, "*");
  EXPECT_EQ(c.InFormat, "pem");
  EXPECT_THAT(c.Configs, IsEmpty());
  EXPECT_EQ(c.Endpoints.AdminAPIEndpoint, "");
  EXPECT_EQ(c.Endpoints.ClientAuthEndpoint, "");
  EXPECT_EQ(c.Endpoints.SchemaRegEndpoint, "");
}

// The stored string "true" becomes OperatorBased true, and a key missing inside endpoints
// (schema-reg-url) leaves that endpoint empty.
TEST_F(ConfigTest, StoredSettingsAreMerged) {
  Store(R"({"namespace": "kafka", "helm-release": "rel", "operator-based": "true",)"
        R"( "endpoints": {"api-url": "https://admin", "clientauth-url": "https://auth"}})");
  Config c = ReadWith(FakeCommandLine("topics", {}));
  EXPECT_EQ(c.Namespace, "kafka");
  EXPECT_EQ(c.HelmRelease, "rel");
  EXPECT_TRUE(c.OperatorBased);
  EXPECT_EQ(c.Endpoints.AdminAPIEndpoint, "https://admin");
  EXPECT_EQ(c.Endpoints.ClientAuthEndpoint, "https://auth");
  EXPECT_EQ(c.Endpoints.SchemaRegEndpoint, "");
}

// A non-boolean string and an array where a map is expected are each reported and skipped, while a
// well-typed key in the same file is still read.
TEST_F(ConfigTest, WrongStoredTypeWritesDiagnosticAndKeepsField) {
  Store(R"({"operator-based": "yes", "endpoints": ["x"], "namespace": "ns"})");
  ::testing::internal::CaptureStderr();
  Config c = ReadWith(FakeCommandLine("topics", {}));
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(c.OperatorBased);
  EXPECT_EQ(c.Namespace, "ns");
  // The first report must open stderr with a date and time stamp, and the second must end it.
  EXPECT_THAT(err, ContainsRegex(
      "^[0-9]{4}/[0-9]{2}/[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} failed to retrieve plugin "
      "configuration type 'bool' for 'operator-based': plugin config: invalid type of value "
      "for key 'operator-based', expected type bool, but got string\n"));
  EXPECT_THAT(err, ContainsRegex(
      "\n[0-9/]{10} [0-9:]{8} failed to retrieve plugin configuration for 'endpoints': plugin "
      "config: invalid type of value for key 'endpoints', expected type map\\[string\\]string, "
      "but got \\[\\]interface \\{\\}\n$"));
}

// Options override the stored namespace; name, topic, group and txnid each also fill a KafkaUser
// twin field, so both spellings must agree.
TEST_F(ConfigTest, OptionsOverrideStoredSettingsAndFillTwinFields) {
  Store(R"({"namespace": "stored", "endpoints": {"api-url": "https://stored"}})");
  Config c = ReadWith(FakeCommandLine(
      "kafka-user-create",
      {{"namespace", std::string("given")}, {"name", std::string("alice")},
       {"topic", std::string("t1")}, {"group", std::string("g1")},
       {"txnid", std::string("x1")}, {"broker", int64_t{3}}, {"enable", false},
       {"config", std::vector<std::string>{"a=1", "b=2"}}, {"none", true},
       {"api-address", std::string("https://rest")}}));
  EXPECT_EQ(c.Namespace, "given");
  // No api-url option was given, so the stored admin endpoint survives the merge.
  EXPECT_EQ(c.Endpoints.AdminAPIEndpoint, "https://stored");
  EXPECT_EQ(c.Name, "alice");
  EXPECT_EQ(c.KafkaUserName, "alice");
  EXPECT_EQ(c.Topic, "t1");
  EXPECT_EQ(c.KafkaUserTopicName, "t1");
  EXPECT_EQ(c.Group, "g1");
  EXPECT_EQ(c.KafkaUserConsumerGroupName, "g1");
  EXPECT_EQ(c.Txnid, "x1");
  EXPECT_EQ(c.KafkaUserTxnIdName, "x1");
  EXPECT_EQ(c.Broker, 3);
  EXPECT_FALSE(c.Enable);
  EXPECT_TRUE(c.Activate);
  EXPECT_THAT(c.Configs, ElementsAre("a=1", "b=2"));
  EXPECT_TRUE(c.MirroringTopicSelectionNone);
  EXPECT_EQ(c.RestApiUrl, "https://rest");
}

// With merge false nothing stored is read: endpoints the option leaves unset stay empty, and so
// does namespace.
TEST_F(ConfigTest, InitIgnoresStoredSettings) {
  Store(R"({"namespace": "stored", "endpoints": {"api-url": "https://stored", "schema-reg-url": "s"}})");
  Config c = ReadWith(FakeCommandLine("init", {{"api-url", std::string("https://given")}}), false);
  EXPECT_EQ(c.Endpoints.AdminAPIEndpoint, "https://given");
  EXPECT_EQ(c.Endpoints.SchemaRegEndpoint, "");
  EXPECT_EQ(c.Namespace, "");
}

// The file comes out with sorted keys and two-space indent, and operator-based as a JSON boolean
// rather than the string form the merge test reads.
TEST_F(ConfigTest, StorePluginConfigWritesTheFourSettings) {
  Config c = ReadWith(FakeCommandLine("init", {}), false);
  c.Namespace = "ns";
  c.HelmRelease = "rel";
  c.OperatorBased = true;
  c.Endpoints = {"https://admin", "https://auth", "https://schemas"};
  c.StorePluginConfig(*store_);
  EXPECT_EQ(Read(Path()),
            "{\n  \"endpoints\": {\n    \"api-url\": \"https://admin\",\n"
            "    \"clientauth-url\": \"https://auth\",\n    \"schema-reg-url\": \"https://schemas\"\n"
            "  },\n  \"helm-release\": \"rel\",\n  \"namespace\": \"ns\",\n  \"operator-based\": true\n}");
  // Reading the written file back checks the round trip, including the schema registry endpoint.
  Config again = ReadWith(FakeCommandLine("topics", {}));
  EXPECT_EQ(again.Endpoints.SchemaRegEndpoint, "https://schemas");
  EXPECT_TRUE(again.OperatorBased);
}

// Removing the plugins directory makes the first save fail; exactly one diagnostic line is written
// and the later settings are not attempted.
TEST_F(ConfigTest, StorePluginConfigStopsAtFirstFailure) {
  Config c = ReadWith(FakeCommandLine("init", {}), false);
  ASSERT_FALSE(store_->Exists("namespace"));
  std::filesystem::remove_all(dir_ + "/plugins");
  ::testing::internal::CaptureStderr();
  c.StorePluginConfig(*store_);
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_THAT(err, ContainsRegex("^[0-9/]{10} [0-9:]{8} failed to save plugin configuration for "
                                 "'namespace': Unable to save plugin config: open "));
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
  // The in-memory store still holds the key whose save failed, while helm-release was never set.
  EXPECT_TRUE(store_->Exists("namespace"));
  EXPECT_FALSE(store_->Exists("helm-release"));
}

}  // namespace
}  // namespace lumora
