// The README's try-it commands, run against the built binaries: login,
// init and the tour complete without a failure, on the public cloud and on
// a private installation with certificate checks on.
#include <gtest/gtest.h>

#include <string>

#include "support/lm_support.h"

namespace lumora::testing {
namespace {

// The script runs the build tree's binaries and keeps its scratch files in
// the test's home.
EnvVars TryEnv(const TempHome& home) {
  EnvVars env = home.Env();
  env["LUMORA_BIN"] = LumoraBin();
  env["LUMORA_SANDBOX_BIN"] = SandboxBin();
  env["TMPDIR"] = home.Dir();
  return env;
}

TEST(TryScript, TourRunsWithoutErrors) {
  const std::string source = SourceDir();
  TempHome home;
  EnvVars env = TryEnv(home);
  const RunResult r =
      RunProcess("/bin/bash", {source + "/scripts/try", "--no-setup", "--no-build", "--stop"}, env, "", 180);
  const std::string all = r.stdout_text + r.stderr_text;
  EXPECT_EQ(r.exit_status, 0) << all;
  EXPECT_EQ(all.find("FAILED"), std::string::npos) << all;
  EXPECT_NE(r.stdout_text.find("Logged in to http://127.0.0.1:"), std::string::npos) << all;
  EXPECT_NE(r.stdout_text.find("API Endpoint:\t\thttp://127.0.0.1:"), std::string::npos) << all;
  EXPECT_NE(r.stdout_text.find("try-orders"), std::string::npos) << all;
  // The home is gone after --stop: no directions into it.
  EXPECT_EQ(r.stdout_text.find("Go on by hand"), std::string::npos) << all;
  EXPECT_NE(r.stdout_text.find("== The sandbox is stopped and the home removed (--stop).\n"), std::string::npos) << all;
}

// From `orbctl login --ca-file` to a client certificate the installation
// signed: the first init, with no SSL_CERT_FILE, fails and says which
// variable to set; with it set, everything else goes through.
TEST(TryScript, PrivateTourWithCertificateChecksOn) {
  const std::string source = SourceDir();
  TempHome home;
  EnvVars env = TryEnv(home);
  // Set as on a machine whose environment names the system's store: the
  // tour must not depend on either.
  env["SSL_CERT_FILE"] = "/etc/ssl/certs/ca-certificates.crt";
  env["SSL_CERT_DIR"] = "/etc/ssl/certs";
  const RunResult r =
      RunProcess("/bin/bash", {source + "/scripts/try", "--private", "--no-setup", "--no-build", "--stop"}, env, "", 180);
  const std::string all = r.stdout_text + r.stderr_text;
  EXPECT_EQ(r.exit_status, 0) << all;
  const std::string untrusted =
      "FAILED\nLumora API request failed:\nGet \"https://127.0.0.1:";
  const size_t failed = r.stderr_text.find(untrusted);
  ASSERT_NE(failed, std::string::npos) << all;
  EXPECT_NE(r.stderr_text.find("/liveness\": SSL certificate problem: unable to get local issuer certificate\n"
                               "The server's certificate was not issued by a certificate authority this system "
                               "trusts. To trust the authority of a private installation, set SSL_CERT_FILE to a PEM "
                               "file that holds its certificate, or SSL_CERT_DIR to a directory of hashed "
                               "certificates.\n\n",
                               failed),
            std::string::npos)
      << all;
  EXPECT_EQ(r.stderr_text.find("FAILED", failed + 1), std::string::npos) << "a second failure:\n" << all;
  for (const std::string& expected :
       {std::string("Logged in to https://127.0.0.1:"), std::string("Lumora TLS client auth endpoint:"),
        std::string("/lumora-ca.pem."), std::string("try-app"), std::string("/client.crt.\nOK\n"),
        std::string("/client.crt: OK\n"), std::string("The sandbox is stopped and the home removed")}) {
    EXPECT_NE(r.stdout_text.find(expected), std::string::npos) << expected << "\n" << all;
  }
}

}  // namespace
}  // namespace lumora::testing
