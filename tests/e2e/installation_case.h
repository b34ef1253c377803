// Cases whose outcome depends on the kind of private installation the
// plugin was initialised against: operator-based (v10.0 and later) or an
// older one. `init` stores the kind; the runner stores it the same way.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/lm_support.h"

namespace lumora::testing {

enum class Installation { kOlder, kOperatorBased };

// Logs `home` in to the private platform with the sandbox's endpoints and
// the installation kind stored, as init leaves them; the sandbox checks the
// platform's tokens from then on.
inline void InitPrivate(TempHome& home, SandboxProcess& sandbox, Installation kind) {
  sandbox.Settings({{"auth", "private"}});
  LogInPrivate(home, sandbox);
  StoreSandboxEndpoints(home, sandbox);
  nlohmann::json store = home.ReadPluginStore();
  store["operator-based"] = kind == Installation::kOperatorBased;
  home.WritePluginStore(store);
}

// CheckCase on the private CLI, with the installation kind stored.
inline void CheckOn(SandboxProcess& sandbox, Installation kind, const E2ECase& c) {
  EXPECT_EQ(c.cli, kPrivateCLI) << c.title;
  E2ECase on = c;
  on.store["operator-based"] = kind == Installation::kOperatorBased;
  CheckCase(sandbox, on);
}

}  // namespace lumora::testing
