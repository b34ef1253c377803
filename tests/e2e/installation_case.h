// Cases whose outcome depends on the kind of private installation the
// plugin was initialised against: operator-based (v10.0 and later) or an
// older one. `init` stores the kind; the runner stores it the same way.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/lm_support.h"

namespace lumora::testing {

enum class Installation { kOlder, kOperatorBased };

// As CheckCase, with the installation kind in the plugin's store.
inline void CheckOn(SandboxProcess& sandbox, Installation kind, const E2ECase& c) {
  SCOPED_TRACE(c.title);
  sandbox.Reset("empty");
  if (c.setup) c.setup(sandbox);
  sandbox.Settings({{"auth", c.cli == kPrivateCLI ? "private" : "public"}});
  sandbox.ClearJournal();
  TempHome home;
  if (c.cli == kPrivateCLI) {
    LogInPrivate(home, sandbox);
  } else {
    LogInPublic(home, sandbox);
  }
  StoreSandboxEndpoints(home, sandbox);
  nlohmann::json store = home.ReadPluginStore();
  store["operator-based"] = kind == Installation::kOperatorBased;
  home.WritePluginStore(store);
  RunResult r = RunLumora(c.args, home.Env(), c.stdin_text);
  EXPECT_EQ(r.stdout_text, c.out);
  EXPECT_EQ(r.stderr_text, c.err);
  EXPECT_EQ(r.exit_status, c.status);
  EXPECT_THAT(JournalRequests(sandbox.Journal()), ::testing::ElementsAreArray(c.requests));
}

}  // namespace lumora::testing
