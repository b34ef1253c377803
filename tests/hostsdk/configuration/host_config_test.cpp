/*
 * Exercises HostConfig against files in a temporary home: how it creates, decodes and rewrites the
 * JSON config, which source feeds APIEndpoint, and how decode failures surface. Tests either build
 * a HostConfig directly through Make, whose callback collects reported errors in errors_, or go
 * through InitPluginContext, where the same failure becomes a Panic.
 */
#include "hostsdk/configuration/host_config.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <vector>

#include "hostsdk/configuration/host_locale.h"
#include "support/temp_home_test.h"
#include "hostsdk/plugin/plugin_context.h"

namespace lumora::hostsdk {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

class HostConfigTest : public lumora::testing::TempHomeTest {
 protected:
  // The main and legacy files both live under dir_/host. Every error the config reports is
  // appended to errors_ instead of escaping.
  HostConfig Make() {
    return HostConfig(dir_ + "/host/config.json", dir_ + "/host/.cf/config.json",
                      [this](const Error& e) { errors_.push_back(e.message); });
  }
  std::vector<std::string> errors_;
};

// The file is replaced by renaming a finished copy over it; counting the
// renames into its directory counts the rewrites a change takes.
TEST_F(HostConfigTest, TokenPairIsWrittenInOneRewrite) {
  HostConfig config = Make();
  ASSERT_FALSE(config.SetIAMTokens("Bearer old", "refresh-old"));
  // The watch is added only after the first write, so the count covers the second SetIAMTokens
  // alone.
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, (dir_ + "/host").c_str(), IN_MOVED_TO), 0);
  ASSERT_FALSE(config.SetIAMTokens("Bearer new", "refresh-new"));
  int renames = 0;
  alignas(inotify_event) char buf[4096];
  // The descriptor is non-blocking, so read fails once the queued events are drained and the loop
  // ends. Each record is an inotify_event header followed by len bytes of name.
  for (ssize_t n; (n = read(watch, buf, sizeof buf)) > 0;) {
    for (char* p = buf; p < buf + n; p += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(p)->len) ++renames;
  }
  close(watch);
  EXPECT_EQ(renames, 1);
  const nlohmann::json stored = nlohmann::json::parse(Read(dir_ + "/host/config.json"));
  EXPECT_EQ(stored["IAMToken"], "Bearer new");
  EXPECT_EQ(stored["IAMRefreshToken"], "refresh-new");
}

TEST_F(HostConfigTest, MissingFileIsCreatedWithEveryKeyInOrder) {
  std::string home = UseConfigHome();
  auto ctx = InitPluginContext("lumora");
  EXPECT_EQ(ctx.CloudName(), "");
  std::string text = Read(home + "/config.json");
  const char* keys[] = {
      "APIEndpoint", "IsPrivate", "ConsoleEndpoint", "ConsolePrivateEndpoint", "CloudType",
      "CloudName", "Region", "RegionID", "IAMEndpoint", "IAMPrivateEndpoint", "IAMToken",
      "IAMRefreshToken", "Account", "ResourceGroup", "LoginAt", "CFEETargeted", "CFEEEnvID",
      "PluginRepos", "SSLDisabled", "Locale", "Trace", "ColorEnabled", "HTTPTimeout",
      "CLIInfoEndpoint", "CheckCLIVersionDisabled", "UsageStatsDisabled", "UsageStatsEnabled",
      "UsageStatsEnabledLastUpdate", "SDKVersion", "UpdateCheckInterval",
      "UpdateRetryCheckInterval", "UpdateNotificationInterval"};
  size_t pos = 0;
  for (const char* key : keys) {
    // A newline plus two spaces before the quoted key pins it to the top level of a two-space
    // pretty print. Each key must sit after the previous one.
    size_t at = text.find(std::string("\n  \"") + key + "\": ");
    ASSERT_NE(at, std::string::npos) << key;
    EXPECT_GT(at, pos) << key << " out of order";
    pos = at;
  }
  auto parsed = nlohmann::json::parse(text);
  // Equal sizes mean no key beyond the listed ones was written.
  EXPECT_EQ(parsed.size(), std::size(keys));
  EXPECT_EQ(parsed["CloudName"], "");
  EXPECT_EQ(parsed["IsPrivate"], false);
  EXPECT_EQ(parsed["HTTPTimeout"], 0);
  // The file is readable only by its owner, and its directory is 0700.
  EXPECT_EQ(Mode(home + "/config.json"), 0600u);
  EXPECT_EQ(Mode(home), 0700u);
}

TEST_F(HostConfigTest, ApiEndpointSourceDependsOnSdkVersion) {
  struct Case { std::string sdk; std::string legacy; std::string expected; };
  // Below 0.1.1, the endpoint comes from the legacy Target when its ConfigVersion is 3 or 4, and
  // is empty at 5. From 0.1.1 on, the host file's own APIEndpoint is used.
  const Case cases[] = {
      {"0.1.0", R"({"ConfigVersion": 3, "Target": "https://legacy"})", "https://legacy"},
      {"0.1.0", R"({"ConfigVersion": 4, "Target": "https://legacy"})", "https://legacy"},
      {"0.1.0", R"({"ConfigVersion": 5, "Target": "https://legacy"})", ""},
      {"0.1.1", R"({"ConfigVersion": 3, "Target": "https://legacy"})", "https://host"},
      {"1.0", R"({"ConfigVersion": 3, "Target": "https://legacy"})", "https://host"},
  };
  for (const auto& c : cases) {
    Write(dir_ + "/host/config.json",
          nlohmann::json{{"SDKVersion", c.sdk}, {"APIEndpoint", "https://host"}}.dump());
    Write(dir_ + "/host/.cf/config.json", c.legacy);
    EXPECT_EQ(Make().APIEndpoint(), c.expected) << c.sdk << " " << c.legacy;
  }
  EXPECT_TRUE(errors_.empty());
}

TEST_F(HostConfigTest, UndecodableFileIsReportedAndNeverOverwritten) {
  // The object is cut off mid-way, so even the IAMToken that precedes the cut must not be read.
  const std::string broken = "{\"IAMToken\": \"Bearer x\", \"Unknown\": ";
  Write(dir_ + "/host/config.json", broken);
  HostConfig config = Make();
  EXPECT_EQ(config.IAMToken(), "");
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_THAT(errors_[0], HasSubstr(dir_ + "/host/config.json"));
  // A write against an undecodable file returns an error and leaves its bytes as they were.
  EXPECT_TRUE(config.SetIAMTokens("Bearer new", "refresh").has_value());
  EXPECT_EQ(Read(dir_ + "/host/config.json"), broken);
}

TEST_F(HostConfigTest, ContextRaisesConfigurationErrorForUndecodableFile) {
  std::string home = UseConfigHome();
  Write(home + "/config.json", "not json");
  auto ctx = InitPluginContext("lumora");
  try {
    ctx.CloudName();
    FAIL() << "expected a panic";
  } catch (const Panic& p) {
    // The panic text names the decode step and the file path before the parser's own message.
    EXPECT_THAT(p.value, StartsWith("configuration error: decode " + home + "/config.json: "));
  }
  EXPECT_EQ(Read(home + "/config.json"), "not json");
}

TEST_F(HostConfigTest, LocaleReaderIgnoresErrors) {
  std::string home = UseConfigHome();
  // A malformed file gives an empty locale rather than an error.
  Write(home + "/config.json", "[1, 2");
  EXPECT_EQ(ReadHostLocaleIgnoringErrors(), "");
  Write(home + "/config.json", R"({"Locale": "fr_FR"})");
  EXPECT_EQ(ReadHostLocaleIgnoringErrors(), "fr_FR");
}

TEST_F(HostConfigTest, TypedKeysToleratesOtherTypes) {
  // Wrong-typed values fall back to their defaults without any reported error, while a correctly
  // typed HTTPTimeout is still read.
  Write(dir_ + "/host/config.json",
        R"({"HTTPTimeout": 30, "IsPrivate": "yes", "CloudName": 5, "Trace": null})");
  HostConfig config = Make();
  EXPECT_EQ(config.HTTPTimeout(), 30);
  EXPECT_FALSE(config.IsPrivate());
  EXPECT_EQ(config.CloudName(), "");
  EXPECT_EQ(config.Trace(), "");
  EXPECT_TRUE(errors_.empty());
}

}  // namespace
}  // namespace lumora::hostsdk
