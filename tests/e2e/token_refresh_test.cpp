// Token refresh as the host runs the plugin: an expired access token is
// refreshed against the IAM token service before the command, written back
// into the host configuration with both tokens, and used for the command.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "support/lm_support.h"

namespace lumora::testing {
namespace {

using ::testing::HasSubstr;

class TokenRefreshE2E : public SandboxSuite {};

std::vector<nlohmann::json> Requests(const nlohmann::json& journal, const std::string& path) {
  std::vector<nlohmann::json> seen;
  for (const auto& e : journal) {
    if (e.value("path", "") == path) seen.push_back(e);
  }
  return seen;
}

std::string HeaderOf(const nlohmann::json& entry, const std::string& name) {
  const nlohmann::json headers = entry.value("headers", nlohmann::json::object());
  for (const auto& [k, v] : headers.items()) {
    std::string lower = k;
    for (auto& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (lower == name) return v.is_string() ? v.get<std::string>() : v.dump();
  }
  return "";
}

TEST_F(TokenRefreshE2E, ExpiredTokenIsRefreshedStoredAndUsed) {
  auto& sb = Sandbox();
  TempHome home;
  const IssuedToken old = LogInPublic(home, sb, -60);
  StoreSandboxEndpoints(home, sb);
  sb.ClearJournal();

  const RunResult r = RunLumora({"topics", "--filter", "orders"}, home.Env());
  ASSERT_EQ(r.exit_status, 0) << r.stdout_text << r.stderr_text;

  const nlohmann::json host = home.ReadHostConfig();
  const std::string token = host.value("IAMToken", "");
  const std::string refresh = host.value("IAMRefreshToken", "");
  EXPECT_THAT(token, ::testing::StartsWith("Bearer "));
  EXPECT_NE(token, old.Bearer());
  EXPECT_FALSE(refresh.empty());
  EXPECT_NE(refresh, old.refresh_token);
  struct stat st {};
  ASSERT_EQ(stat(home.HostConfigPath().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  const auto journal = sb.Journal();
  const auto token_calls = Requests(journal, "/identity/token");
  ASSERT_EQ(token_calls.size(), 1u);
  EXPECT_THAT(token_calls[0].dump(), HasSubstr("grant_type=refresh_token"));
  EXPECT_THAT(HeaderOf(token_calls[0], "authorization"), ::testing::StartsWith("Basic "));
  // The command's request carries the new token, not the expired one.
  bool admin_seen = false;
  for (const auto& e : journal) {
    if (e.value("path", "").rfind("/admin", 0) != 0) continue;
    admin_seen = true;
    EXPECT_EQ(HeaderOf(e, "authorization"), token);
  }
  EXPECT_TRUE(admin_seen);
}

TEST_F(TokenRefreshE2E, ValidTokenIsNotRefreshed) {
  auto& sb = Sandbox();
  TempHome home;
  const IssuedToken current = LogInPublic(home, sb);
  StoreSandboxEndpoints(home, sb);
  sb.ClearJournal();
  ASSERT_EQ(RunLumora({"topics", "--filter", "orders"}, home.Env()).exit_status, 0);
  EXPECT_TRUE(Requests(sb.Journal(), "/identity/token").empty());
  EXPECT_EQ(home.ReadHostConfig().value("IAMToken", ""), current.Bearer());
}

TEST_F(TokenRefreshE2E, IAMEndpointVariableWinsOverHostConfiguration) {
  auto& sb = Sandbox();
  TempHome home;
  const IssuedToken old = sb.IssueToken(-60);
  HostConfig host;
  host.iam_token = old.Bearer();
  host.iam_refresh_token = old.refresh_token;
  host.iam_endpoint = "http://127.0.0.1:9";  // nothing listens there
  home.WriteHostConfig(host);
  StoreSandboxEndpoints(home, sb);
  EnvVars env = home.Env();
  env["IAM_ENDPOINT"] = sb.BaseUrl();
  const RunResult r = RunLumora({"topics", "--filter", "orders"}, env);
  EXPECT_EQ(r.exit_status, 0) << r.stderr_text;
  EXPECT_NE(home.ReadHostConfig().value("IAMToken", ""), old.Bearer());
}

TEST_F(TokenRefreshE2E, ExpiredRefreshTokenMeansNotLoggedIn) {
  auto& sb = Sandbox();
  TempHome home;
  const IssuedToken old = sb.IssueToken(-60, "public", -60);
  HostConfig host;
  host.iam_token = old.Bearer();
  host.iam_refresh_token = old.refresh_token;
  host.iam_endpoint = sb.BaseUrl();
  home.WriteHostConfig(host);
  StoreSandboxEndpoints(home, sb);
  const RunResult r = RunLumora({"topics", "--filter", "orders"}, home.Env());
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.stderr_text, "FAILED\nNot logged in. Run 'nvcloud login' to log in.\n\n");
  // Nothing was stored.
  EXPECT_EQ(home.ReadHostConfig().value("IAMToken", ""), old.Bearer());
}

}  // namespace
}  // namespace lumora::testing
