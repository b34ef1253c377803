// The host's "SendMetadata" request against the real binary.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "support/lm_support.h"

namespace lumora::testing {
namespace {

using nlohmann::json;

// Set LUMORA_UPDATE_GOLDEN=1 to rewrite the golden answers after a
// deliberate change of the command table or the catalogue.
std::string GoldenPath(const std::string& name) {
  // Each case keeps its expected answer in its own file under the source tree, e.g. the golden
  // suffix "staging" reads tests/e2e/golden/metadata_staging.json.
  return SourceDir() + "/tests/e2e/golden/metadata_" + name + ".json";
}

// Binary mode keeps line endings byte for byte, so the golden can be compared exactly with stdout;
// a missing file yields an empty string, which makes the final comparison fail instead of
// throwing.
std::string ReadGolden(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// golden names both the file and the instantiated test, cloud_name is written into the host
// configuration, and cli is the prefix that every command's Usage must begin with.
struct Case {
  std::string golden;  // file suffix
  std::string cloud_name;
  std::string cli;
};

class SendMetadataTest : public ::testing::TestWithParam<Case> {};

TEST_P(SendMetadataTest, AnswersWithTheCommandsOfTheCLI) {
  const Case& c = GetParam();
  TempHome home;
  HostConfig host;
  host.cloud_name = c.cloud_name;
  home.WriteHostConfig(host);
  const RunResult r = RunLumora({"SendMetadata"}, home.Env());
  ASSERT_EQ(r.exit_status, 0) << r.stderr_text;
  EXPECT_EQ(r.stderr_text, "");
  ASSERT_FALSE(r.stdout_text.empty());
  // The answer is checked as bare output: no trailing newline and no angle brackets anywhere in
  // it.
  EXPECT_NE(r.stdout_text.back(), '\n');
  EXPECT_EQ(r.stdout_text.find_first_of("<>"), std::string::npos);

  // json::parse throws on malformed output, and gtest reports that as a failure of this parameter.
  const json m = json::parse(r.stdout_text);
  EXPECT_EQ(m["Name"], "lumora");
  EXPECT_TRUE(m["Aliases"].is_null());
  // Version and SDKVersion are compared as whole objects, so an extra or missing field fails as
  // well as a changed number.
  EXPECT_EQ(m["Version"], json::parse(R"({"Major":10,"Minor":4,"Build":0})"));
  EXPECT_EQ(m["SDKVersion"], json::parse(R"({"Major":0,"Minor":5,"Build":2})"));
  ASSERT_EQ(m["Namespaces"].size(), 1u);
  EXPECT_EQ(m["Namespaces"][0]["Name"], "lm");
  EXPECT_TRUE(m["Namespaces"][0]["Aliases"].is_null());
  EXPECT_EQ(m["Namespaces"][0]["Description"], "Manage Norvane Lumora");

  // Which commands, and how many, the golden answer pins.
  ASSERT_FALSE(m["Commands"].empty());
  // Every command must have null Aliases, a Usage starting with "<cli> lm " (for example "orbctl
  // lm " for the private case, whose cloud name is empty), and a hidden, value-less autocomplete
  // flag as its last flag.
  for (const json& command : m["Commands"]) {
    const std::string name = command["Name"];
    EXPECT_TRUE(command["Aliases"].is_null()) << name;
    EXPECT_EQ(command["Usage"].get<std::string>().rfind(c.cli + " lm ", 0), 0u)
        << command["Usage"];
    const json& flags = command["Flags"];
    ASSERT_FALSE(flags.empty()) << name;
    EXPECT_EQ(flags.back(), json::parse(
                                R"({"Name":"autocomplete","Description":"","HasValue":false,"Hidden":true})"))
        << name;
  }

  // With the variable set, the golden is rewritten before the comparison, so that comparison
  // passes by construction; the structural checks above still apply.
  if (std::getenv("LUMORA_UPDATE_GOLDEN")) {
    std::ofstream(GoldenPath(c.golden), std::ios::binary) << r.stdout_text;
  }
  EXPECT_EQ(r.stdout_text, ReadGolden(GoldenPath(c.golden)))
      << "regenerate with LUMORA_UPDATE_GOLDEN=1 if the change is intended";
}

// Each test is named by its golden suffix. The private case pairs an empty cloud name with the
// orbctl prefix.
INSTANTIATE_TEST_SUITE_P(Clouds, SendMetadataTest,
                         ::testing::Values(Case{"nvcloud", "nvcloud", "nvcloud"},
                                           Case{"staging", "staging", "staging"},
                                           Case{"private", "", "orbctl"}),
                         [](const auto& info) { return info.param.golden; });

// Every option of a few commands, in order, with whether it takes a value.
TEST(SendMetadataFlagsTest, ListsEveryOptionWithItsValueKind) {
  struct Expect {
    std::string cloud, command;
    json flags;  // [name, HasValue] pairs, "autocomplete" excluded
  };
  // The same command can offer different options per cloud: topics lists "internal, i" only when
  // the cloud name is empty.
  const std::vector<Expect> cases = {
      {"nvcloud", "topics", json::parse(R"([["filter, f",true],["json",false]])")},
      {"", "topics", json::parse(R"([["filter, f",true],["internal, i",false],["json",false]])")},
      {"nvcloud", "broker-config",
       json::parse(R"([["broker, b",true],["filter, f",true],["verbose, v",false],["json",false]])")},
      {"", "group-reset",
       json::parse(R"([["group, g",true],["topic, t",true],["all-topics, a",false],["mode, m",true],
                       ["value, v",true],["dry-run",false],["execute",false],["json",false]])")},
      {"", "schema-add",
       json::parse(R"([["file, f",true],["name, n",true],["version, v",true],
                       ["interactive, i",false],["json",false],["trace",true]])")},
      {"", "connector-config-korm-source",
       json::parse(R"([["max-tasks",true],["topic",true],["korm-queue-manager",true],
                       ["korm-connection-mode",true],["korm-connection-name-list",true],
                       ["korm-channel",true],["korm-queue",true],["korm-record-builder",true],
                       ["key-converter",true],["value-converter",true],["message-body-jms",true],
                       ["record-key-header",true],["ssl-cipher-suite",true],["ssl-peer-name",true],
                       ["json",false],["format",true],["file",true],["force",false],["trace",true]])")},
  };
  // Each case gets a fresh temporary home, so no host configuration carries over from the case
  // before it.
  for (const Expect& e : cases) {
    TempHome home;
    HostConfig host;
    host.cloud_name = e.cloud;
    home.WriteHostConfig(host);
    const RunResult r = RunLumora({"SendMetadata"}, home.Env());
    ASSERT_EQ(r.exit_status, 0) << r.stderr_text;
    json got = json::array();
    const json metadata = json::parse(r.stdout_text);
    // Flags are gathered from every command with a matching name. If the command is absent, got
    // stays empty and the failure message reports how many commands were present.
    for (const json& command : metadata["Commands"]) {
      if (command["Name"] != e.command) continue;
      for (const json& flag : command["Flags"]) {
        // autocomplete is the only flag that may be hidden.
        EXPECT_FALSE(flag["Hidden"].get<bool>() && flag["Name"] != "autocomplete");
        if (flag["Name"] != "autocomplete") got.push_back(json::array({flag["Name"], flag["HasValue"]}));
      }
    }
    EXPECT_EQ(got, e.flags) << e.cloud << " " << e.command << " among "
                            << metadata["Commands"].size() << " commands";
  }
}

// A home whose host configuration has only the login's defaults, no token
// and no endpoints, and whose plugin was never initialised.
E2ECase BareHome(E2ECase c) {
  // The case is taken by value, and only the host settings and the plugin configuration entry are
  // overridden; title, args and expectations pass through unchanged.
  c.host = {{"IAMToken", ""}, {"IAMRefreshToken", ""}, {"IAMEndpoint", ""}, {"APIEndpoint", ""}};
  c.files.emplace(".nvcloud/plugins/lumora/config.json", kUnset);
  return c;
}

const std::string kHostConfig = ".nvcloud/config.json";
// The text is cut off right after the first key and is 14 characters long, so the parser reports
// end of input at column 15, as the expected messages state.
const std::string kCutShort = "{\"CloudName\": ";

class SendMetadataRequestE2E : public CaseSuite {};

TEST_F(SendMetadataRequestE2E, OtherRunsAreCommandLines) {
  // Each failure is told apart by its exit status: 3 when an extra argument turns the run into an
  // unknown help topic, and 1 for a failure reported through the UI.
  const E2ECase cases[] = {
      BareHome({.title = "with further arguments it is a command line: no command of that name",
                .args = {"SendMetadata", "x"}, .err = "No help topic for 'SendMetadata'\n", .status = 3}),
      // A command that reported a failure through the UI must not end with
      // 0, or scripts driving the host CLI cannot tell it failed.
      BareHome({.title = "a reported failure ends with status 1", .args = {"topics"}, .err = "FAILED\nLumora plugin is not initialized with API URL. Run 'orbctl lm init' to initialize configuration "
                                                                                             "settings.\n\n",
                                                                                             .status = 1}),
  };
  for (const E2ECase& c : cases) Check(c);
}

// A host configuration cut short, or one that is a folder, is a
// configuration error; the host's file is left as it was.
TEST_F(SendMetadataRequestE2E, BrokenHostConfigurationIsAConfigurationError) {
  // A metadata request and an ordinary command both end with status 2 and the same decode message.
  // Holding in files_after checks that the truncated host file is left exactly as written.
  const E2ECase cases[] = {
      BareHome({.title = "metadata, cut short", .args = {"SendMetadata"}, .err = "configuration error: decode {home}/.nvcloud/config.json: [json.exception.parse_error.101] parse "
                                                                                 "error at line 1, column 15: syntax error while parsing value - unexpected end of input; expected "
                                                                                 "'[', '{', or a literal\n",
                                                                                 .status = 2,
                .files = {{kHostConfig, kCutShort}}, .files_after = {{kHostConfig, Holding(kCutShort)}}}),
      BareHome({.title = "command, cut short", .args = {"topics"}, .err = "configuration error: decode {home}/.nvcloud/config.json: [json.exception.parse_error.101] parse "
                                                                          "error at line 1, column 15: syntax error while parsing value - unexpected end of input; expected "
                                                                          "'[', '{', or a literal\n", .status = 2,
                .files = {{kHostConfig, kCutShort}}, .files_after = {{kHostConfig, Holding(kCutShort)}}}),
      // The file goes first (paths in order), then a folder takes its name.
      BareHome({.title = "metadata, a folder", .args = {"SendMetadata"}, .err = "configuration error: read {home}/.nvcloud/config.json: not a regular file\n", .status = 2,
                .files = {{kHostConfig, kUnset}, {kHostConfig + "/inside", ""}}}),
  };
  // Each case runs on its own through Check, in the listed order, so the folder case is set up
  // independently of the two truncated cases.
  for (const E2ECase& c : cases) Check(c);
}

}  // namespace
}  // namespace lumora::testing
