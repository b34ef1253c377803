#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "hostsdk/plugin/plugin_metadata.h"
#include "plugin/i18n/i18n.h"
#include "plugin/plugin.h"

namespace lumora {
namespace {

using hostsdk::Command;
using hostsdk::EncodeMetadata;
using hostsdk::Flag;
using hostsdk::PluginMetadata;

// Unset Aliases come out as null, and tab and newline as \t and \n. Fields never set (Description,
// Hidden, Stage, DelegateBashCompletion) still appear with empty or false values.
TEST(EncodeMetadataTest, KeysInDeclarationOrderAbsentListsNullAndHtmlEscapes) {
  PluginMetadata m;
  m.Name = "lumora";
  m.Version = {10, 4, 0};
  m.MinCliVersion = {0, 4, 3};
  m.SDKVersion = {0, 5, 2};
  // Fields in the order ParentName, Name, Aliases, Description, Stage, matching the expected text.
  m.Namespaces.push_back({"", "lm", std::nullopt, "Manage", ""});
  Command c;
  c.Namespace = "lm";
  c.Name = "certificates";
  c.Usage = "a <b> & c\n\td";
  c.Flags.push_back(Flag{"file", "Defaults to 'lm-cert.<format>'.", true, false});
  m.Commands.push_back(c);
  m.PrivateEndpointSupported = true;

  EXPECT_EQ(EncodeMetadata(m),
            R"({"Name":"lumora","Aliases":null,"Version":{"Major":10,"Minor":4,"Build":0},)"
            R"("MinCliVersion":{"Major":0,"Minor":4,"Build":3},)"
            R"("Namespaces":[{"ParentName":"","Name":"lm","Aliases":null,"Description":"Manage","Stage":""}],)"
            R"("Commands":[{"Namespace":"lm","Name":"certificates","Alias":"","Aliases":null,"Description":"",)"
            R"("Usage":"a \u003cb\u003e \u0026 c\n\td","Flags":[{"Name":"file",)"
            R"("Description":"Defaults to 'lm-cert.\u003cformat\u003e'.","HasValue":true,"Hidden":false}],)"
            R"("Hidden":false,"Stage":""}],"SDKVersion":{"Major":0,"Minor":5,"Build":2},)"
            R"("DelegateBashCompletion":false,"PrivateEndpointSupported":true})");
}

// The writer buffers its output in pieces: texts longer than a piece, and
// answers longer than the room reserved at first, must come out whole.
TEST(EncodeMetadataTest, LongTextsAndLongAnswersComeOutWhole) {
  std::string long_text;
  // Every seventh piece (i = 0, 7, ..., 1995, so 286 of them) is the 12-byte non-ASCII piece with
  // markup, and the rest are "word ". That gives 286·12 + 1714·5 = 12002 bytes per description.
  for (int i = 0; i < 2000; ++i) long_text += i % 7 == 0 ? "<日本語>\n" : "word ";
  PluginMetadata m;
  for (int i = 0; i < 40; ++i) {
    Command c;
    c.Name = std::to_string(i);
    c.Description = long_text;
    // The 1000 + i length makes each flag description differ, so swapped or truncated commands
    // show up.
    c.Flags.push_back(Flag{"f", std::string(1000 + static_cast<size_t>(i), 'a') + "<&>", true, false});
    m.Commands.push_back(c);
  }
  const std::string answer = EncodeMetadata(m);
  // Forty such commands put the answer above 64 KiB.
  EXPECT_GT(answer.size(), 64u * 1024);
  const auto j = nlohmann::json::parse(answer);
  ASSERT_EQ(j["Commands"].size(), 40u);
  for (int i = 0; i < 40; ++i) {
    EXPECT_EQ(j["Commands"][i]["Name"], std::to_string(i));
    EXPECT_EQ(j["Commands"][i]["Description"], long_text);
    EXPECT_EQ(j["Commands"][i]["Flags"][0]["Description"], std::string(1000 + static_cast<size_t>(i), 'a') + "<&>");
  }
  // No raw '<' anywhere shows that escaping held across every long text.
  EXPECT_EQ(answer.find('<'), std::string::npos);
}

TEST(EncodeMetadataTest, PresentListsAndEmptyFlags) {
  PluginMetadata m;
  m.Aliases = std::vector<std::string>{"x"};
  Command c;
  // A present but empty list must encode as [], unlike an absent one.
  c.Aliases = std::vector<std::string>{};
  m.Commands.push_back(c);
  const auto j = nlohmann::json::parse(EncodeMetadata(m));
  EXPECT_EQ(j["Aliases"], nlohmann::json::array({"x"}));
  EXPECT_EQ(j["Commands"][0]["Aliases"], nlohmann::json::array());
  EXPECT_EQ(j["Commands"][0]["Flags"], nlohmann::json::array());
  // NameAndAliases puts Name first (here the empty default), then the aliases.
  EXPECT_EQ(m.NameAndAliases(), (std::vector<std::string>{"", "x"}));
  EXPECT_EQ(hostsdk::VersionType({10, 4, 0}).String(), "10.4.0");
}

class CommandDefinitionTest : public ::testing::Test {
 protected:
  // InitWithDetected returns an optional error that is empty on success; it runs once for the
  // whole suite.
  static void SetUpTestSuite() { ASSERT_FALSE(i18n::InitWithDetected("en_US", "")); }
};

TEST_F(CommandDefinitionTest, EveryCommandEndsWithTheHiddenAutocompleteFlag) {
  for (const std::string cli : {"orbctl", "nvcloud", "kv"}) {
    const auto commands = GetPluginCommandDefinition(cli);
    // orbctl has 54 commands; nvcloud and kv have 18 each.
    EXPECT_EQ(commands.size(), cli == "orbctl" ? 54u : 18u) << cli;
    for (const Command& c : commands) {
      ASSERT_FALSE(c.Flags.empty());
      const Flag& last = c.Flags.back();
      EXPECT_EQ(last.Name, "autocomplete") << c.Name;
      EXPECT_EQ(last.Description, "");
      EXPECT_FALSE(last.HasValue);
      EXPECT_TRUE(last.Hidden);
      EXPECT_FALSE(c.Aliases.has_value());
      EXPECT_EQ(c.Alias, "");
      EXPECT_EQ(c.Namespace, "lm");
      EXPECT_FALSE(c.Hidden);
      // Every flag except the last, the autocomplete one, must be visible.
      for (size_t i = 0; i + 1 < c.Flags.size(); ++i) {
        EXPECT_FALSE(c.Flags[i].Hidden) << c.Name << " " << c.Flags[i].Name;
      }
    }
  }
}

TEST_F(CommandDefinitionTest, FlagsKeepTheDeclaredNameAndTellValues) {
  const auto commands = GetPluginCommandDefinition("orbctl");
  // Returns a copy of the named command. If none exists, it records a failure and returns an empty
  // command, whose flag search then fails the ASSERT_NE below.
  auto find = [&](const std::string& name) {
    for (const Command& c : commands) {
      if (c.Name == name) return c;
    }
    ADD_FAILURE() << name;
    return Command{};
  };
  struct Case {
    std::string command, flag;
    bool has_value;
  };
  // Flag names keep the long and short form joined by ", " as one name.
  for (const Case& c : std::vector<Case>{{"topics", "filter, f", true},
                                         {"topics", "internal, i", false},
                                         {"broker", "broker, b", true},
                                         {"cluster-config", "config, c", true},
                                         {"connector-config-korm-sink", "json", false},
                                         {"schemas", "trace", true}}) {
    const Command command = find(c.command);
    const auto it = std::find_if(command.Flags.begin(), command.Flags.end(),
                                 [&](const Flag& f) { return f.Name == c.flag; });
    ASSERT_NE(it, command.Flags.end()) << c.command << " " << c.flag;
    EXPECT_EQ(it->HasValue, c.has_value) << c.command << " " << c.flag;
  }
  // Hidden on the command line, yet listed as visible.
  const Command sink = find("connector-config-korm-sink");
  // The json flag sits at index 15 of the sink command.
  EXPECT_EQ(sink.Flags[15].Name, "json");
  EXPECT_FALSE(sink.Flags[15].Hidden);
}

// Only a whole integer text with at most one leading sign becomes the status, with no text
// printed. Anything else gives status 1 and keeps the text verbatim: a leading space, trailing
// letters, a lone or doubled sign, or a value too large for int.
TEST(PanicExitTest, IntegerValuesBecomeTheStatusOtherTextsArePrinted) {
  struct Case {
    std::string value;
    int status;
    bool printed;
  };
  for (const Case& c : std::vector<Case>{{"3", 3, false},
                                         {"0", 0, false},
                                         {"-1", -1, false},
                                         {"+7", 7, false},
                                         {"42abc", 1, true},
                                         {" 4", 1, true},
                                         {"", 1, true},
                                         {"+", 1, true},
                                         {"+-2", 1, true},
                                         {"99999999999999999999", 1, true},
                                         {"configuration error: x", 1, true}}) {
    const PanicExit exit = PanicExitFor(c.value);
    EXPECT_EQ(exit.status, c.status) << c.value;
    EXPECT_EQ(exit.text.has_value(), c.printed) << c.value;
    if (c.printed) {
      EXPECT_EQ(*exit.text, c.value);
    }
  }
}

}  // namespace
}  // namespace lumora
