/*
 * Checks how the SDK picks its config directory and the paths built on it from environment
 * variables and existing directories, and how CompareVersions orders dotted versions. The path
 * functions are read again after each change, so they reflect the current environment and disk.
 */
#include "hostsdk/configuration/config_paths.h"

#include <gtest/gtest.h>

#include "hostsdk/configuration/host_config.h"
#include "support/temp_home_test.h"

namespace lumora::hostsdk {
namespace {

class ConfigPathsTest : public lumora::testing::TempHomeTest {};

TEST_F(ConfigPathsTest, ConfigHomeWinsOverEverything) {
  // NVCLOUD_CONFIG_HOME is set after .nvcloud exists, so it beats both, and the legacy file and
  // plugin directory hang off it too.
  SetEnv("NVCLOUD_HOME", dir_);
  ASSERT_FALSE(MakeDirs(dir_ + "/.nvcloud"));
  SetEnv("NVCLOUD_CONFIG_HOME", dir_ + "/elsewhere");
  EXPECT_EQ(HostConfigDir(), dir_ + "/elsewhere");
  EXPECT_EQ(HostConfigFilePath(), dir_ + "/elsewhere/config.json");
  EXPECT_EQ(LegacyConfigFilePath(), dir_ + "/elsewhere/.cf/config.json");
  EXPECT_EQ(PluginRepoDir(), dir_ + "/elsewhere/plugins");
}

TEST_F(ConfigPathsTest, NvcloudDirectoryOnlyWhenItExists) {
  SetEnv("NVCLOUD_HOME", dir_);
  EXPECT_EQ(HostConfigDir(), dir_ + "/.brelix");
  ASSERT_FALSE(MakeDirs(dir_ + "/.nvcloud"));
  EXPECT_EQ(HostConfigDir(), dir_ + "/.nvcloud");
}

struct HomeCase {
  std::map<std::string, std::string> env;
  std::string expected;
};

TEST_F(ConfigPathsTest, HomeDirectoryRules) {
  // The rows give this order: a non-empty NVCLOUD_HOME, then BRELIX_HOME, HOMEDRIVE joined with
  // HOMEPATH, HOMEPATH alone, USERPROFILE, and HOME. An empty NVCLOUD_HOME is skipped.
  const HomeCase cases[] = {
      {{{"NVCLOUD_HOME", "/a"}, {"BRELIX_HOME", "/b"}, {"HOME", "/h"}}, "/a"},
      {{{"NVCLOUD_HOME", ""}, {"BRELIX_HOME", "/b"}, {"HOME", "/h"}}, "/b"},
      {{{"HOMEDRIVE", "C:"}, {"HOMEPATH", "/Users/x"}, {"USERPROFILE", "/u"}}, "C:/Users/x"},
      {{{"HOMEPATH", "/only-path"}, {"USERPROFILE", "/u"}}, "/only-path"},
      {{{"USERPROFILE", "/u"}, {"HOME", "/h"}}, "/u"},
      {{{"HOME", "/h"}}, "/h"},
  };
  for (const auto& c : cases) {
    // All six are cleared for each row, so a value from an earlier row cannot decide a later one.
    for (const char* name : {"NVCLOUD_HOME", "BRELIX_HOME", "HOMEDRIVE", "HOMEPATH", "USERPROFILE", "HOME"}) {
      unsetenv(name);
    }
    for (const auto& [name, value] : c.env) SetEnv(name.c_str(), value);
    EXPECT_EQ(HostHomeDir(), c.expected);
    EXPECT_EQ(HostConfigDir(), c.expected + "/.brelix");
  }
}

TEST(CompareVersionsTest, PartsCompareAsNumbers) {
  struct Case { const char* a; const char* b; int sign; };
  // Parts compare as integers (0.10.0 beats 0.9.9), missing parts count as zero (0.1 equals
  // 0.1.0), and a non-numeric part compares as 0.
  const Case cases[] = {
      {"0.1.0", "0.1.1", -1}, {"0.1.1", "0.1.1", 0}, {"0.10.0", "0.9.9", 1},
      {"1", "0.1.1", 1},      {"0.1", "0.1.0", 0},   {"", "0.1.1", -1},
      {"0.x.5", "0.0.5", 0},  {"1.2.3.1", "1.2.3", 1},
  };
  for (const auto& c : cases) {
    int r = CompareVersions(c.a, c.b);
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
  }
}

}  // namespace
}  // namespace lumora::hostsdk
