#include "plugin/commands/utils/env.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <type_traits>

#include "hostsdk/plugin/plugin_context.h"
#include "plugin/api/client.h"
#include "plugin/commands/utils/help.h"
#include "plugin/lmlog/lmlog.h"
#include "support/fake_command_line.h"
#include "support/temp_home_test.h"

namespace lumora::commands {
namespace {

std::string NoHelp(const CommandDef&) { return ""; }

// A run can't be lent an empty layout for ShowHelp to call.
static_assert(!std::is_convertible_v<std::nullptr_t, HelpLayout>);

class NameArgumentTest : public testing::TempHomeTest {
 protected:
  static void SetUpTestSuite() { ASSERT_FALSE(i18n::InitWithDetected("en_US", "")); }

  struct Printed {
    std::string out, err;
  };
  // Lends `use` an environment for `line` and `row`, as the dispatcher would
  // with no endpoint, and returns what it printed.
  Printed WithEnv(const testing::FakeCommandLine& line, const CommandDef& row, HelpLayout layout,
                  const std::function<void(CommandEnv&)>& use) {
    UseConfigHome();
    hostsdk::PluginContext context = hostsdk::InitPluginContext("lumora");
    api::APIClient client(Endpoints{}, hostsdk::rest::Client{}, "cli");
    const std::optional<nlohmann::json> no_orvis;
    std::istringstream in;
    std::ostringstream out, err;
    auto ui = hostsdk::terminal::NewUI(in, out, err);
    Config config;
    CommandEnv env{*ui, client, context, no_orvis, line, row, config, layout};
    use(env);
    return {out.str(), err.str()};
  }
};

// The families read their name in three ways: topics and IAM service IDs
// take the first positional argument, Kafka users only a lone one, and the
// schema commands never look past a given `--name` and take an empty
// positional argument as it stands.
TEST_F(NameArgumentTest, EachRuleFindsTheNameWhereItsFamilyLooks) {
  const NameRule first{.missing_id = "TOPIC_ARG_NAME_REQUIRED"};
  const NameRule only{.missing_id = "KAFKAUSER_MISSING_ARG_NAME", .only_argument = true};
  const NameRule schema_first{.missing_id = "SCHEMA_MISSING_ARG_NAME", .option_is_final = true};
  const NameRule schema_only{.missing_id = "SCHEMA_MISSING_ARG_NAME", .only_argument = true, .option_is_final = true};
  struct Case {
    std::string title;
    NameRule rule;
    std::map<std::string, testing::FakeCommandLine::Value> options;
    std::vector<std::string> args;
    std::optional<std::string> name;  // none: FAILED with the rule's message
  };
  using Opts = std::map<std::string, testing::FakeCommandLine::Value>;
  const Opts named = {{"name", std::string("opt")}};
  const Opts empty_name = {{"name", std::string()}};
  const Case cases[] = {
      {"first: the option wins", first, named, {"a"}, "opt"},
      {"first: the first of several arguments", first, {}, {"a", "b"}, "a"},
      {"first: an empty option falls back to an argument", first, empty_name, {"a"}, "a"},
      {"first: an empty argument is no name", first, {}, {""}, std::nullopt},
      {"first: nothing at all", first, {}, {}, std::nullopt},
      {"only: the option wins over several arguments", only, named, {"a", "b"}, "opt"},
      {"only: a lone argument", only, {}, {"a"}, "a"},
      {"only: several arguments are no name", only, {}, {"a", "b"}, std::nullopt},
      {"only: an empty option falls back to a lone argument", only, empty_name, {"a"}, "a"},
      {"only: an empty lone argument is no name", only, {}, {""}, std::nullopt},
      {"schema: the option wins", schema_first, named, {"a"}, "opt"},
      {"schema: the first of several arguments", schema_first, {}, {"a", "b"}, "a"},
      {"schema: an empty option rules arguments out", schema_first, empty_name, {"a"}, std::nullopt},
      {"schema: an empty argument is taken as given", schema_first, {}, {""}, ""},
      {"schema, one argument: several are no name", schema_only, {}, {"a", "b"}, std::nullopt},
      {"schema, one argument: a lone one", schema_only, {}, {"a"}, "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    std::optional<std::string> name;
    const Printed printed = WithEnv(testing::FakeCommandLine("x", c.options, c.args), CommandDef{}, NoHelp,
                                    [&](CommandEnv& env) { name = RequireName(env, c.rule); });
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(printed.out, "");
    EXPECT_EQ(printed.err, c.name ? "" : "FAILED\n" + i18n::T(c.rule.missing_id) + "\n\n");
  }
}

// The schema commands note in the diagnostic log when the name came from a
// positional argument; a name from `--name` and a rule without a line log
// nothing.
TEST_F(NameArgumentTest, TheRulesLogLineMarksANameTakenFromAnArgument) {
  const NameRule noted{.missing_id = "SCHEMA_MISSING_ARG_NAME", .option_is_final = true, .argument_log = "taken: <%s>"};
  const NameRule silent{.missing_id = "TOPIC_ARG_NAME_REQUIRED"};
  struct Case {
    std::string title;
    NameRule rule;
    std::map<std::string, testing::FakeCommandLine::Value> options;
    std::vector<std::string> args;
    std::string logged;  // empty: no line at all
  };
  const Case cases[] = {
      {"an argument", noted, {}, {"a", "b"}, "taken: <a>"},
      {"an empty argument", noted, {}, {""}, "taken: <>"},
      {"the option", noted, {{"name", std::string("opt")}}, {"a"}, ""},
      {"no name", noted, {}, {}, ""},
      {"a rule without a line", silent, {}, {"a"}, ""},
  };
  const std::int32_t threshold = lmlog::Threshold();
  lmlog::SetSeverity("info");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    std::string log;
    WithEnv(testing::FakeCommandLine("x", c.options, c.args), CommandDef{}, NoHelp, [&](CommandEnv& env) {
      ::testing::internal::CaptureStderr();  // where the diagnostic log writes
      RequireName(env, c.rule);
      lmlog::Flush();
      log = ::testing::internal::GetCapturedStderr();
    });
    if (c.logged.empty()) {
      EXPECT_EQ(log, "");
    } else {
      EXPECT_THAT(log, ::testing::HasSubstr(c.logged + "\n"));
    }
  }
  lmlog::SetSeverity(std::to_string(threshold));
}

std::string NameAndUsage(const CommandDef& command) { return command.name + ": " + command.usage + "\n"; }

using ShowHelpTest = NameArgumentTest;

// The help of the running command follows a usage failure on standard
// error, laid out by the layout the run was lent.
TEST_F(ShowHelpTest, WritesTheLentLayoutToStandardError) {
  CommandDef row;
  row.name = "topic";
  row.usage = "lm topic NAME";
  const Printed printed =
      WithEnv(testing::FakeCommandLine("topic", {}), row, NameAndUsage, [](CommandEnv& env) { ShowHelp(env); });
  EXPECT_EQ(printed.out, "");
  EXPECT_EQ(printed.err, "topic: lm topic NAME\n");
}

}  // namespace
}  // namespace lumora::commands
