// Private `init` against a hostile Kubernetes API server on loopback and
// hostile command lines and configuration: every run ends in a clear
// failure, in bounded time and memory, and nothing reaches the cluster that
// the user did not ask for.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "support/lm_support.h"
#include "support/loopback_server.h"

namespace lumora::testing {
namespace {

using ::testing::HasSubstr;

// Far above what init needs, and far below what an endless listing took.
constexpr long kMemoryCapKb = 600 * 1024;

class HostileKubeE2E : public SandboxSuite {
 protected:
  static void SetUpTestSuite() { StartShared({"--seed", "empty"}); }

  // Logs in to the private platform, with a Kubernetes configuration naming
  // `kube_` with `token` (YAML double-quoted text).
  EnvVars LogIn(const std::string& token = "abc", long long http_timeout = 0) {
    LogInPrivate(home_, Sandbox());
    if (http_timeout > 0) {
      nlohmann::json host = home_.ReadHostConfig();
      host["HTTPTimeout"] = http_timeout;
      WriteJsonFile(home_.HostConfigPath(), host);
    }
    std::ofstream(home_.Dir() + "/kubeconfig.yaml")
        << "apiVersion: v1\nkind: Config\nclusters:\n- name: c\n  cluster:\n    server: " << kube_.Url()
        << "\ncontexts:\n- name: x\n  context:\n    cluster: c\n    user: u\ncurrent-context: x\n"
        << "users:\n- name: u\n  user:\n    token: \"" << token << "\"\n";
    EnvVars env = home_.Env();
    env["KUBECONFIG"] = home_.Dir() + "/kubeconfig.yaml";
    return env;
  }

  // Answers every listing with no items, and a discovery with no groups.
  void EmptyCluster() {
    kube_.On(".*", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"items":[],"groups":[]})", "application/json");
    });
  }

  RunResult Init(const std::vector<std::string>& args, const EnvVars& env, int timeout_seconds = 60) {
    std::vector<std::string> line = {"init"};
    line.insert(line.end(), args.begin(), args.end());
    RunResult r = RunLumoraBounded(line, env, timeout_seconds, kMemoryCapKb);
    EXPECT_FALSE(r.over_memory) << "resident set passed " << kMemoryCapKb << " kB";
    return r;
  }

  std::vector<std::string> Targets() {
    std::vector<std::string> out;
    for (const SeenRequest& r : kube_.Seen()) out.push_back(r.target);
    return out;
  }

  TempHome home_;
  LoopbackServer kube_;
};

// A server that answers every page with the same continue token, or with a
// new one for ever, is not followed without end.
TEST_F(HostileKubeE2E, EndlessContinueTokensEndTheListing) {
  std::atomic<int> page{0};
  kube_.On("/api/v1/namespaces", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"items":[{"metadata":{"name":"ns-)" + std::to_string(page++) +
                        R"("}}],"metadata":{"continue":"again"}})",
                    "application/json");
  });
  kube_.Start();
  const RunResult r = Init({}, LogIn());
  EXPECT_EQ(r.exit_status, 1) << r.stderr_text;
  EXPECT_THAT(r.stderr_text, HasSubstr("the list at /api/v1/namespaces stopped: the server gave the same continue token twice"));
  EXPECT_EQ(kube_.Seen().size(), 2u);
}

TEST_F(HostileKubeE2E, EverNewContinueTokensStopAfterThePageBound) {
  std::atomic<int> page{0};
  kube_.On("/api/v1/namespaces", [&](const httplib::Request&, httplib::Response& res) {
    const std::string n = std::to_string(page++);
    res.set_content(R"({"items":[{"metadata":{"name":"ns-)" + n + R"("}}],"metadata":{"continue":"t)" + n + R"("}})",
                    "application/json");
  });
  kube_.Start();
  const RunResult r = Init({}, LogIn());
  EXPECT_EQ(r.exit_status, 1) << r.stderr_text;
  EXPECT_THAT(r.stderr_text, HasSubstr("the list at /api/v1/namespaces stopped after 1000 pages"));
  EXPECT_EQ(kube_.Seen().size(), 1000u);
}

// A server that accepts the connection and never answers meets the host's
// time-out, as every other request does.
TEST_F(HostileKubeE2E, SilentServerMeetsTheHostTimeOut) {
  kube_.On(".*", [](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(std::chrono::seconds(8));
    res.set_content(R"({"items":[]})", "application/json");
  });
  kube_.Start();
  const auto start = std::chrono::steady_clock::now();
  const RunResult r = Init({}, LogIn("abc", 1), 6);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(6));
  EXPECT_EQ(r.exit_status, 1) << r.stderr_text;
  EXPECT_THAT(r.stderr_text, HasSubstr("imed out"));
}

// "." and ".." as a namespace, given or listed by the cluster, stay one
// path segment: the HTTP layer would fold them into the whole cluster's
// stateful sets.
TEST_F(HostileKubeE2E, DotNamespacesStayOneSegment) {
  kube_.On("/api/v1/namespaces", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"items":[{"metadata":{"name":".."}},{"metadata":{"name":"."}}]})", "application/json");
  });
  EmptyCluster();
  kube_.Start();
  const EnvVars env = LogIn();
  Init({"--namespace", ".."}, env);
  Init({}, env);
  std::vector<std::string> sets;
  for (const std::string& t : Targets()) {
    if (t.find("statefulsets") != std::string::npos) sets.push_back(t.substr(0, t.find('?')));
  }
  EXPECT_THAT(sets, ::testing::Each(::testing::AnyOf("/apis/apps/v1/namespaces/%2E%2E/statefulsets",
                                                     "/apis/apps/v1/namespaces/%2E/statefulsets")));
  EXPECT_EQ(sets.size(), 6u);
}

// A release name that is no label value would add selector terms of its
// own; it is refused before any request.
TEST_F(HostileKubeE2E, ReleaseNamesMustBeLabelValues) {
  EmptyCluster();
  kube_.Start();
  const EnvVars env = LogIn();
  const std::vector<std::string> releases = {"rel,component!=kafka", "rel component", "rel-", std::string(64, 'r')};
  for (const std::string& release : releases) {
    SCOPED_TRACE(release);
    const RunResult r = Init({"--namespace", "kafka", "--helm-release", release}, env);
    EXPECT_EQ(r.stdout_text, "");
    EXPECT_EQ(r.stderr_text, "FAILED\nThe release name '" + release +
                                 "' is not a valid Kubernetes label value: at most 63 letters, digits, '-', '_' or '.', "
                                 "beginning and ending with a letter or digit.\n\n");
    EXPECT_EQ(r.exit_status, 1);
  }
  EXPECT_THAT(Targets(), ::testing::IsEmpty());
}

// A line break in the configuration's token would add headers to every
// request; the configuration is refused.
TEST_F(HostileKubeE2E, TokenWithALineBreakIsRefused) {
  EmptyCluster();
  kube_.Start();
  const RunResult r = Init({}, LogIn(R"(abc\r\nX-Injected: 1)"));
  EXPECT_EQ(r.exit_status, 1) << r.stderr_text;
  EXPECT_THAT(r.stderr_text, HasSubstr("the token of user \"u\" holds a control character"));
  for (const SeenRequest& seen : kube_.Seen()) EXPECT_FALSE(seen.HasHeader("X-Injected")) << seen.target;
  EXPECT_THAT(Targets(), ::testing::IsEmpty());
}

}  // namespace
}  // namespace lumora::testing
