/*
 * Drives ParseCommandApplication over a small fixed AppSpec. It checks the parsed line,
 * rejections, help, version and completion output. Parse prepends a program name and runs the
 * parser with captured output and error streams. It returns both texts with the outcome, which
 * holds an optional parsed line, a parse_error flag and a status. The spec has five commands: one
 * with a declared default, and one whose own "-h" option takes the letter from help. CommandHelp
 * and AlignColumns are also checked for exact text layout.
 */
#include "plugin/app_parser.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "plugin/app_help.h"
#include "plugin/i18n/i18n.h"

namespace lumora::app {
namespace {

// The usage is derived from the spec ("usage of filter, f"), so CommandHelpLayout can predict the
// option column exactly.
OptionDef Opt(std::string spec, OptionKind kind, std::string def = "") {
  std::string usage = "usage of " + spec;
  return OptionDef{std::move(spec), kind, std::move(usage), std::move(def), false};
}

AppSpec Spec() {
  // The name and version string come back verbatim in the --version output checked in
  // HelpAndVersion.
  AppSpec spec{"nvcloud lumora", "10.4.0 (2109201351)", "Manage Norvane Lumora", {}, {}};
  CommandDef topics{"lm", "topics", "nvcloud lm topics [--filter FILTER]", "List the topics.",
                    {Opt("filter, f", OptionKind::String), Opt("internal, i", OptionKind::Bool),
                     Opt("json", OptionKind::Bool)}};
  CommandDef create{"lm", "topic-create", "nvcloud lm topic-create", "Create a topic.",
                    {Opt("name, n", OptionKind::String), Opt("partitions, p", OptionKind::Int),
                     Opt("config, c", OptionKind::List), Opt("version, v", OptionKind::String, "1")}};
  CommandDef topic{"lm", "topic", "nvcloud lm topic", "Display details of a topic.",
                   {Opt("name, n", OptionKind::String)}, true};
  // "hosts, h" claims -h for this command, which HelpAndVersion relies on.
  CommandDef acl{"lm", "kafka-user-acl-add", "u", "d", {Opt("hosts, h", OptionKind::String)}};
  CommandDef cluster{"lm", "cluster", "nvcloud lm cluster", "Display details of the cluster.", {}};
  spec.commands = {topics, create, topic, acl, cluster};
  return spec;
}

struct Run {
  AppOutcome outcome;
  std::string out, err;
};

Run Parse(std::vector<std::string> args) {
  // The spec is built once and shared by every test. Each Parse call still gets fresh streams and
  // a fresh outcome.
  static const AppSpec spec = Spec();
  // The first argument stands for the program and is not parsed as a command.
  args.insert(args.begin(), "lumora");
  std::ostringstream out, err;
  Run run;
  run.outcome = ParseCommandApplication(spec, args, out, err);
  run.out = out.str();
  run.err = err.str();
  return run;
}

TEST(AppParser, OptionFormsAndPositionals) {
  // Positionals before and after options keep their order. "--" ends option parsing, so
  // "--not-an-option" becomes a positional. A List option collects each occurrence as given,
  // without splitting "b=2;c=3" at ";".
  auto run = Parse({"topic-create", "pos1", "--name=orders", "-p", "3", "--config", "a=1",
                    "-c", "b=2;c=3", "pos2", "--", "--not-an-option"});
  ASSERT_TRUE(run.outcome.line) << run.out;
  const auto& line = *run.outcome.line;
  EXPECT_EQ(line.CommandName(), "topic-create");
  EXPECT_EQ(line.String("name"), "orders");
  EXPECT_EQ(line.Int("partitions"), 3);
  EXPECT_EQ(line.StringList("config"), (std::vector<std::string>{"a=1", "b=2;c=3"}));
  EXPECT_EQ(line.Args(), (std::vector<std::string>{"pos1", "pos2", "--not-an-option"}));
  EXPECT_TRUE(line.IsSet("name"));
  EXPECT_FALSE(line.IsSet("version"));
  EXPECT_EQ(line.String("version"), "1");  // declared default, not given
  EXPECT_FALSE(line.Autocompleting());
}

TEST(AppParser, SwitchesAndRepeatedScalars) {
  // A bare -i sets a Bool, and --json=false clears one explicitly. --filter given twice keeps the
  // last value, "b*".
  auto run = Parse({"topics", "-i", "--json=false", "--filter", "a*", "--filter", "b*"});
  ASSERT_TRUE(run.outcome.line) << run.out;
  EXPECT_TRUE(run.outcome.line->Bool("internal"));
  EXPECT_FALSE(run.outcome.line->Bool("json"));
  EXPECT_EQ(run.outcome.line->String("filter"), "b*");
}

TEST(AppParser, RejectedLines) {
  struct Case {
    std::vector<std::string> args;
    std::string error_part;
  } cases[] = {
      {{"topics", "--bogus"}, "--bogus"},
      {{"topic-create", "--partitions", "many"}, "partitions"},
      {{"topic-create", "--name"}, "name"},
      {{"--bogus", "topics"}, "flag provided but not defined: --bogus"},
  };
  for (const auto& c : cases) {
    auto run = Parse(c.args);
    // c.args[1] is streamed so a failure shows which case it came from.
    EXPECT_TRUE(run.outcome.parse_error) << c.args[1];
    EXPECT_FALSE(run.outcome.line);
    // The rejection and its help are the error stream's; the output
    // stream stays empty for a pipe.
    EXPECT_EQ(run.out, "");
    // rfind(..., 0) is a starts-with check: the error text must begin with "Incorrect Usage: ".
    EXPECT_EQ(run.err.rfind("Incorrect Usage: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.error_part), std::string::npos) << run.err;
    // The rejection is followed by the command's help, which holds a USAGE section.
    EXPECT_NE(run.err.find("USAGE:"), std::string::npos);
  }
}

TEST(AppParser, UnknownCommandsHaveNoHelpTopic) {
  // An unknown command and "help" with an unknown topic both yield status 3, with the message on
  // the error stream and no parsed line.
  for (const auto& args : std::vector<std::vector<std::string>>{{"geo-clusters"}, {"help", "nope"}}) {
    auto run = Parse(args);
    EXPECT_EQ(run.outcome.status, 3);
    EXPECT_EQ(run.err.rfind("No help topic for '" + args.back() + "'\n", 0), 0u) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(run.outcome.line);
  }
}

// The text stays; the closest listed names follow it. Far from every
// command, nothing is offered.
TEST(AppParser, UnknownNamesGetTheClosestOnes) {
  // The suggestion wording is compared in English, so the locale is set first. A false result is
  // required before the cases run.
  ASSERT_FALSE(i18n::InitWithDetected("en_US", ""));
  // "topcis" and "clustre" are a two-letter swap away from "topics" and "cluster", so each gets
  // one suggestion. "geo-clusters" is far from all five names, so it gets none.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"topcis"}, "No help topic for 'topcis'\n\nThe most similar command is\n\ttopics\n"},
      {{"help", "clustre"}, "No help topic for 'clustre'\n\nThe most similar command is\n\tcluster\n"},
      {{"geo-clusters"}, "No help topic for 'geo-clusters'\n"},
  };
  for (const auto& [args, err] : cases) {
    auto run = Parse(args);
    EXPECT_EQ(run.err, err);
    EXPECT_EQ(run.outcome.status, 3);
  }
  auto run = Parse({"topics", "--jsn"});
  EXPECT_TRUE(run.outcome.parse_error);
  // An unknown option is followed by the nearest declared option and then the command's help,
  // starting at "NAME:".
  EXPECT_THAT(run.err, ::testing::HasSubstr("--jsn\n\nThe most similar option is\n\t--json\n\nNAME:"));
}

TEST(AppParser, HelpAndVersion) {
  // All four forms print the topics help to the output stream with status 0 and no parsed line.
  // This includes -h after an option and its value.
  const std::string help = CommandHelp(Spec().commands[0]);
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"topics", "--help"}, {"topics", "-h"}, {"help", "topics"}, {"topics", "-f", "x", "-h"}}) {
    auto run = Parse(args);
    EXPECT_EQ(run.out, help);
    EXPECT_FALSE(run.outcome.line);
    EXPECT_EQ(run.outcome.status, 0);
  }
  // The version output is the spec's name, " version ", and its version string.
  EXPECT_EQ(Parse({"--version"}).out, "nvcloud lumora version 10.4.0 (2109201351)\n");
  // With no arguments, the application help lists the commands.
  EXPECT_NE(Parse({}).out.find("COMMANDS:"), std::string::npos);
  // A command with its own -h keeps it; --help still works.
  auto acl = Parse({"kafka-user-acl-add", "-h", "10.0.0.1"});
  ASSERT_TRUE(acl.outcome.line);
  EXPECT_EQ(acl.outcome.line->String("hosts"), "10.0.0.1");
}

TEST(AppParser, CommandHelpLayout) {
  const auto spec = Spec();
  // A command with no options gets no OPTIONS section. The USAGE block still ends with an indented
  // blank line.
  EXPECT_EQ(CommandHelp(spec.commands[4]),
            "NAME:\n  cluster - Display details of the cluster.\n\n"
            "USAGE:\n  nvcloud lm cluster\n  \n");
  // The option column is as wide as its longest entry, "--filter value, -f value" (24 characters),
  // plus two spaces. So "--internal, -i" (14) is followed by 12 spaces. String options show "
  // value" after each name, and Bool options do not.
  EXPECT_EQ(CommandHelp(spec.commands[0]),
            "NAME:\n  topics - List the topics.\n\n"
            "USAGE:\n  nvcloud lm topics [--filter FILTER]\n  \n"
            "OPTIONS:\n"
            "  --filter value, -f value  usage of filter, f\n"
            "  --internal, -i            usage of internal, i\n"
            "  --json                    usage of json\n\n");
}

TEST(AppParser, AlignColumnsContinuationLines) {
  // The first cells are padded to the widest one, "  --long" (8), plus two spaces, so second cells
  // start at column 10. A line that starts with a tab continues under that column, and a line
  // without a tab is left as is.
  EXPECT_EQ(AlignColumns("  --a\tfirst\n\tsecond line\n  --long\tx\nend"),
            "  --a     first\n          second line\n  --long  x\nend");
}

TEST(AppParser, Completion) {
  // A trailing --generate-bash-completion marks the line as autocompleting and is dropped. The
  // options before it come back unparsed as raw args.
  auto run = Parse({"topic", "--name", "ord", "--generate-bash-completion"});
  ASSERT_TRUE(run.outcome.line);
  EXPECT_TRUE(run.outcome.line->Autocompleting());
  EXPECT_EQ(run.outcome.line->Args(), (std::vector<std::string>{"--name", "ord"}));
  // --autocomplete placed before the command works the same way. An unfinished option such as
  // "--na" is returned as typed instead of being rejected.
  auto unfinished = Parse({"--autocomplete", "topic", "--na"});
  ASSERT_TRUE(unfinished.outcome.line);
  EXPECT_EQ(unfinished.outcome.line->Args(), (std::vector<std::string>{"--na"}));
  // No handler, or help asked for: nothing runs.
  EXPECT_FALSE(Parse({"topics", "--autocomplete"}).outcome.line);
  EXPECT_FALSE(Parse({"topic", "-h", "--generate-bash-completion"}).outcome.line);
  // With no command, completion lists every command name, one per line, in table order.
  EXPECT_EQ(Parse({"--generate-bash-completion"}).out,
            "topics\ntopic-create\ntopic\nkafka-user-acl-add\ncluster\n");
}

}  // namespace
}  // namespace lumora::app
