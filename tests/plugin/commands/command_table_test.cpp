/*
 * Checks the command tables that GetCLICommands returns for each CLI name. It covers the rules
 * every row keeps, how the public tables differ from the private "orbctl" one, option kinds,
 * defaults and hidden marks, name-spec splitting, usage text, and the key lists appended to config
 * help. The fixture loads English strings once per suite, because usages are compared with i18n::T
 * text. Its helpers look up a command by name, an option by long name, and a command's name specs
 * in table order. The cloud-name helpers decide which CLI table a cloud name selects.
 */
#include "plugin/commands/command_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <span>

#include "plugin/commands/utils/config_keys.h"
#include "plugin/config/clouds.h"
#include "plugin/config/config.h"
#include "plugin/i18n/i18n.h"

namespace lumora::commands {
namespace {

class CommandTableTest : public ::testing::Test {
 protected:
  // ASSERT_FALSE inside SetUpTestSuite stops only this function. A failing init is reported, but
  // the tests themselves still run.
  static void SetUpTestSuite() { ASSERT_FALSE(i18n::InitWithDetected("en_US", "")); }

  static const CommandDef& Find(const std::vector<CommandDef>& table, const std::string& name) {
    const auto it = std::find_if(table.begin(), table.end(),
                                 [&](const CommandDef& c) { return c.name == name; });
    EXPECT_NE(it, table.end()) << name;
    return *it;
  }

  // Lookup is by LongName, so "partitions" finds the spec "partitions, p".
  static const OptionDef& Option(const CommandDef& command, const std::string& long_name) {
    const auto it = std::find_if(command.options.begin(), command.options.end(),
                                 [&](const OptionDef& o) { return o.LongName() == long_name; });
    EXPECT_NE(it, command.options.end()) << command.name << " --" << long_name;
    return *it;
  }

  // Specs keeps table order, so the comparisons in PublicVariantsReplaceOptionsAndUsage check
  // option order as well as the set of options.
  static std::vector<std::string> Specs(const CommandDef& command) {
    std::vector<std::string> specs;
    for (const OptionDef& option : command.options) specs.push_back(option.name_spec);
    return specs;
  }
};

// The golden metadata files pin the table itself; these are the rules any
// row must keep.
TEST_F(CommandTableTest, RowsKeepTheTableRules) {
  // The check runs on both the private and a public table, since each CLI builds its own rows.
  for (const std::string cli : {"orbctl", "nvcloud"}) {
    std::set<std::string> names;
    for (const CommandDef& c : GetCLICommands(cli)) {
      EXPECT_TRUE(names.insert(c.name).second) << "command names are unique: " << c.name;
      EXPECT_EQ(c.ns, "lm");
      // A row may be hidden on one kind of CLI, but never on both.
      EXPECT_FALSE(c.hidden_on_public && c.hidden_on_private) << c.name << " is shown on some CLI";
      std::set<std::string> options;
      for (const OptionDef& o : c.options) {
        // Option names are unique within one command. The same name may repeat across commands.
        EXPECT_TRUE(options.insert(o.LongName()).second) << c.name << " --" << o.LongName();
        // Commands read every option through the configuration record.
        EXPECT_TRUE(lumora::IsConfigOption(o.LongName())) << c.name << " --" << o.LongName() << " is read by nothing";
      }
    }
  }
}

TEST_F(CommandTableTest, CloudNameRule) {
  struct Case {
    std::string cloud, cli;
    bool is_public;
  };
  // Only exact names are public: "NVCLOUD" and "nvcloud " (with a trailing space) are not. Each
  // public name maps to a CLI of the same name, and every other name, including the empty one,
  // maps to "orbctl".
  for (const Case& c : std::vector<Case>{{"kv", "kv", true},
                                         {"brelix", "brelix", true},
                                         {"nv", "nv", true},
                                         {"nvcloud", "nvcloud", true},
                                         {"staging", "staging", true},
                                         {"", "orbctl", false},
                                         {"NVCLOUD", "orbctl", false},
                                         {"nvcloud ", "orbctl", false},
                                         {"orbctl", "orbctl", false}}) {
    EXPECT_EQ(IsPublicCloudName(c.cloud), c.is_public) << c.cloud;
    EXPECT_EQ(CLINameForCloud(c.cloud), c.cli) << c.cloud;
  }
}

TEST_F(CommandTableTest, PublicVariantsReplaceOptionsAndUsage) {
  struct Case {
    std::string command;
    std::vector<std::string> private_specs, public_specs;
  };
  // init swaps its whole option set. topics, topic-create and topic-partitions-set drop options on
  // the public CLI, and broker-config drops config and default. topic-update is listed to show it
  // is the same on both.
  const std::vector<Case> cases = {
      {"init", {"namespace, n", "helm-release, r"}, {"instance-name, i", "api-url, a"}},
      {"broker-config",
       {"broker, b", "filter, f", "config, c", "default, d", "verbose, v", "json"},
       {"broker, b", "filter, f", "verbose, v", "json"}},
      {"topics", {"filter, f", "internal, i", "json"}, {"filter, f", "json"}},
      {"topic-create",
       {"name, n", "partitions, p", "replication-factor, r", "config, c"},
       {"name, n", "partitions, p", "config, c"}},
      {"topic-update",
       {"name, n", "config, c", "default, d"},
       {"name, n", "config, c", "default, d"}},
      {"topic-partitions-set",
       {"name, n", "partitions, p", "replica-assignment, a"},
       {"name, n", "partitions, p"}},
  };
  const auto priv = GetCLICommands("orbctl");
  const auto pub = GetCLICommands("nvcloud");
  for (const Case& c : cases) {
    EXPECT_EQ(Specs(Find(priv, c.command)), c.private_specs) << c.command;
    EXPECT_EQ(Specs(Find(pub, c.command)), c.public_specs) << c.command;
  }
  // The usage names the CLI it belongs to, and the public one lacks [--internal] because that
  // option is dropped.
  EXPECT_EQ(Find(pub, "topics").usage, "nvcloud lm topics [--filter FILTER] [--json]");
  EXPECT_EQ(Find(priv, "topics").usage, "orbctl lm topics [--filter FILTER] [--internal] [--json]");
  // The public partitions option takes its help from the _PUBLIC string, not the private one.
  EXPECT_EQ(Option(Find(pub, "topic-create"), "partitions").usage,
            i18n::T("TOPIC-CREATE_ARG_PARTITIONS_PUBLIC"));
}

// What the metadata answer does not show: how each value is parsed, the
// defaults and the options hidden from the command line.
TEST_F(CommandTableTest, OptionKindsDefaultsAndHiddenMarks) {
  // Only the private table is scanned, and it is the largest one here.
  const auto table = GetCLICommands("orbctl");
  std::map<OptionKind, std::set<std::string>> kinds;
  std::set<std::string> hidden;
  bool traced = false;
  for (const CommandDef& c : table) {
    for (const OptionDef& o : c.options) {
      const std::string where = c.name + " --" + o.LongName();
      kinds[o.kind].insert(where);
      if (o.hidden) hidden.insert(where);
      // A match on the full spec means a trace option must have no short letter. Every such option
      // must be a String defaulting to "off", and at least one must exist.
      if (o.name_spec == "trace") {
        traced = true;
        EXPECT_EQ(o.kind, OptionKind::String) << c.name;
        EXPECT_EQ(o.default_value, "off") << c.name;
      }
      // Every option, hidden or not, must have help text.
      EXPECT_FALSE(o.usage.empty()) << c.name << " " << o.name_spec;
    }
  }
  EXPECT_TRUE(traced);
  // Exactly these two options are hidden. Hiding any other option, or showing either of these,
  // fails.
  EXPECT_EQ(hidden, (std::set<std::string>{"connector-config-korm-sink --json",
                                           "connector-config-korm-source --json"}));
  // The Int and List sets are exact: a new option of either kind must be added here, and changing
  // an existing one's kind fails.
  EXPECT_EQ(kinds[OptionKind::Int],
            (std::set<std::string>{"broker --broker", "broker-config --broker", "topic-create --partitions",
                                   "topic-create --replication-factor", "topic-partitions-set --partitions"}));
  EXPECT_EQ(kinds[OptionKind::List],
            (std::set<std::string>{"cluster-config --config", "broker-config --config", "entity-config --config",
                                   "topic-create --config", "topic-update --config",
                                   "topic-partitions-set --replica-assignment",
                                   "topic-delete-records --partition-offset"}));

  // schema-add's version is the one option checked for a default value; it must be "1" and keep
  // its short letter.
  const OptionDef& version = Option(Find(table, "schema-add"), "version");
  EXPECT_EQ(version.name_spec, "version, v");
  EXPECT_EQ(version.default_value, "1");

  // acls --cluster is a Bool, so it takes no value on the command line.
  EXPECT_EQ(Option(Find(table, "acls"), "cluster").kind, OptionKind::Bool);
}

TEST_F(CommandTableTest, NameSpecsSplitIntoLongAndShortNames) {
  struct Case {
    std::string spec, long_name, short_name;
  };
  // "filter, f" splits into "filter" and "f". A spec with no comma is all long name, with an empty
  // short name.
  for (const Case& c : std::vector<Case>{{"filter, f", "filter", "f"},
                                         {"static-config-all-brokers", "static-config-all-brokers", ""},
                                         {"hosts, h", "hosts", "h"}}) {
    OptionDef option;
    option.name_spec = c.spec;
    EXPECT_EQ(option.LongName(), c.long_name);
    EXPECT_EQ(option.ShortName(), c.short_name);
  }
  // Every spec is a long name, optionally ", " and one letter; within a
  // command no two options share a name.
  for (const std::string cli : {"orbctl", "nvcloud"}) {
    for (const CommandDef& c : GetCLICommands(cli)) {
      std::set<std::string> seen;
      for (const OptionDef& o : c.options) {
        const std::string short_name = o.ShortName();
        // Rebuilding the spec from its two parts must give it back exactly. This rules out extra
        // spaces, several letters, or a short name longer than one character.
        EXPECT_LE(short_name.size(), 1u) << c.name << " " << o.name_spec;
        EXPECT_EQ(o.name_spec, short_name.empty() ? o.LongName() : o.LongName() + ", " + short_name);
        // Long and short names share one set per command. A letter that equals another option's
        // long name also counts as a clash.
        EXPECT_TRUE(seen.insert(o.LongName()).second) << c.name << " " << o.name_spec;
        if (!short_name.empty()) {
          EXPECT_TRUE(seen.insert(short_name).second) << c.name << " " << o.name_spec;
        }
      }
    }
  }
}

TEST_F(CommandTableTest, UsageTextsNameTheCLI) {
  // "staging" is included because it is a public cloud name with its own CLI name in the usages.
  for (const std::string cli : {"orbctl", "nvcloud", "staging"}) {
    for (const CommandDef& c : GetCLICommands(cli)) {
      EXPECT_EQ(c.usage.rfind(cli + " lm ", 0), 0u) << cli << ": " << c.usage;
      // No "{{" may remain, which shows the usage texts had their CLI name filled in.
      EXPECT_EQ(c.usage.find("{{"), std::string::npos) << c.usage;
    }
  }
  // Help texts that point to another command must name that command with the same CLI.
  const std::string add_api = Option(Find(GetCLICommands("orbctl"), "geo-cluster-add"), "api-address").usage;
  EXPECT_NE(add_api.find("'orbctl lm geo-cluster-apikey'"), std::string::npos) << add_api;
}

// The help of a config option ends with the valid keys, one per line.
std::string KeyLines(std::span<const std::string_view> keys) {
  // Three tabs indent each key under the option's help text in the aligned help layout.
  std::string text;
  for (const auto key : keys) text += "\n\t\t\t" + std::string(key);
  return text;
}

bool EndsWith(const std::string& text, const std::string& tail) {
  // The size check comes first, so the subtraction in compare cannot wrap when tail is longer than
  // text.
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST_F(CommandTableTest, ConfigOptionsListTheValidKeys) {
  struct Case {
    std::string cli, command;
    std::span<const std::string_view> keys;
  };
  // The private CLI uses the private topic keys. nvcloud and staging both use the public list, and
  // entity-config uses its own list.
  const std::vector<Case> cases = {
      {"orbctl", "topic-create", kPrivateTopicConfigKeys},
      {"nvcloud", "topic-create", kPublicTopicConfigKeys},
      {"orbctl", "topic-update", kPrivateTopicConfigKeys},
      {"staging", "topic-update", kPublicTopicConfigKeys},
      {"orbctl", "entity-config", kEntityConfigKeys},
  };
  for (const Case& c : cases) {
    const auto table = GetCLICommands(c.cli);
    const OptionDef& config = Option(Find(table, c.command), "config");
    ASSERT_EQ(config.name_spec, "config, c");
    // The usage must end with exactly this key list, in this order, after the help text.
    EXPECT_TRUE(EndsWith(config.usage, KeyLines(c.keys))) << c.cli << " " << c.command << ": "
                                                          << config.usage;
    // A "<no value>" marker would mean a placeholder in the help text was left without a value.
    EXPECT_EQ(config.usage.find("<no value>"), std::string::npos);
  }
  // The public topic key list must not offer preallocate.
  EXPECT_EQ(KeyLines(kPublicTopicConfigKeys).find("preallocate"), std::string::npos);
}

}  // namespace
}  // namespace lumora::commands
