// How a run ends: every exit status the command application and the
// dispatcher decide, with what the user sees, as the host runs the plugin.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "support/lm_support.h"

namespace lumora::testing {
namespace {

using ::testing::HasSubstr;

// What the home holds before the run.
enum class Login { kPublic, kPublicNoToken, kPrivate, kPrivateNoFiles };

struct Case {
  std::string title;
  std::vector<std::string> args;
  Login login = Login::kPublic;
  bool stored_endpoint = true;
  EnvVars extra_env;
  std::function<void(TempHome&)> spoil;  // damages the home after login
  int status = 0;
  std::string out_part;  // expected in standard output ("" = anything)
  std::string err_part;  // expected in standard error ("" = must be empty)
};

class DispatchExitsE2E : public SandboxSuite {
 protected:
  void Check(const Case& c) {
    SCOPED_TRACE(c.title);
    auto& sb = Sandbox();
    TempHome home;
    switch (c.login) {
      case Login::kPublic: LogInPublic(home, sb); break;
      case Login::kPublicNoToken: {
        HostConfig host;
        host.iam_endpoint = sb.BaseUrl();
        home.WriteHostConfig(host);
        break;
      }
      case Login::kPrivate: LogInPrivate(home, sb); break;
      case Login::kPrivateNoFiles: {
        HostConfig host;
        host.cloud_name = "";
        home.WriteHostConfig(host);
        break;
      }
    }
    if (c.stored_endpoint) StoreSandboxEndpoints(home, sb);
    if (c.spoil) c.spoil(home);
    EnvVars env = home.Env();
    for (const auto& [k, v] : c.extra_env) env[k] = v;
    const RunResult r = RunLumora(c.args, env);
    EXPECT_EQ(r.exit_status, c.status) << r.stdout_text << r.stderr_text;
    if (!c.out_part.empty()) {
      EXPECT_THAT(r.stdout_text, HasSubstr(c.out_part));
    }
    if (c.err_part.empty()) {
      EXPECT_EQ(r.stderr_text, "");
    } else {
      EXPECT_THAT(r.stderr_text, HasSubstr(c.err_part));
    }
  }
};

const char kNoInitOrbctl[] =
    "FAILED\nLumora plugin is not initialized with API URL. Run 'orbctl lm init' to initialize "
    "configuration settings.\n\n";
const char kNoLogin[] = "FAILED\nNot logged in. Run 'nvcloud login' to log in.\n\n";
const char kOrvisProblem[] = "FAILED\nThere was a problem loading the local Orvis Common Services configuration:\n";

TEST_F(DispatchExitsE2E, StatusesAndMessages) {
  const Case cases[] = {
      {"a command that works ends with 0", {"topics", "--filter", "orders"}, Login::kPublic, true, {}, nullptr, 0, "OK", ""},
      {"never initialised: NO_INIT ends with 1, hint names orbctl while NVCLOUD_CLI is unset",
       {"topics"}, Login::kPublic, false, {}, nullptr, 1, "", kNoInitOrbctl},
      {"NVCLOUD_CLI names the CLI of the hint", {"topics"}, Login::kPublic, false,
       {{"NVCLOUD_CLI", "nvcloud"}}, nullptr, 1, "", "Run 'nvcloud lm init'"},
      {"private, never initialised: NO_INIT has its chance before the private configuration",
       {"topics"}, Login::kPrivateNoFiles, false, {}, nullptr, 1, "", kNoInitOrbctl},
      {"private, no private platform files: ORVIS_CONFIG_PROBLEM ends with 1", {"topics"},
       Login::kPrivateNoFiles, true, {}, nullptr, 1, "", kOrvisProblem},
      {"private init without private platform files", {"init"}, Login::kPrivateNoFiles, false, {},
       nullptr, 1, "", kOrvisProblem},
      {"public, empty token: INIT_NO_LOGIN ends with 1", {"topics"}, Login::kPublicNoToken, true, {},
       nullptr, 1, "", kNoLogin},
      {"public init with an empty token", {"init"}, Login::kPublicNoToken, false, {}, nullptr, 1, "",
       kNoLogin},
      {"an undefined option: Incorrect Usage and the command's help, 1", {"topics", "--bogus"},
       Login::kPublic, true, {}, nullptr, 1, "", "Incorrect Usage: "},
      {"a bad integer value", {"topic-create", "--name", "t", "--partitions", "many"}, Login::kPublic,
       true, {}, nullptr, 1, "", "Incorrect Usage: "},
      {"an unknown command: no help topic, 3", {"nope"}, Login::kPublic, true, {}, nullptr, 3, "",
       "No help topic for 'nope'\n"},
      {"a command hidden on the public CLI is not registered", {"geo-clusters"}, Login::kPublic, true,
       {}, nullptr, 3, "", "No help topic for 'geo-clusters'\n"},
      {"a command hidden on the private CLI is not registered there", {"mirroring-active-topics"},
       Login::kPrivate, true, {}, nullptr, 3, "", "No help topic for 'mirroring-active-topics'\n"},
      {"help for an unknown command", {"help", "nope"}, Login::kPublic, true, {}, nullptr, 3, "",
       "No help topic for 'nope'\n"},
      {"a failure reported by the command ends with 1", {"topic", "--name", "missing"}, Login::kPublic,
       true, {}, nullptr, 1, "", "FAILED\n"},
      {"a panic with a text value prints it and ends with 1", {"topics"}, Login::kPublic, true, {},
       [](TempHome& h) { WriteJsonFile(h.PluginStorePath(), nlohmann::json::array()); }, 1,
       "not a JSON object", ""},
      {"help of a command ends with 0", {"topics", "--help"}, Login::kPublic, true, {}, nullptr, 0,
       "NAME:\n  topics - List the topics.", ""},
      {"the version option", {"--version"}, Login::kPublic, true, {}, nullptr, 0,
       "nvcloud lumora version 10.4.0 (2109201351)\n", ""},
  };
  for (const auto& c : cases) Check(c);
}

// The status of an exit the application decides travels as an integer panic
// value through the plugin object's recovery: the exit status is that value
// and nothing is printed for it.
TEST_F(DispatchExitsE2E, IntegerPanicValueBecomesTheStatus) {
  TempHome home;
  LogInPublic(home, Sandbox());
  const RunResult r = RunLumora({"geo-cluster", "--destination", "x"}, home.Env());
  EXPECT_EQ(r.exit_status, 3);
  EXPECT_EQ(r.stdout_text, "");
}

}  // namespace
}  // namespace lumora::testing
