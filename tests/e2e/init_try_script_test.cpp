// The README's try-it command, run against the built binaries: login,
// init and the tour complete without a failure.
#include <gtest/gtest.h>

#include <string>

#include "support/lm_support.h"

namespace lumora::testing {
namespace {

TEST(TryScript, TourRunsWithoutErrors) {
  const std::string source = SourceDir();
  TempHome home;
  EnvVars env = home.Env();
  env["LUMORA_BIN"] = LumoraBin();
  env["LUMORA_SANDBOX_BIN"] = SandboxBin();
  env["TMPDIR"] = home.Dir();
  const RunResult r =
      RunProcess("/bin/bash", {source + "/scripts/try", "--no-setup", "--no-build", "--stop"}, env, "", 180);
  const std::string all = r.stdout_text + r.stderr_text;
  EXPECT_EQ(r.exit_status, 0) << all;
  EXPECT_EQ(all.find("FAILED"), std::string::npos) << all;
  EXPECT_NE(r.stdout_text.find("Logged in to http://127.0.0.1:"), std::string::npos) << all;
  EXPECT_NE(r.stdout_text.find("API Endpoint:\t\thttp://127.0.0.1:"), std::string::npos) << all;
  EXPECT_NE(r.stdout_text.find("try-orders"), std::string::npos) << all;
  EXPECT_NE(r.stdout_text.find("Go on by hand"), std::string::npos) << all;
}

}  // namespace
}  // namespace lumora::testing
