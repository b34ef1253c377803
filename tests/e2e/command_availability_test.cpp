// Every command the host can start either runs or says that this build does
// not have it: a command must never end with status 0 having done nothing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/lm_support.h"

namespace lumora::testing {
namespace {

const std::string kNotAvailable = kFailed + "This command is not available in this build.\n\n";

class CommandAvailabilityE2E : public CaseSuite {
 protected:
  // The commands the host is told about for this CLI.
  static std::vector<std::string> Commands(const TempHome& home) {
    RunResult r = RunLumora({"SendMetadata"}, home.Env());
    // Held by name: a range-for over a member of a temporary would dangle.
    const nlohmann::json metadata = nlohmann::json::parse(r.stdout_text);
    std::vector<std::string> names;
    for (const auto& command : metadata.at("Commands")) {
      names.push_back(command.at("Name").get<std::string>());
    }
    return names;
  }
};

TEST_F(CommandAvailabilityE2E, EveryCommandRunsOrSaysItIsNotAvailable) {
  for (const std::string& cli : {kPublicCLI, kPrivateCLI}) {
    auto& sb = Sandbox();
    sb.Reset("demo");
    sb.Settings({{"auth", cli == kPrivateCLI ? "private" : "public"}});
    TempHome home;
    if (cli == kPrivateCLI) {
      LogInPrivate(home, sb);
    } else {
      LogInPublic(home, sb);
    }
    StoreSandboxEndpoints(home, sb);
    int unavailable = 0;
    for (const std::string& name : Commands(home)) {
      if (name == "init") continue;  // it stores endpoints; its own tests cover it
      SCOPED_TRACE(cli + " lm " + name);
      sb.ClearJournal();
      // From the home, where commands that write a default file (a
      // certificate, an export) leave it.
      RunResult r = RunProcess("/bin/sh", {"-c", "cd \"$0\" && exec \"$1\" \"$2\"", home.Dir(), LumoraBin(), name},
                               home.Env(), "");
      if (r.stderr_text == kNotAvailable) {
        ++unavailable;
        EXPECT_EQ(r.exit_status, 1);
        EXPECT_EQ(r.stdout_text, "");
        EXPECT_TRUE(sb.Journal().empty()) << "an unavailable command sends nothing";
      } else {
        EXPECT_THAT(r.stderr_text, ::testing::Not(::testing::HasSubstr("not available in this build")));
        if (r.exit_status == 0) {
          EXPECT_FALSE(r.stdout_text.empty()) << "a command that succeeds shows what it did";
        }
      }
    }
    RecordProperty(cli + "_unavailable", unavailable);
  }
}

}  // namespace
}  // namespace lumora::testing
