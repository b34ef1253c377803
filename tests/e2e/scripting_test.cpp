// lumora at a terminal and in shell pipelines: the pager asks only a person
// at a terminal, listings are complete, standard output carries nothing but
// the data, colour follows each stream, and mistyped names get a hint.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>

#include "support/lm_support.h"
#include "support/terminal_run.h"
#include "e2e/installation_case.h"
#include "e2e/table_text.h"

namespace lumora::testing {
namespace {

// One page of bench topic names in a one-column table.
std::string Page(const std::string& header, int first, int last) {
  std::string text = header + "   \n";
  char name[32];
  for (int i = first; i <= last; ++i) {
    std::snprintf(name, sizeof name, "bench-topic-%05d   \n", i);
    text += name;
  }
  return text;
}

const std::string kTopicsPage1 = "GET /admin/topics?mode=cli&page=1";
const std::string kTopicsPage2 = "GET /admin/topics?mode=cli&page=2";

CaseSetup PerPage(int count) {
  return Both(Seeded("demo"), [count](const SandboxProcess& sb) { sb.Settings({{"default_per_page", count}}); });
}

class ScriptingE2E : public CaseSuite {};

// The service numbers each failure anew: one number stands for all.
std::string SameIncident(const std::string& text) {
  static const std::regex kIncident("Incident ID: [0-9a-f-]+");
  return std::regex_replace(text, kIncident, "Incident ID: N");
}

// A run on an operator-based private installation (where `acls` works).
RunResult RunOnOperator(SandboxProcess& sb, const std::vector<std::string>& args) {
  TempHome home;
  InitPrivate(home, sb, Installation::kOperatorBased);
  return RunLumora(args, home.Env());
}

// On a terminal the pager asks before each further page; the answer is typed
// there (the terminal does not echo it here, so the screen is the program's
// own output).
TEST_F(ScriptingE2E, PagerAsksAtATerminal) {
  const std::string topics_prompt = "Show next page? (2 of 2) [Y/n]> ";
  const std::string groups_first = Table({{"Group ID"}, {"analytics-etl"}, {"audit-archiver"}, {"fraud-detector"},
                                          {"inventory-sync"}, {"notification-sender"}});
  const E2ECase cases[] = {
      {.title = "topics, yes", .args = {"topics"}, .stdin_text = "y\n", .setup = Seeded("empty", 25),
       .out = Page("Topic name", 0, 19) + topics_prompt + Page("", 20, 24) + "OK\n",
       .requests = {kTopicsPage1, kTopicsPage2}, .terminal = true},
      {.title = "topics, the default answer goes on", .args = {"topics"}, .stdin_text = "\n",
       .setup = Seeded("empty", 25), .out = Page("Topic name", 0, 19) + topics_prompt + Page("", 20, 24) + "OK\n",
       .requests = {kTopicsPage1, kTopicsPage2}, .terminal = true},
      {.title = "topics, no", .args = {"topics"}, .stdin_text = "n\n", .setup = Seeded("empty", 25),
       .out = Page("Topic name", 0, 19) + topics_prompt + "OK\n", .requests = {kTopicsPage1}, .terminal = true},
      {.title = "groups, no", .args = {"groups"}, .stdin_text = "n\n", .setup = PerPage(5),
       .out = groups_first + "Show next page? (2 of 2) [Y/n]> OK\n",
       .requests = {"GET /admin/consumergroups?page=1"}, .terminal = true},
  };
  for (const E2ECase& c : cases) Check(c);
}

// Input from a pipe (`yes | lumora topics`) with the listing on a terminal,
// and the other way round (`lumora topics | less` typed at a terminal): no
// question, every page, and the piped input is not read into the listing.
TEST_F(ScriptingE2E, PagerGoesOnWhenEitherEndIsNotATerminal) {
  auto& sb = Sandbox();
  for (const OnTerminal streams : {OnTerminal{.in = false, .out = true}, OnTerminal{.in = true, .out = false}}) {
    SCOPED_TRACE(streams.in ? "input on the terminal" : "output on the terminal");
    sb.Reset("empty", 45);
    TempHome home;
    LogInPublic(home, sb);
    StoreSandboxEndpoints(home, sb);
    sb.ClearJournal();
    const TerminalRun r = RunLumoraOnTerminal({"topics"}, home.Env(), "y\ny\nn\n", streams);
    const std::string listing = Page("Topic name", 0, 19) + Page("", 20, 39) + Page("", 40, 44) + "OK\n";
    EXPECT_EQ(streams.out ? r.screen : r.out, listing);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(JournalRequests(sb.Journal()).size(), 3u);
  }
}


// `topics --json` follows the Link header through every page and prints one
// array; a real JSON reader at the other end of a pipe gets all of it.
TEST_F(ScriptingE2E, JsonListingIsCompleteThroughAPipe) {
  auto& sb = Sandbox();
  sb.Reset("empty", 1535);
  TempHome home;
  LogInPublic(home, sb);
  StoreSandboxEndpoints(home, sb);
  sb.ClearJournal();
  EnvVars env = home.Env();
  env["LUMORA_BIN"] = LumoraBin();
  const RunResult piped = RunProcess(
      "/bin/bash",
      {"-c", "set -o pipefail; \"$LUMORA_BIN\" topics --json | python3 -c 'import json, sys; names = "
             "json.load(sys.stdin); print(len(names), len(set(names)), names[0], names[-1])'"},
      env);
  EXPECT_EQ(piped.stdout_text, "1535 1535 bench-topic-00000 bench-topic-01534\n");
  EXPECT_EQ(piped.stderr_text, "");
  EXPECT_EQ(piped.exit_status, 0);
  EXPECT_THAT(JournalRequests(sb.Journal()),
              ::testing::ElementsAre("GET /admin/topics?mode=cli&page=1&per_page=1000",
                                     "GET /admin/topics?mode=cli&page=2&per_page=1000"));

  const RunResult r = RunLumora({"topics", "--json"}, home.Env());
  nlohmann::json expected = nlohmann::json::array();
  char name[32];
  for (int i = 0; i < 1535; ++i) {
    std::snprintf(name, sizeof name, "bench-topic-%05d", i);
    expected.push_back(name);
  }
  EXPECT_EQ(nlohmann::json::parse(r.stdout_text), expected);
  EXPECT_EQ(r.stdout_text.back(), '\n');
  EXPECT_EQ(r.stderr_text, "");
}

TEST_F(ScriptingE2E, JsonListingsJoinEveryPage) {
  auto three_per_page = [](const SandboxProcess& sb) { sb.Settings({{"max_per_page", 3}}); };
  const std::string second_fails_first = R"(["bench-topic-00000","bench-topic-00001","bench-topic-00002")";
  const E2ECase cases[] = {
      {"groups, three pages as one array", {"groups", "--json"}, "", Both(Seeded("demo"), three_per_page),
       R"(["analytics-etl","audit-archiver","fraud-detector","inventory-sync","notification-sender",)"
       R"("order-service","payment-processor","shipping-tracker"])" "\n",
       "", 0,
       {"GET /admin/consumergroups?page=1&per_page=1000", "GET /admin/consumergroups?page=2&per_page=1000",
        "GET /admin/consumergroups?page=3&per_page=1000"}},
      {"one page is the service's text as it came", {"groups", "--json"}, "", Seeded("demo"),
       R"(["analytics-etl","audit-archiver","fraud-detector","inventory-sync","notification-sender",)"
       R"("order-service","payment-processor","shipping-tracker"])" "\n",
       "", 0, {"GET /admin/consumergroups?page=1&per_page=1000"}},
      {"nothing listed", {"topics", "--json"}, "", nullptr, "[]\n", "", 0,
       {"GET /admin/topics?mode=cli&page=1&per_page=1000"}},
      {"a later page that fails leaves no complete document and ends with 1", {"topics", "--json"}, "",
       Both(Seeded("empty", 5), Both(three_per_page, [](const SandboxProcess& sb) {
              sb.Fault({.path = "/admin/topics", .status = 0, .count = 1, .stall_ms = 1});
              sb.Fault({.path = "/admin/topics", .status = 500,
                        .body = R"({"error_code":50000,"message":"Broker timeout"})"});
            })),
       second_fails_first + "\n",
       kFailed + "Lumora API request failed:\nError response from server. Status code: 50000. Broker timeout\n\n", 1,
       {"GET /admin/topics?mode=cli&page=1&per_page=1000", "GET /admin/topics?mode=cli&page=2&per_page=1000"}},
  };
  for (const E2ECase& c : cases) Check(c);
}

// The ACL listing of an operator-based installation pages the same way.
TEST_F(ScriptingE2E, AclsAsJsonJoinEveryPage) {
  auto& sb = Sandbox();
  sb.Reset("demo");
  sb.Settings({{"max_per_page", 4}});
  const RunResult one = RunOnOperator(sb, {"acls", "--json"});
  sb.Settings({{"max_per_page", 1000}});
  const RunResult all = RunOnOperator(sb, {"acls", "--json"});
  EXPECT_EQ(one.stderr_text, "");
  EXPECT_EQ(one.exit_status, 0);
  EXPECT_EQ(nlohmann::json::parse(one.stdout_text).size(), 10u);
  EXPECT_EQ(one.stdout_text, all.stdout_text);
}


// Colour follows each stream: standard error is coloured only on a terminal,
// whatever standard output is, and NO_COLOR or TERM=dumb turn it off. The
// host's colour setting is left empty here, so the terminals decide.
TEST_F(ScriptingE2E, ColourFollowsEachStream) {
  auto& sb = Sandbox();
  std::string failure;  // the service's own words, as a plain run shows them
  {
    sb.Reset("empty");
    TempHome home;
    LogInPublic(home, sb);
    StoreSandboxEndpoints(home, sb);
    const RunResult plain = RunLumora({"topic", "nosuch"}, home.Env());
    ASSERT_THAT(plain.stderr_text, ::testing::StartsWith("FAILED\nLumora API request failed:\n"));
    failure = plain.stderr_text.substr(7);
  }
  const std::string red_failed = "\x1b[31;1mFAILED\x1b[0m\n";
  struct Case {
    std::string title;
    OnTerminal streams;
    EnvVars env;
    std::string screen;
    std::string err;
  };
  const Case cases[] = {
      {"standard error to a file, output on the terminal", {.in = true, .out = true, .err = false}, {}, "",
       "FAILED\n" + failure},
      {"standard error on the terminal, output to a file", {.in = false, .out = false, .err = true}, {},
       red_failed + failure, ""},
      {"NO_COLOR", {.in = true, .out = true, .err = true}, {{"NO_COLOR", "1"}}, "FAILED\n" + failure, ""},
      {"an empty NO_COLOR says nothing", {.in = true, .out = true, .err = true}, {{"NO_COLOR", ""}},
       red_failed + failure, ""},
      {"TERM=dumb", {.in = true, .out = true, .err = true}, {{"TERM", "dumb"}}, "FAILED\n" + failure, ""},
      {"the host's own true outweighs NO_COLOR", {.in = false, .out = false, .err = false},
       {{"NO_COLOR", "1"}, {"NVCLOUD_COLOR", "true"}}, "", red_failed + failure},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    sb.Reset("empty");
    TempHome home;
    LogInPublic(home, sb);
    StoreSandboxEndpoints(home, sb);
    nlohmann::json host = home.ReadHostConfig();
    host["ColorEnabled"] = "";
    WriteJsonFile(home.HostConfigPath(), host);
    EnvVars env = home.Env();
    for (const auto& [name, value] : c.env) env[name] = value;
    const TerminalRun r = RunLumoraOnTerminal({"topic", "nosuch"}, env, "", c.streams);
    EXPECT_EQ(SameIncident(r.screen), SameIncident(c.screen));
    EXPECT_EQ(SameIncident(r.err), SameIncident(c.err));
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.exit_status, 1);
  }
}


// A number beyond a 64-bit integer is no number the service can take: it is
// refused with the option's own invalid-value message, and nothing is sent.
TEST_F(ScriptingE2E, NumbersBeyondTheTypeAreRefused) {
  const std::string huge = "99999999999999999999";
  const std::string partitions = kFailed + "Incorrect usage: [-p|--partitions] has to be a positive integer.\n\n";
  const E2ECase cases[] = {
      {"partitions", {"topic-create", "x", "--partitions", huge}, "", nullptr, "", partitions, 1, {}},
      {"partitions, below the type", {"topic-create", "x", "-p", "-" + huge}, "", nullptr, "", partitions, 1, {}},
      {.title = "replication factor, on the private CLI that has it",
       .args = {"topic-create", "x", "--replication-factor", huge},
       .err = kFailed + "Incorrect usage: [-r|--replication-factor] has to be a positive integer.\n\n",
       .status = 1,
       .cli = kPrivateCLI},
      {"the last value counts", {"topic-create", "x", "-p", huge, "-p", "3"}, "", nullptr,
       "Created topic x\nOK\n", "", 0, {R"(POST /admin/topics {"name":"x","partition_count":3})"}},
      {"partitions of an existing topic", {"topic-partitions-set", "x", "--partitions", huge}, "", nullptr, "",
       kFailed + "The number of partitions is required. Please provide a partition value greater than 0 with a "
                 "preceding '-p' or '--partitions' flag.\n\n",
       1, {}},
      {.title = "a broker id",
       .args = {"broker-config", "--broker", huge},
       .err = kFailed + "Broker id is required. The value must be 0 or greater.\n\n",
       .status = 1,
       .cli = kPrivateCLI},
  };
  for (const E2ECase& c : cases) Check(c);
}


// A mistyped command keeps its text and status and names what was probably
// meant; a mistyped option does the same beside "Incorrect Usage:". All of
// it is on standard error: standard output stays empty for a pipe.
TEST_F(ScriptingE2E, MistypedNamesGetTheClosestOnes) {
  const E2ECase cases[] = {
      {"a letter missing", {"topis"}, "", nullptr, "",
       "No help topic for 'topis'\n\nThe most similar command is\n\ttopics\n", 3, {}},
      {"two letters swapped", {"gruops"}, "", nullptr, "",
       "No help topic for 'gruops'\n\nThe most similar command is\n\tgroups\n", 3, {}},
      {"several as close, in table order", {"topic-d"}, "", nullptr, "",
       "No help topic for 'topic-d'\n\nThe most similar commands are\n\ttopics\n\ttopic-delete\n\ttopic-update\n", 3,
       {}},
      {"help for a mistyped command", {"help", "clustr"}, "", nullptr, "",
       "No help topic for 'clustr'\n\nThe most similar command is\n\tcluster\n", 3, {}},
      {"nothing close", {"frobnicate"}, "", nullptr, "", "No help topic for 'frobnicate'\n", 3, {}},
      {"an option", {"topics", "--fliter", "x"}, "", nullptr, "",
       "Incorrect Usage: The following argument was not expected: --fliter\n\nThe most similar option is\n"
       "\t--filter\n\n" + HelpOf("topics"),
       1, {}},
      {"an option given with =", {"topics", "--filtr=x"}, "", nullptr, "",
       "Incorrect Usage: The following argument was not expected: --filtr=x\n\nThe most similar option is\n"
       "\t--filter\n\n" + HelpOf("topics"),
       1, {}},
  };
  for (const E2ECase& c : cases) Check(c);
}

// In another language the hint is that language's.
TEST_F(ScriptingE2E, TheHintIsTranslated) {
  TempHome home;
  HostConfig host;
  host.locale = "de_DE";
  home.WriteHostConfig(host);
  const RunResult r = RunLumora({"topis"}, home.Env());
  EXPECT_EQ(r.stderr_text, "No help topic for 'topis'\n\nDer ähnlichste Befehl ist\n\ttopics\n");
  EXPECT_EQ(r.stdout_text, "");
  EXPECT_EQ(r.exit_status, 3);
}


// `--trace` writes the diagnostic log to standard error: the JSON on
// standard output stays one document a reader takes whole.
TEST_F(ScriptingE2E, DiagnosticLogKeepsOffStandardOutput) {
  auto& sb = Sandbox();
  sb.Reset("demo");
  sb.Settings({{"auth", "private"}});
  TempHome home;
  LogInPrivate(home, sb);
  StoreSandboxEndpoints(home, sb);
  const RunResult r = RunLumora({"schemas", "--json", "--trace", "info"}, home.Env());
  EXPECT_EQ(r.exit_status, 0) << r.stderr_text;
  EXPECT_EQ(nlohmann::json::parse(r.stdout_text).size(), 2u) << r.stdout_text;
  EXPECT_THAT(r.stderr_text, ::testing::HasSubstr("Trace start : schemas "));
  EXPECT_THAT(r.stderr_text, ::testing::ContainsRegex("I[0-9]{4} [0-9:.]+ \\[schemas\\] "));
}

}  // namespace
}  // namespace lumora::testing
