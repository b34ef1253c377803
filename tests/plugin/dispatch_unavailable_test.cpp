// A table row without a run function must fail, never end silently: the
// dispatcher says the command is not available in this build.
#include <gtest/gtest.h>

#include <sstream>

#include "hostsdk/plugin/plugin_context.h"
#include "plugin/dispatcher.h"
#include "plugin/i18n/i18n.h"
#include "plugin/plugin.h"
#include "support/fake_command_line.h"
#include "support/temp_home_test.h"

namespace lumora {
namespace {

class DispatchTest : public testing::TempHomeTest {
 protected:
  static void SetUpTestSuite() { ASSERT_FALSE(i18n::InitWithDetected("en_US", "")); }
};

TEST_F(DispatchTest, ARowWithoutARunFunctionFailsClearly) {
  // A private installation with its endpoint stored, so every check before
  // the command passes.
  const std::string host = UseConfigHome();
  Write(host + "/config.json", R"({"CloudName":"orbctl","Locale":"en_US"})");
  Write(host + "/plugins/lumora/config.json", R"({"endpoints":{"api-url":"http://127.0.0.1:9"}})");
  const std::string orbctl = dir_ + "/orbctl";
  Write(orbctl + "/orbctl.json", R"({"APIEndpoint":"http://127.0.0.1:9","cluster-name":"c"})");
  Write(orbctl + "/config.json", R"({"access-token":"t"})");
  SetEnv("ORBCTL_HOME", orbctl);

  hostsdk::PluginContext context = hostsdk::InitPluginContext("lumora");
  std::istringstream in;
  std::ostringstream out;
  std::ostringstream err;
  LumoraPlugin plugin;
  plugin.UI = hostsdk::terminal::NewUI(in, out, err);
  CommandDef row;
  row.ns = "lm";
  row.name = "groups";
  const testing::FakeCommandLine line("groups", {});
  Dispatch(context, plugin, "orbctl lumora", {row}, line);

  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(), "FAILED\nThis command is not available in this build.\n\n");
  EXPECT_TRUE(plugin.UI->FailureReported()) << "the run ends with status 1";
}

}  // namespace
}  // namespace lumora
