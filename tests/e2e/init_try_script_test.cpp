// The README's try-it command, run against the built binaries: login,
// init and the tour complete without a failure.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/lm_support.h"

namespace lumora::testing {
namespace {

std::string EnvOr(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0' ? v : fallback;
}

// This file sits at tests/e2e/ of the source tree.
std::string SourceDir() {
  const std::string file = __FILE__;
  const size_t at = file.rfind("/tests/e2e/");
  return EnvOr("LUMORA_SOURCE_DIR", at == std::string::npos ? "." : file.substr(0, at));
}

// The sandbox is built next to the plugin, in the build tree's sandbox/.
std::string SandboxBin(const std::string& lumora_bin) {
  const size_t slash = lumora_bin.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : lumora_bin.substr(0, slash);
  return EnvOr("LUMORA_SANDBOX_BIN", dir + "/sandbox/lumora-sandbox");
}

TEST(TryScript, TourRunsWithoutErrors) {
  const std::string source = SourceDir();
  TempHome home;
  EnvVars env = home.Env();
  env["LUMORA_BIN"] = EnvOr("LUMORA_BIN", "");
  env["LUMORA_SANDBOX_BIN"] = SandboxBin(env["LUMORA_BIN"]);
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
