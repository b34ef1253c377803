// The dispatcher's part in a run's outcome: a table row without a run
// function must fail, never end silently; what it prepares before a run
// function is said by the row's flags; and the run function's outcome is the
// run's.
#include <gtest/gtest.h>

#include <sstream>

#include "hostsdk/plugin/plugin_context.h"
#include "plugin/commands/utils/env.h"
#include "plugin/dispatcher.h"
#include "plugin/i18n/i18n.h"
#include "plugin/plugin.h"
#include "support/fake_command_line.h"
#include "support/temp_home_test.h"

namespace lumora {
namespace {

// Help text is not under test, so every command's help is empty.
std::string NoHelp(const CommandDef&) { return ""; }

// What the run functions below saw; reset by each test.
struct Seen {
  // Counts calls so a test can tell a skipped run function from one that ran.
  int runs = 0;
  // Holds only the value seen by the last call.
  bool had_instance_lookup = false;
};
Seen g_seen;

// Reports through the UI the dispatcher passed in, so the message reaches err_ under the FAILED
// heading.
Outcome RecordAndFail(commands::CommandEnv& env) {
  ++g_seen.runs;
  g_seen.had_instance_lookup = env.instance_lookup != nullptr;
  env.ui.Failed("failed in the run");
  return Outcome::Failed;
}

Outcome RecordAndSucceed(commands::CommandEnv& env) {
  ++g_seen.runs;
  g_seen.had_instance_lookup = env.instance_lookup != nullptr;
  return Outcome::Done;
}

class DispatchTest : public testing::TempHomeTest {
 protected:
  // English is set once for the suite, so the expected messages are the English texts.
  static void SetUpTestSuite() { ASSERT_FALSE(i18n::InitWithDetected("en_US", "")); }

  // A private installation, every check before the command passing; the
  // admin endpoint is stored only when `stored_endpoint`.
  void SetUpPrivate(bool stored_endpoint) {
    const std::string host = UseConfigHome();
    Write(host + "/config.json", R"({"CloudName":"orbctl","Locale":"en_US"})");
    Write(host + "/plugins/lumora/config.json",
          stored_endpoint ? R"({"endpoints":{"api-url":"http://127.0.0.1:9"}})" : "{}");
    const std::string orbctl = dir_ + "/orbctl";
    // The orbctl settings hold an endpoint, a cluster name and an access token so that the checks
    // made before the command pass.
    Write(orbctl + "/orbctl.json", R"({"APIEndpoint":"http://127.0.0.1:9","cluster-name":"c"})");
    Write(orbctl + "/config.json", R"({"access-token":"t"})");
    SetEnv("ORBCTL_HOME", orbctl);
    // Reset here so counts from an earlier case do not carry over.
    g_seen = Seen{};
  }

  // Runs one table row through lumora::Dispatch with a new context and a plugin whose UI writes to
  // the fixture's streams, with no options given.
  Outcome Dispatch(const CommandDef& row) {
    hostsdk::PluginContext context = hostsdk::InitPluginContext("lumora");
    LumoraPlugin plugin;
    plugin.UI = hostsdk::terminal::NewUI(in_, out_, err_);
    const testing::FakeCommandLine line(row.name, {});
    return lumora::Dispatch(context, plugin, "orbctl lumora", {row}, line, NoHelp);
  }

  // Only the run function and the setup flags vary; namespace and name are fixed.
  static CommandDef Row(RunFunction run, unsigned setup) {
    CommandDef row;
    row.ns = "lm";
    row.name = "groups";
    row.run = run;
    row.setup = setup;
    return row;
  }

  std::istringstream in_;
  std::ostringstream out_;
  std::ostringstream err_;
};

TEST_F(DispatchTest, ARowWithoutARunFunctionFailsClearly) {
  SetUpPrivate(true);
  // An endpoint is stored and kNeedEndpoint is set, so the missing run function is the only cause
  // of failure; nothing goes to stdout.
  EXPECT_EQ(Dispatch(Row(nullptr, kNeedEndpoint)), Outcome::Failed) << "the run ends with status 1";
  EXPECT_EQ(out_.str(), "");
  EXPECT_EQ(err_.str(), "FAILED\nThis command is not available in this build.\n\n");
}

TEST_F(DispatchTest, TheRowsFlagsSayWhetherAStoredEndpointIsNeeded) {
  struct Case {
    const char* name;
    bool stored_endpoint;
    RunFunction run;
    unsigned setup;
    Outcome outcome;
    int runs;
    const char* err;
  };
  const std::string no_init =
      "FAILED\nLumora plugin is not initialized with API URL. Run 'orbctl lm init' to initialize configuration "
      "settings.\n\n";
  for (const Case& c : {
           // Without a stored endpoint, a kNeedEndpoint row fails with the not-initialized message
           // before its run function is called, and a row without the flag runs. With an endpoint
           // stored, the run function's outcome passes through unchanged.
           Case{"no endpoint, needed", false, &RecordAndSucceed, kNeedEndpoint, Outcome::Failed, 0, no_init.c_str()},
           Case{"no endpoint, not needed", false, &RecordAndSucceed, 0, Outcome::Done, 1, ""},
           Case{"stored endpoint, run fails", true, &RecordAndFail, kNeedEndpoint, Outcome::Failed, 1,
                "FAILED\nfailed in the run\n\n"},
           Case{"stored endpoint, run succeeds", true, &RecordAndSucceed, kNeedEndpoint, Outcome::Done, 1, ""},
       }) {
    SCOPED_TRACE(c.name);
    // All cases share one test body, so TearDown and SetUp are called by hand to give each case a
    // fresh home.
    TearDown();
    SetUp();
    SetUpPrivate(c.stored_endpoint);
    // The streams belong to the fixture and persist across cases, so they are emptied before each
    // dispatch.
    out_.str("");
    err_.str("");
    EXPECT_EQ(Dispatch(Row(c.run, c.setup)), c.outcome);
    EXPECT_EQ(g_seen.runs, c.runs);
    // No row here carries kFindInstance.
    EXPECT_FALSE(g_seen.had_instance_lookup) << "only rows with kFindInstance get the instance clients";
    EXPECT_EQ(err_.str(), c.err);
  }
}

}  // namespace
}  // namespace lumora
