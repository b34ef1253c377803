/*
 * Checks PluginContext, which InitPluginContext builds for a named plugin from the host's
 * config.json in the configuration home. The getters return host keys, and some of them can be
 * overridden by NVCLOUD_ or BRELIX_ environment variables. StoreIAMTokens writes tokens back into
 * the host file. RefreshIAMToken calls a refresher set for the whole process or on one context.
 * Each test writes the host file before it calls InitPluginContext.
 */
#include "hostsdk/plugin/plugin_context.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "hostsdk/plugin/plugin_config.h"
#include "support/temp_home_test.h"

namespace lumora::hostsdk {
namespace {

using ::testing::StartsWith;

class PluginContextTest : public lumora::testing::TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    // UseConfigHome returns the directory that holds the host's config.json; WriteHost and the
    // checks build paths from it.
    home_ = UseConfigHome();
  }
  void WriteHost(const nlohmann::json& object) { Write(home_ + "/config.json", object.dump()); }
  std::string home_;
};

TEST_F(PluginContextTest, IamEndpointFollowsIsPrivate) {
  struct Case { bool is_private; std::string private_endpoint; std::string expected; };
  // When IsPrivate is set, the private endpoint is used even if it is empty. RawIAMEndpoint always
  // gives the public endpoint.
  const Case cases[] = {
      {false, "https://private.iam", "https://iam"},
      {true, "https://private.iam", "https://private.iam"},
      {true, "", ""},  // no fallback to the public endpoint
  };
  for (const auto& c : cases) {
    WriteHost({{"IsPrivate", c.is_private}, {"IAMEndpoint", "https://iam"},
               {"IAMPrivateEndpoint", c.private_endpoint}});
    auto ctx = InitPluginContext("lumora");
    EXPECT_EQ(ctx.IAMEndpoint(), c.expected);
    EXPECT_EQ(ctx.RawIAMEndpoint(), "https://iam");
  }
}

TEST_F(PluginContextTest, GettersReadHostKeysAndEnvironment) {
  WriteHost({{"CloudName", "nvcloud"}, {"IAMToken", "Bearer abc"}, {"IAMRefreshToken", "r1"},
             {"HTTPTimeout", 45}, {"Trace", "true"}, {"ColorEnabled", "false"},
             {"Locale", "de_DE"}, {"SDKVersion", "0.5.2"}, {"APIEndpoint", "https://api"}});
  auto ctx = InitPluginContext("lumora");
  EXPECT_EQ(ctx.CloudName(), "nvcloud");
  EXPECT_EQ(ctx.IAMToken(), "Bearer abc");
  EXPECT_EQ(ctx.IAMRefreshToken(), "r1");
  EXPECT_EQ(ctx.HTTPTimeout(), 45);
  EXPECT_EQ(ctx.Locale(), "de_DE");
  EXPECT_EQ(ctx.APIEndpoint(), "https://api");
  // The plugin's directory is the home plus plugins/ and the name given to InitPluginContext.
  EXPECT_EQ(ctx.PluginDirectory(), home_ + "/plugins/lumora");
  EXPECT_EQ(ctx.PluginConfig().Path(), home_ + "/plugins/lumora/config.json");
  EXPECT_EQ(ctx.Trace(), "true");
  EXPECT_EQ(ctx.ColorEnabled(), "false");
  EXPECT_EQ(ctx.CLIName(), "");

  // The variables are set after the context was built and still take effect, so each getter reads
  // the environment when it is called. NVCLOUD_ values win over BRELIX_ ones.
  SetEnv("BRELIX_TRACE", "/tmp/trace.log");
  SetEnv("BRELIX_COLOR", "true");
  SetEnv("BRELIX_CLI", "brelix");
  EXPECT_EQ(ctx.Trace(), "/tmp/trace.log");
  EXPECT_EQ(ctx.ColorEnabled(), "true");
  EXPECT_EQ(ctx.CLIName(), "brelix");
  SetEnv("NVCLOUD_TRACE", "false");
  SetEnv("NVCLOUD_COLOR", "false");
  SetEnv("NVCLOUD_CLI", "nvcloud");
  EXPECT_EQ(ctx.Trace(), "false");
  EXPECT_EQ(ctx.ColorEnabled(), "false");
  EXPECT_EQ(ctx.CLIName(), "nvcloud");
  SetEnv("NVCLOUD_TRACE", "");  // empty counts as unset
  EXPECT_EQ(ctx.Trace(), "/tmp/trace.log");
}

TEST_F(PluginContextTest, TokenWriteBackKeepsUnknownKeysSortedAndPrivate) {
  // Unknown keys and nested values must survive the write-back. The file comes out sorted at every
  // level and indented, with '<' and '&' escaped, and keeps mode 0600.
  Write(home_ + "/config.json",
        R"({"Zeta": {"b": 1, "a": [1, 2]}, "IAMToken": "Bearer old", "SDKVersion": "0.5.2",)"
        R"( "IAMRefreshToken": "old", "Alpha": "x<y&z"})");
  auto ctx = InitPluginContext("lumora");
  ASSERT_FALSE(ctx.StoreIAMTokens("Bearer new", "r2"));
  EXPECT_EQ(Read(home_ + "/config.json"),
            "{\n"
            "  \"Alpha\": \"x\\u003cy\\u0026z\",\n"
            "  \"IAMRefreshToken\": \"r2\",\n"
            "  \"IAMToken\": \"Bearer new\",\n"
            "  \"SDKVersion\": \"0.5.2\",\n"
            "  \"Zeta\": {\n"
            "    \"a\": [\n"
            "      1,\n"
            "      2\n"
            "    ],\n"
            "    \"b\": 1\n"
            "  }\n"
            "}");
  EXPECT_EQ(Mode(home_ + "/config.json"), 0600u);
  EXPECT_EQ(ctx.IAMToken(), "Bearer new");
  // A new context sees the new refresh token, so the write reached the file.
  EXPECT_EQ(InitPluginContext("lumora").IAMRefreshToken(), "r2");
}

TEST_F(PluginContextTest, FailedWriteBackPanicsAndLeavesFileIntact) {
  const std::string original = R"({"IAMToken": "Bearer old", "IAMRefreshToken": "old"})";
  Write(home_ + "/config.json", original);
  // The file-size limit and the panic are kept in a child process, so the test process is not
  // affected.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    auto ctx = InitPluginContext("lumora");
    // The file is read first, so only the write-back runs under the limit.
    ctx.IAMToken();  // load before the limit
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the
    // child.
    signal(SIGXFSZ, SIG_IGN);
    // An 8-byte limit is smaller than the new content, so the write-back cannot finish.
    struct rlimit lim {8, 8};
    setrlimit(RLIMIT_FSIZE, &lim);
    try {
      ctx.StoreIAMTokens("Bearer new", "new");
    } catch (const Panic& p) {
      // Exit 0 means a panic with the expected message, 2 any other panic, and 1 no panic at all.
      _exit(p.value.rfind("configuration error: write ", 0) == 0 ? 0 : 2);
    }
    _exit(1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "expected a configuration error panic";
  EXPECT_EQ(Read(home_ + "/config.json"), original);
  // Exactly one regular file in the home shows that no temporary file was left next to the
  // unchanged original.
  int entries = 0;
  for (auto& e : std::filesystem::directory_iterator(home_)) {
    if (e.is_regular_file()) ++entries;
  }
  EXPECT_EQ(entries, 1) << "no temporary file may be left behind";
}

TEST_F(PluginContextTest, RefreshUsesInstalledRefresher) {
  WriteHost({{"IAMRefreshToken", "r1"}});
  auto ctx = InitPluginContext("lumora");
  auto none = ctx.RefreshIAMToken();
  // With no refresher installed, refreshing fails.
  ASSERT_FALSE(none.ok());

  // The refresher stores new tokens through the context it is given and returns the current token.
  // It is removed right after use so that later tests do not inherit it.
  SetIAMTokenRefresher([](PluginContext& c) -> Expected<std::string> {
    if (auto err = c.StoreIAMTokens("Bearer fresh", c.IAMRefreshToken() + "-next")) return *err;
    return c.IAMToken();
  });
  auto token = ctx.RefreshIAMToken();
  SetIAMTokenRefresher(nullptr);
  ASSERT_TRUE(token.ok()) << token.error().message;
  EXPECT_EQ(token.value(), "Bearer fresh");
  EXPECT_EQ(InitPluginContext("lumora").IAMRefreshToken(), "r1-next");

  // Setting a refresher on the copy also changes what the original calls.
  PluginContext copy = ctx;
  copy.SetIAMTokenRefresher([](PluginContext&) -> Expected<std::string> { return MakeError("boom"); });
  EXPECT_EQ(ctx.RefreshIAMToken().error().message, "boom");  // copies share the refresher
}

}  // namespace
}  // namespace lumora::hostsdk
