/*
 * Tests LoadOrvisConfig, which reads orbctl.json and then config.json from ORBCTL_HOME, or from
 * .orbctl under HOME, into one map kept for later lookups. Members of config.json replace those of
 * orbctl.json with the same name. GetOrvisConfigValue takes a dotted path and walks nested
 * objects. It gives nullopt when a step is missing or lands on a non-object. A failed load returns
 * the first error and leaves the map from the last good load in place.
 */
#include "plugin/config/orvis_config.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/temp_home_test.h"

namespace lumora {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

class OrvisConfigTest : public lumora::testing::TempHomeTest {};

// Four members remain: the replaced APIEndpoint, cluster-name, nested and access-token; a path
// through the string cluster-name yields nothing.
TEST_F(OrvisConfigTest, ConfigJsonMembersReplaceOrbctlJsonMembers) {
  SetEnv("ORBCTL_HOME", dir_ + "/orbctl");
  Write(dir_ + "/orbctl/orbctl.json",
        R"({"APIEndpoint": "https://old", "cluster-name": "c1", "nested": {"a": {"b": 7}}})");
  Write(dir_ + "/orbctl/config.json", R"({"APIEndpoint": "https://new", "access-token": "tok"})");
  ASSERT_FALSE(LoadOrvisConfig());
  EXPECT_EQ(GetOrvisConfigValue("APIEndpoint"), nlohmann::json("https://new"));
  EXPECT_EQ(GetOrvisConfigValue("cluster-name"), nlohmann::json("c1"));
  EXPECT_EQ(GetOrvisConfigValue("access-token"), nlohmann::json("tok"));
  EXPECT_EQ(GetOrvisConfigValue("nested.a.b"), nlohmann::json(7));
  EXPECT_EQ(GetOrvisConfigValue("nested.a.c"), std::nullopt);
  EXPECT_EQ(GetOrvisConfigValue("cluster-name.x"), std::nullopt);
  EXPECT_EQ(GetOrvisConfigValue("SSLDisabled"), std::nullopt);
  ASSERT_TRUE(GetOrvisConfig().has_value());
  EXPECT_EQ(GetOrvisConfig()->size(), 4u);
}

// A directory with orbctl.json but no config.json fails on opening config.json, and lookups still
// see the map loaded from the first directory.
TEST_F(OrvisConfigTest, MissingConfigJsonFailsAndKeepsEarlierMap) {
  SetEnv("ORBCTL_HOME", dir_ + "/ok");
  Write(dir_ + "/ok/orbctl.json", R"({"cluster-name": "kept"})");
  Write(dir_ + "/ok/config.json", "{}");
  ASSERT_FALSE(LoadOrvisConfig());

  SetEnv("ORBCTL_HOME", dir_ + "/partial");
  Write(dir_ + "/partial/orbctl.json", R"({"cluster-name": "other"})");
  Status err = LoadOrvisConfig();
  ASSERT_TRUE(err.has_value());
  EXPECT_THAT(err->message, StartsWith("open " + dir_ + "/partial/config.json: "));
  EXPECT_EQ(GetOrvisConfigValue("cluster-name"), nlohmann::json("kept"));
}

TEST_F(OrvisConfigTest, FirstErrorIsReturned) {
  SetEnv("ORBCTL_HOME", dir_ + "/bad");
  Write(dir_ + "/bad/orbctl.json", "{oops");
  Status err = LoadOrvisConfig();
  ASSERT_TRUE(err.has_value());
  EXPECT_THAT(err->message, StartsWith("decode " + dir_ + "/bad/orbctl.json: "));
}

// HOME points at the temporary directory, so both files are found under its .orbctl.
TEST_F(OrvisConfigTest, DefaultDirectoryIsDotOrbctlInHome) {
  SetEnv("HOME", dir_);
  Write(dir_ + "/.orbctl/orbctl.json", R"({"cluster-name": "home"})");
  Write(dir_ + "/.orbctl/config.json", R"({"SSLDisabled": true})");
  ASSERT_FALSE(LoadOrvisConfig());
  EXPECT_EQ(GetOrvisConfigValue("cluster-name"), nlohmann::json("home"));
  EXPECT_EQ(GetOrvisConfigValue("SSLDisabled"), nlohmann::json(true));
}

}  // namespace
}  // namespace lumora
