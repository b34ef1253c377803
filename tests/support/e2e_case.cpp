#include "support/e2e_case.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/run_lumora.h"
#include "support/temp_home.h"

namespace lumora::testing {

std::vector<std::string> JournalRequests(const nlohmann::json& journal) {
  std::vector<std::string> seen;
  for (const auto& entry : journal) {
    std::string line = entry.value("method", "") + " " + entry.value("path", "");
    std::string query = entry.value("query", "");
    if (!query.empty()) line += "?" + query;
    std::string body = entry.value("body", "");
    if (!body.empty()) line += " " + body;
    seen.push_back(line);
  }
  return seen;
}

CaseSetup Seeded(const std::string& seed, int topic_count) {
  return [seed, topic_count](const SandboxProcess& sb) { sb.Reset(seed, topic_count); };
}

CaseSetup Called(const std::string& method, const std::string& path, const std::string& body) {
  return [method, path, body](const SandboxProcess& sb) { sb.CallAuthorized(method, path, body); };
}

CaseSetup Both(CaseSetup first, CaseSetup second) {
  return [first, second](const SandboxProcess& sb) {
    if (first) first(sb);
    if (second) second(sb);
  };
}

void CheckCase(SandboxProcess& sandbox, const E2ECase& c) {
  SCOPED_TRACE(c.title);
  sandbox.Reset("empty");
  if (c.setup) c.setup(sandbox);
  // The setup talks to the sandbox as the public cloud; the run as the CLI's world.
  sandbox.Settings({{"auth", c.cli == kPrivateCLI ? "private" : "public"}});
  sandbox.ClearJournal();
  TempHome home;
  if (c.cli == kPrivateCLI) {
    LogInPrivate(home, sandbox);
  } else {
    LogInPublic(home, sandbox);
  }
  StoreSandboxEndpoints(home, sandbox);
  if (!c.store.is_null()) {
    nlohmann::json store = home.ReadPluginStore();
    store.update(c.store);
    home.WritePluginStore(store);
  }
  RunResult r = RunLumora(c.args, home.Env(), c.stdin_text);
  ExpectOutcome(c, r, sandbox.Journal());
}

void ExpectOutcome(const E2ECase& c, const RunResult& r, const nlohmann::json& journal) {
  if (c.out_matches) {
    EXPECT_THAT(r.stdout_text, *c.out_matches);
  } else {
    EXPECT_EQ(r.stdout_text, c.out);
  }
  EXPECT_EQ(r.stderr_text, c.err);
  EXPECT_EQ(r.exit_status, c.status);
  EXPECT_THAT(JournalRequests(journal), ::testing::ElementsAreArray(c.requests));
}

}  // namespace lumora::testing
