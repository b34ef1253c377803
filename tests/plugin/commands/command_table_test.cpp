#include "plugin/commands/command_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <span>

#include "plugin/commands/utils/config_keys.h"
#include "plugin/config/config.h"
#include "plugin/i18n/i18n.h"

namespace lumora::commands {
namespace {

class CommandTableTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_FALSE(i18n::InitWithDetected("en_US", "")); }

  static const CommandDef& Find(const std::vector<CommandDef>& table, const std::string& name) {
    const auto it = std::find_if(table.begin(), table.end(),
                                 [&](const CommandDef& c) { return c.name == name; });
    EXPECT_NE(it, table.end()) << name;
    return *it;
  }

  static std::vector<std::string> Specs(const CommandDef& command) {
    std::vector<std::string> specs;
    for (const OptionDef& option : command.options) specs.push_back(option.name_spec);
    return specs;
  }
};

// The golden metadata files pin the table itself; these are the rules any
// row must keep.
TEST_F(CommandTableTest, RowsKeepTheTableRules) {
  for (const std::string cli : {"orbctl", "nvcloud"}) {
    std::set<std::string> names;
    for (const CommandDef& c : GetCLICommands(cli)) {
      EXPECT_TRUE(names.insert(c.name).second) << "command names are unique: " << c.name;
      EXPECT_EQ(c.ns, "lm");
      EXPECT_FALSE(c.hidden_on_public && c.hidden_on_private) << c.name << " is shown on some CLI";
      std::set<std::string> options;
      for (const OptionDef& o : c.options) {
        EXPECT_TRUE(options.insert(o.LongName()).second) << c.name << " --" << o.LongName();
        // Commands read every option through the configuration record.
        EXPECT_TRUE(lumora::IsConfigOption(o.LongName())) << c.name << " --" << o.LongName() << " is read by nothing";
      }
    }
  }
}

TEST_F(CommandTableTest, TableOrderAndVisibility) {
  const auto table = GetCLICommands("nvcloud");
  EXPECT_EQ(table.front().name, "init");
  EXPECT_EQ(table[11].name, "topic-partitions-set");
  EXPECT_EQ(table[32].name, "mirroring-topic-selection");
  EXPECT_EQ(table.back().name, "kafka-user-acl-remove");

  std::vector<std::string> visible;
  for (const CommandDef& c : table) {
    if (VisibleFor(c, "nvcloud")) visible.push_back(c.name);
  }
  EXPECT_EQ(visible, (std::vector<std::string>{
                         "init", "cluster", "broker", "broker-config", "topics", "topic",
                         "topic-create", "topic-delete", "topic-update", "topic-partitions-set",
                         "topic-delete-records", "groups", "group", "group-reset", "group-delete",
                         "mirroring-topic-selection", "mirroring-topic-selection-set",
                         "mirroring-active-topics"}));
  int private_visible = 0;
  for (const CommandDef& c : GetCLICommands("orbctl")) private_visible += VisibleFor(c, "orbctl");
  EXPECT_EQ(private_visible, 54);
}

TEST_F(CommandTableTest, CloudNameRule) {
  struct Case {
    std::string cloud, cli;
    bool is_public;
  };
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
  EXPECT_EQ(Find(pub, "topics").usage, "nvcloud lm topics [--filter FILTER] [--json]");
  EXPECT_EQ(Find(priv, "topics").usage, "orbctl lm topics [--filter FILTER] [--internal] [--json]");
  EXPECT_EQ(Find(pub, "topic-create").options[1].usage,
            i18n::T("TOPIC-CREATE_ARG_PARTITIONS_PUBLIC"));
}

TEST_F(CommandTableTest, OptionKindsDefaultsAndHiddenMarks) {
  const auto table = GetCLICommands("orbctl");
  std::map<OptionKind, int> kinds;
  int hidden = 0, traces = 0;
  for (const CommandDef& c : table) {
    for (const OptionDef& o : c.options) {
      ++kinds[o.kind];
      hidden += o.hidden;
      if (o.name_spec == "trace") {
        ++traces;
        EXPECT_EQ(o.kind, OptionKind::String) << c.name;
        EXPECT_EQ(o.default_value, "off") << c.name;
      }
      EXPECT_FALSE(o.usage.empty()) << c.name << " " << o.name_spec;
    }
  }
  EXPECT_EQ(hidden, 2) << "only the json switch of the two connector commands";
  EXPECT_EQ(traces, 20);
  EXPECT_EQ(kinds[OptionKind::Int], 5);
  EXPECT_EQ(kinds[OptionKind::List], 7);

  const CommandDef& sink = Find(table, "connector-config-korm-sink");
  EXPECT_TRUE(sink.options[15].hidden);
  EXPECT_EQ(sink.options[15].name_spec, "json");

  const CommandDef& add = Find(table, "schema-add");
  EXPECT_EQ(add.options[2].name_spec, "version, v");
  EXPECT_EQ(add.options[2].default_value, "1");

  EXPECT_EQ(Find(table, "broker").options[0].kind, OptionKind::Int);
  EXPECT_EQ(Find(table, "cluster-config").options[0].kind, OptionKind::List);
  EXPECT_EQ(Find(table, "acls").options[0].kind, OptionKind::Bool);
}

TEST_F(CommandTableTest, NameSpecsSplitIntoLongAndShortNames) {
  struct Case {
    std::string spec, long_name, short_name;
  };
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
        EXPECT_LE(short_name.size(), 1u) << c.name << " " << o.name_spec;
        EXPECT_EQ(o.name_spec, short_name.empty() ? o.LongName() : o.LongName() + ", " + short_name);
        EXPECT_TRUE(seen.insert(o.LongName()).second) << c.name << " " << o.name_spec;
        if (!short_name.empty()) {
          EXPECT_TRUE(seen.insert(short_name).second) << c.name << " " << o.name_spec;
        }
      }
    }
  }
}

TEST_F(CommandTableTest, UsageTextsNameTheCLI) {
  for (const std::string cli : {"orbctl", "nvcloud", "staging"}) {
    for (const CommandDef& c : GetCLICommands(cli)) {
      EXPECT_EQ(c.usage.rfind(cli + " lm ", 0), 0u) << cli << ": " << c.usage;
      EXPECT_EQ(c.usage.find("{{"), std::string::npos) << c.usage;
    }
  }
  const std::string add_api = Find(GetCLICommands("orbctl"), "geo-cluster-add").options[0].usage;
  EXPECT_NE(add_api.find("'orbctl lm geo-cluster-apikey'"), std::string::npos) << add_api;
}

// The help of a config option ends with the valid keys, one per line.
std::string KeyLines(std::span<const std::string_view> keys) {
  std::string text;
  for (const auto key : keys) text += "\n\t\t\t" + std::string(key);
  return text;
}

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST_F(CommandTableTest, ConfigOptionsListTheValidKeys) {
  struct Case {
    std::string cli, command;
    size_t option;
    std::span<const std::string_view> keys;
  };
  const std::vector<Case> cases = {
      {"orbctl", "topic-create", 3, kPrivateTopicConfigKeys},
      {"nvcloud", "topic-create", 2, kPublicTopicConfigKeys},
      {"orbctl", "topic-update", 1, kPrivateTopicConfigKeys},
      {"staging", "topic-update", 1, kPublicTopicConfigKeys},
      {"orbctl", "entity-config", 4, kEntityConfigKeys},
  };
  for (const Case& c : cases) {
    const auto table = GetCLICommands(c.cli);
    const OptionDef& config = Find(table, c.command).options[c.option];
    ASSERT_EQ(config.name_spec, "config, c");
    EXPECT_TRUE(EndsWith(config.usage, KeyLines(c.keys))) << c.cli << " " << c.command << ": "
                                                          << config.usage;
    EXPECT_EQ(config.usage.find("<no value>"), std::string::npos);
  }
  EXPECT_EQ(KeyLines(kPublicTopicConfigKeys).find("preallocate"), std::string::npos);
}

}  // namespace
}  // namespace lumora::commands
