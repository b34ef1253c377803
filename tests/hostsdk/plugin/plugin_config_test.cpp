/*
 * Checks PluginConfig, a JSON key-value store kept in a file under the fixture's temporary home.
 * Its typed getters convert stored values and report a mismatch in one fixed message form. Most
 * cases write the file first and then build a new PluginConfig on that path, so values are read
 * back from disk. Set and Erase rewrite the whole file, with keys sorted and indented. Each
 * getter's result is rendered to a string so one table can compare results of every type.
 * ParseIntWithBase is tested on its own for its limits and for underscores.
 */
#include "hostsdk/plugin/plugin_config.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <variant>

#include "support/temp_home_test.h"
#include "hostsdk/plugin/plugin_config_convert.h"

namespace lumora::hostsdk {
namespace {

using ::testing::ElementsAre;
using ::testing::StartsWith;

class PluginConfigTest : public lumora::testing::TempHomeTest {
 protected:
  // The path lies under dir_, the temporary home set up by TempHomeTest.
  std::string Path() const { return dir_ + "/plugins/lumora/config.json"; }
  void Store(const std::string& json_text) { Write(Path(), json_text); }
};

// Builds the exact message a getter returns when it cannot convert a stored value. Each case
// passes the type names, for example "float64" for a JSON number or "[]interface {}" for an array.
std::string InvalidType(const std::string& key, const std::string& expected, const std::string& got) {
  return "plugin config: invalid type of value for key '" + key + "', expected type " + expected +
         ", but got " + got;
}

// One getter call rendered as text, so a table can hold every kind.
using Getter = std::string (*)(const PluginConfig&);
// On success the value goes through show; on failure the result is "error: " followed by the
// message. Either way both outcomes compare as plain strings.
template <class T>
std::string Render(const Expected<T>& r, std::string (*show)(const T&)) {
  return r.ok() ? show(r.value()) : "error: " + r.error().message;
}
std::string ShowText(const std::string& s) { return s; }
std::string ShowBool(const bool& b) { return b ? "true" : "false"; }
std::string ShowInt(const int64_t& n) { return std::to_string(n); }
// Doubles are dumped as JSON, so the value 1500 prints as "1500.0".
std::string ShowFloat(const double& d) { return nlohmann::json(d).dump(); }
std::string ShowList(const std::vector<std::string>& v) { return nlohmann::json(v).dump(); }
std::string ShowInts(const std::vector<int64_t>& v) { return nlohmann::json(v).dump(); }
std::string ShowMap(const std::map<std::string, std::string>& m) { return nlohmann::json(m).dump(); }

// Every As* helper reads key "k", the only key the table stores.
std::string AsText(const PluginConfig& c) { return Render(c.GetString("k"), ShowText); }
std::string AsBool(const PluginConfig& c) { return Render(c.GetBool("k"), ShowBool); }
std::string AsInt(const PluginConfig& c) { return Render(c.GetInt("k"), ShowInt); }
std::string AsFloat(const PluginConfig& c) { return Render(c.GetFloat("k"), ShowFloat); }
std::string AsList(const PluginConfig& c) { return Render(c.GetStringSlice("k"), ShowList); }
std::string AsInts(const PluginConfig& c) { return Render(c.GetIntSlice("k"), ShowInts); }
std::string AsMap(const PluginConfig& c) { return Render(c.GetStringMapString("k"), ShowMap); }

TEST_F(PluginConfigTest, TypedGettersConvertStoredValues) {
  struct Case { const char* stored; Getter get; std::string expected; };
  // A number read as text uses plain decimal digits, so 1e21 comes out in full. Strings with a 0x,
  // 0b, 0o or leading-0 prefix parse as ints, and "08" fails because a leading 0 means octal.
  // Single underscores are allowed, including right after a prefix. Floats are cut toward zero
  // (-7.9 gives -7). Bools accept "T" and "False" but not "yes" or numbers. Lists and maps turn
  // scalar members into strings but reject nested ones. null gives the type's empty value.
  const Case cases[] = {
      {"8080", AsText, "8080"},
      {"8080", AsInt, "8080"},
      {"8080", AsBool, "error: " + InvalidType("k", "bool", "float64")},
      {"2.5", AsText, "2.5"},
      {"1e21", AsText, "1000000000000000000000"},
      {"true", AsText, "true"},
      {"[1]", AsText, "error: " + InvalidType("k", "string", "[]interface {}")},
      {"\"0x1F\"", AsInt, "31"},
      {"\"-0b101\"", AsInt, "-5"},
      {"\"017\"", AsInt, "15"},
      {"\"0o1_7\"", AsInt, "15"},
      {"\"0x_1F\"", AsInt, "31"},
      {"\"1__0\"", AsInt, "error: " + InvalidType("k", "int", "string")},
      {"\"08\"", AsInt, "error: " + InvalidType("k", "int", "string")},
      {"-7.9", AsInt, "-7"},
      {"false", AsInt, "error: " + InvalidType("k", "int", "bool")},
      {"\"T\"", AsBool, "true"},
      {"\"False\"", AsBool, "false"},
      {"\"yes\"", AsBool, "error: " + InvalidType("k", "bool", "string")},
      {"1", AsBool, "error: " + InvalidType("k", "bool", "float64")},
      {"\"1.5e3\"", AsFloat, "1500.0"},
      {"\"0x10\"", AsFloat, "error: " + InvalidType("k", "float", "string")},
      {"[\"a\", 1]", AsList, "[\"a\",\"1\"]"},
      {"[\"a\", true]", AsList, "[\"a\",\"true\"]"},
      {"[\"a\", [\"b\"]]", AsList, "error: " + InvalidType("k", "[]string", "[]interface {}")},
      {"\"a\"", AsList, "error: " + InvalidType("k", "[]string", "string")},
      {"[1, \"0x2\", 3.7]", AsInts, "[1,2,3]"},
      {"[1, \"x\"]", AsInts, "error: " + InvalidType("k", "[]int", "[]interface {}")},
      {"{\"a\": 1, \"b\": \"c\"}", AsMap, "{\"a\":\"1\",\"b\":\"c\"}"},
      {"{\"a\": {}}", AsMap, "error: " + InvalidType("k", "map[string]string", "map[string]interface {}")},
      {"null", AsText, ""},
      {"null", AsInt, "0"},
      {"null", AsMap, "{}"},
  };
  for (const auto& c : cases) {
    // Each case rewrites the file and builds a new config, so no value carries over from the case
    // before.
    Store(std::string("{\"k\": ") + c.stored + "}");
    PluginConfig config(Path());
    EXPECT_EQ(c.get(config), c.expected) << c.stored;
  }
}

TEST_F(PluginConfigTest, NullCountsAsAbsent) {
  // An explicit null counts as missing for both Exists and Get, while an empty string still counts
  // as present.
  Store(R"({"k": null, "v": ""})");
  PluginConfig config(Path());
  EXPECT_FALSE(config.Exists("k"));
  EXPECT_FALSE(config.Get("k").has_value());
  EXPECT_TRUE(config.Exists("v"));
  EXPECT_FALSE(config.Exists("missing"));
}

TEST_F(PluginConfigTest, MissingFileIsCreatedAsEmptyObject) {
  PluginConfig config(Path());
  EXPECT_FALSE(config.Exists("x"));
  // The first read creates the missing file holding "{}". The file gets mode 0600 and its
  // directory 0700.
  EXPECT_EQ(Read(Path()), "{}");
  EXPECT_EQ(Mode(Path()), 0600u);
  EXPECT_EQ(Mode(dir_ + "/plugins/lumora"), 0700u);
}

TEST_F(PluginConfigTest, SetAndEraseRewriteSortedFileThatReadsBack) {
  Store(R"({"keep": 1})");
  {
    PluginConfig config(Path());
    // Set and Erase return an empty status on success. The key "gone" is added and then removed,
    // so it must not appear in the file.
    ASSERT_FALSE(config.Set("endpoints", {{"api-url", "https://a<b"}, {"schema-reg-url", "s"}}));
    ASSERT_FALSE(config.Set("alpha", true));
    ASSERT_FALSE(config.Set("gone", "x"));
    ASSERT_FALSE(config.Erase("gone"));
  }
  EXPECT_EQ(Read(Path()),
            "{\n  \"alpha\": true,\n  \"endpoints\": {\n    \"api-url\": \"https://a\\u003cb\",\n"
            "    \"schema-reg-url\": \"s\"\n  },\n  \"keep\": 1\n}");
  EXPECT_EQ(Mode(Path()), 0600u);
  PluginConfig fresh(Path());
  auto endpoints = fresh.GetStringMapString("endpoints");
  ASSERT_TRUE(endpoints.ok());
  EXPECT_EQ(endpoints.value().at("api-url"), "https://a<b");
  EXPECT_EQ(fresh.GetBool("alpha").value(), true);
  EXPECT_FALSE(fresh.Exists("gone"));
}

TEST_F(PluginConfigTest, FailedSaveKeepsChangeInMemoryAndExplains) {
  PluginConfig config(Path());
  // This first read loads the file. Removing the directory afterwards is what makes the next save
  // fail.
  ASSERT_FALSE(config.Exists("x"));  // loads (and creates) the file
  std::filesystem::remove_all(dir_ + "/plugins");
  Status err = config.Set("x", "value");
  ASSERT_TRUE(err.has_value());
  EXPECT_THAT(err->message, StartsWith("Unable to save plugin config: open " + Path()));
  // The failed save still updates memory, so the new value reads back from this object.
  EXPECT_EQ(config.GetString("x").value(), "value");
}

TEST_F(PluginConfigTest, UndecodableFilePanicsAndIsKept) {
  // Truncated JSON makes the first access throw Panic rather than return an error, and the broken
  // file is left as it was.
  Store("{\"a\": ");
  PluginConfig config(Path());
  EXPECT_THROW(config.Exists("a"), Panic);
  EXPECT_EQ(Read(Path()), "{\"a\": ");
}

TEST(ParseIntWithBaseTest, Limits) {
  // The whole int64 range is accepted and one past the top overflows to nullopt. Underscores are
  // allowed only between digits. An empty string, a bare prefix or leading whitespace is rejected.
  EXPECT_EQ(ParseIntWithBase("9223372036854775807"), INT64_MAX);
  EXPECT_EQ(ParseIntWithBase("-9223372036854775808"), INT64_MIN);
  EXPECT_EQ(ParseIntWithBase("9223372036854775808"), std::nullopt);
  EXPECT_EQ(ParseIntWithBase("1_000"), 1000);
  EXPECT_EQ(ParseIntWithBase("_1"), std::nullopt);
  EXPECT_EQ(ParseIntWithBase("1_"), std::nullopt);
  EXPECT_EQ(ParseIntWithBase(""), std::nullopt);
  EXPECT_EQ(ParseIntWithBase("0x"), std::nullopt);
  EXPECT_EQ(ParseIntWithBase(" 1"), std::nullopt);
}

}  // namespace
}  // namespace lumora::hostsdk
