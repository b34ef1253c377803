// Hostile answers, files and command lines, round two: tokens that would
// add headers, ids that would climb out of their path or folder, inputs
// without end and decode errors that would quote a secret. Each run ends in
// a clear failure or does the sound thing, in bounded time and memory.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "support/lm_support.h"

// Faults name only the fields they set.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace lumora::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr long kMemoryCapKb = 600 * 1024;
const std::string kInjected = "X-Injected";

class HostileInputE2E : public SandboxSuite {
 protected:
  static void SetUpTestSuite() { StartShared({"--seed", "empty"}); }

  RunResult Run(const std::vector<std::string>& args, const EnvVars& env, int timeout_seconds = 30) {
    Sandbox().ClearJournal();
    RunResult r = RunLumoraBounded(args, env, timeout_seconds, kMemoryCapKb);
    EXPECT_FALSE(r.over_memory) << "resident set passed " << kMemoryCapKb << " kB";
    return r;
  }

  // Whether any request the sandbox saw since the run began carried `name`.
  bool SawHeader(const std::string& name) {
    for (const auto& request : Sandbox().Journal()) {
      if (!request.contains("headers")) continue;
      for (const auto& [key, value] : request["headers"].items()) {
        if (EqualFold(key, name)) return true;
      }
    }
    return false;
  }

  static bool EqualFold(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    }
    return true;
  }

  EnvVars Private() {
    LogInPrivate(home_, Sandbox());
    StoreSandboxEndpoints(home_, Sandbox());
    return home_.Env();
  }

  TempHome home_;
};

// An IAM refresh answer whose access token holds a line break is refused:
// nothing is stored and no request carries the header it would add.
TEST_F(HostileInputE2E, RefreshedTokenWithALineBreakIsNeitherStoredNorSent) {
  LogInPublic(home_, Sandbox(), -60);
  StoreSandboxEndpoints(home_, Sandbox());
  const nlohmann::json before = home_.ReadHostConfig();
  Sandbox().Fault({.path = "/identity/token", .status = 200,
                   .body = R"({"access_token":"abc\r\nX-Injected: 1","refresh_token":"r2","token_type":"Bearer",)"
                           R"("expires_in":3600,"expiration":4102444800})"});
  const RunResult r = Run({"topics"}, home_.Env());
  EXPECT_EQ(r.stdout_text, "");
  EXPECT_EQ(r.stderr_text, "FAILED\nNot logged in. Run 'nvcloud login' to log in.\n\n");
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(home_.ReadHostConfig(), before);
  EXPECT_FALSE(SawHeader(kInjected));
}

// The private platform's access token is read from its CLI's files; one
// with a line break makes the configuration unusable.
TEST_F(HostileInputE2E, PrivateAccessTokenWithALineBreakIsRefused) {
  Private();
  home_.WriteOrbctlFiles({{"APIEndpoint", Sandbox().BaseUrl()}, {"cluster-name", "sandbox"}},
                         {{"access-token", "tok\r\nX-Injected: 1"}, {"SSLDisabled", true}});
  const RunResult r = Run({"topics"}, home_.Env());
  EXPECT_EQ(r.stdout_text, "");
  EXPECT_THAT(r.stderr_text, HasSubstr("holds a control character"));
  EXPECT_NE(r.exit_status, 0);
  EXPECT_FALSE(SawHeader(kInjected));
  EXPECT_TRUE(Sandbox().Journal().empty());
}

// "." and ".." as an entity name stay one path segment instead of being
// folded into another resource.
TEST_F(HostileInputE2E, DotEntityNamesStayOneSegment) {
  const EnvVars env = Private();
  for (const std::string name : {"..", "."}) {
    SCOPED_TRACE(name);
    Run({"entity-config", "--client", name, "--config", "producer_byte_rate=1024"}, env);
    std::vector<std::string> paths;
    for (const auto& request : Sandbox().Journal()) paths.push_back(request["path"].get<std::string>());
    // The sandbox journals the path decoded: the name arrived as one segment.
    EXPECT_THAT(paths, ::testing::Contains("/admin/entities/clients/" + name + "/configs"));
    EXPECT_THAT(paths, Not(::testing::Contains("/admin/entities/configs")));
  }
}

// A malformed answer is reported by position: the text it stopped in may be
// a secret the command never shows.
TEST_F(HostileInputE2E, DecodeErrorsDoNotQuoteTheAnswer) {
  LogInPublic(home_, Sandbox());
  StoreSandboxEndpoints(home_, Sandbox());
  Sandbox().Fault({.path = "/admin/topics/orders", .status = 200,
                   .body = R"({"name":"orders","password":"SEKRIT-1)"});
  const RunResult r = Run({"topic", "orders"}, home_.Env());
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_THAT(r.stderr_text, HasSubstr("column"));
  EXPECT_THAT(r.stderr_text, Not(HasSubstr("SEKRIT")));
  EXPECT_THAT(r.stderr_text, Not(HasSubstr("last read")));
}

// Inputs are files of bounded size or standard input: a device is not read
// without end.
TEST_F(HostileInputE2E, EndlessInputFilesAreRefused) {
  const EnvVars env = Private();
  home_.StoreEndpoints(Sandbox().BaseUrl(), Sandbox().BaseUrl(), Sandbox().BaseUrl() + "/clientauth");
  const std::vector<std::vector<std::string>> lines = {
      {"schema-add", "--name", "s", "--file", "/dev/zero"},
      {"schema-verify", "--name", "s", "--file", "/dev/zero"},
      {"sign-clientauth-csr", "--api-key", "k", "--in", "/dev/zero", "--out", home_.Dir() + "/signed.pem"},
  };
  for (const auto& line : lines) {
    SCOPED_TRACE(line.front());
    const RunResult r = Run(line, env, 20);
    EXPECT_EQ(r.exit_status, 1) << r.stderr_text;
    EXPECT_THAT(r.stderr_text, HasSubstr("/dev/zero: not a regular file"));
  }
}

// Traces show a server's control characters written visibly, as the normal
// output does, and a binary body as its size and type.
TEST_F(HostileInputE2E, TracesEscapeControlsAndSummariseBinaryBodies) {
  LogInPublic(home_, Sandbox());
  StoreSandboxEndpoints(home_, Sandbox());
  EnvVars env = home_.Env();
  env["NVCLOUD_TRACE"] = "true";
  Sandbox().Fault({.path = "/admin/topics/orders", .status = 200,
                   .body = "{\"name\":\"orders\",\"note\":\"\x1b]0;pwned\x07\x1b[2J\"}",
                   .headers = {{"X-Note", "\x1b[8mhidden"}}});
  const RunResult text = Run({"topic", "orders"}, env);
  EXPECT_THAT(text.stderr_text, HasSubstr(R"(\x1b]0;pwned\x07\x1b[2J)"));
  EXPECT_THAT(text.stderr_text, HasSubstr(R"(X-Note: \x1b[8mhidden)"));
  EXPECT_EQ(text.stderr_text.find('\x1b'), std::string::npos) << text.stderr_text;

  Sandbox().Fault({.path = "/admin/topics/orders", .status = 200, .body = std::string("0\x00\x01\x02PKCS", 8),
                   .content_type = "application/x-pkcs12"});
  const RunResult binary = Run({"topic", "orders"}, env);
  EXPECT_THAT(binary.stderr_text, HasSubstr("[BINARY CONTENT: 8 BYTES, application/x-pkcs12]"));
  EXPECT_EQ(binary.stderr_text.find("PKCS"), std::string::npos) << binary.stderr_text;
  EXPECT_EQ(binary.stderr_text.find('\0'), std::string::npos);
}

}  // namespace
}  // namespace lumora::testing
