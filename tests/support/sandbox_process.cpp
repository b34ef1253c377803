/*
 * Starts the sandbox server as a child process, takes its base URL from the first line it prints,
 * and wraps its control endpoints for tests. Every helper goes through Call, which puts the base
 * URL in front of the path. The /_sandbox/ helpers report a non-200 answer as a non-fatal test
 * failure. SandboxSuite keeps one process in a function-local static: StartShared creates it,
 * SetUp requires it to be running and resets it before each test, and StopShared destroys it,
 * which ends the child.
 */
#include "support/sandbox_process.h"

#include "support/paths.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

extern char** environ;

namespace lumora::testing {
namespace {

// One process serves the whole suite. It is empty until StartShared runs and empty again after
// StopShared.
std::unique_ptr<SandboxProcess>& Shared() {
  static std::unique_ptr<SandboxProcess> shared;
  return shared;
}

}  // namespace

SandboxProcess::SandboxProcess(std::vector<std::string> flags) {
  const std::string bin = SandboxBin();
  // The listen address carries port 0, so the real address is not known here; it is read back from
  // the child's output.
  std::vector<std::string> args{bin, "--listen", "127.0.0.1:0"};
  args.insert(args.end(), flags.begin(), flags.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int out[2];
  // Both ends are close-on-exec. The dup2 action gives the child a copy of the write end as its
  // standard output, and that copy is not close-on-exec.
  if (pipe2(out, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe failed";
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  int rc = posix_spawn(&pid_, bin.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent keeps only the read end, so read returns 0 once the child exits or closes its
  // output, instead of waiting for more.
  close(out[1]);
  if (rc != 0) {
    close(out[0]);
    pid_ = -1;
    ADD_FAILURE() << "cannot start " << bin;
    return;
  }
  // The first line of its output is the base URL.
  std::string line;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (line.find('\n') == std::string::npos) {
    int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                    deadline - std::chrono::steady_clock::now())
                                    .count());
    pollfd p{out[0], POLLIN, 0};
    // The loop has one 20-second budget, and each poll waits only for what is left of it. A spent
    // budget, a poll timeout or a poll error ends the loop, and the check below then reports the
    // missing URL.
    if (left <= 0 || poll(&p, 1, left) <= 0) break;
    char c[256];
    ssize_t r = read(out[0], c, sizeof c);
    if (r <= 0) break;
    line.append(c, static_cast<size_t>(r));
  }
  close(out[0]);
  auto nl = line.find('\n');
  // pid_ stays set here, so Running() is false but the destructor still ends the child.
  if (nl == std::string::npos) {
    ADD_FAILURE() << "sandbox printed no base URL";
    return;
  }
  base_url_ = line.substr(0, nl);
}

// Checks every 5 ms, and the do-while makes at least one check even for a zero or negative ms. A
// reap clears pid_, which leaves the destructor nothing to do. On false, pid_ is kept and the
// destructor escalates.
bool SandboxProcess::StopWithin(int ms) {
  if (pid_ <= 0) return false;
  kill(pid_, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  do {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  } while (std::chrono::steady_clock::now() < deadline);
  return false;
}

// Makes up to 200 checks 25 ms apart, about five seconds, before SIGKILL and a blocking wait.
SandboxProcess::~SandboxProcess() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  for (int i = 0; i < 200; ++i) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
}

HttpResponse SandboxProcess::Call(const std::string& method, const std::string& path,
                                  const std::string& body,
                                  std::map<std::string, std::string> headers) const {
  // headers is a copy, so the default never reaches the caller's map. The check is an exact,
  // case-sensitive key match.
  if (!body.empty() && !headers.count("Content-Type")) headers["Content-Type"] = "application/json";
  return HttpRequest(method, base_url_ + path, body, headers);
}

HttpResponse SandboxProcess::CallAuthorized(const std::string& method, const std::string& path,
                                            const std::string& body) const {
  // Each call makes one extra token request, so every authorized request carries a new token.
  return Call(method, path, body, {{"Authorization", IssueToken().Bearer()}});
}

void SandboxProcess::Reset(const std::string& seed, int topics) const {
  nlohmann::json j = nlohmann::json::object();
  // An empty seed or a negative topics count leaves its key out; with neither set, the body is
  // "{}".
  if (!seed.empty()) j["seed"] = seed;
  if (topics >= 0) j["topics"] = topics;
  auto r = Call("POST", "/_sandbox/reset", j.dump());
  EXPECT_EQ(r.status, 200) << r.error << r.body;
}

nlohmann::json SandboxProcess::Journal() const {
  auto r = Call("GET", "/_sandbox/requests");
  EXPECT_EQ(r.status, 200) << r.error;
  // Parsed without exceptions: a body that is not JSON gives a discarded value instead of a throw.
  return nlohmann::json::parse(r.body, nullptr, false);
}

void SandboxProcess::ClearJournal() const {
  auto r = Call("DELETE", "/_sandbox/requests");
  EXPECT_EQ(r.status, 200) << r.error;
}

void SandboxProcess::Fault(const FaultSpec& f) const {
  nlohmann::json j = {{"path", f.path},       {"method", f.method}, {"status", f.status},
                      {"body", f.body},       {"count", f.count},   {"stall_ms", f.stall_ms},
                      {"content_type", f.content_type}, {"pad_bytes", f.pad_bytes}};
  if (!f.headers.empty()) j["headers"] = f.headers;
  auto r = Call("POST", "/_sandbox/faults", j.dump());
  EXPECT_EQ(r.status, 200) << r.error << r.body;
}

void SandboxProcess::ClearFaults() const {
  auto r = Call("DELETE", "/_sandbox/faults");
  EXPECT_EQ(r.status, 200) << r.error;
}

void SandboxProcess::Settings(const nlohmann::json& settings) const {
  auto r = Call("POST", "/_sandbox/settings", settings.dump());
  EXPECT_EQ(r.status, 200) << r.error << r.body;
}

IssuedToken SandboxProcess::IssueToken(long long lifetime, const std::string& realm,
                                       long long refresh_lifetime) const {
  nlohmann::json j = {{"lifetime", lifetime}, {"realm", realm},
                      {"refresh_lifetime", refresh_lifetime}};
  auto r = Call("POST", "/_sandbox/token", j.dump());
  IssuedToken t;
  auto body = nlohmann::json::parse(r.body, nullptr, false);
  // On failure the token comes back empty, so its Bearer() is just "Bearer ".
  if (r.status != 200 || !body.is_object()) {
    ADD_FAILURE() << "token request failed: " << r.status << " " << r.error << r.body;
    return t;
  }
  t.access_token = body.value("access_token", "");
  t.refresh_token = body.value("refresh_token", "");
  t.expiration = body.value("expiration", 0LL);
  return t;
}

IssuedToken LogInPublic(TempHome& home, const SandboxProcess& sandbox, long long lifetime,
                        const std::string& cloud_name) {
  IssuedToken t = sandbox.IssueToken(lifetime);
  HostConfig c;
  c.cloud_name = cloud_name;
  c.iam_token = t.Bearer();
  c.iam_refresh_token = t.refresh_token;
  c.iam_endpoint = sandbox.BaseUrl();
  c.api_endpoint = sandbox.BaseUrl();
  home.WriteHostConfig(c);
  return t;
}

IssuedToken LogInPrivate(TempHome& home, const SandboxProcess& sandbox) {
  IssuedToken t = sandbox.IssueToken(3600, "private");
  home.WriteOrbctlFiles({{"APIEndpoint", sandbox.BaseUrl()}, {"cluster-name", "sandbox"}},
                        {{"access-token", t.access_token}, {"SSLDisabled", true}});
  HostConfig c;
  // The host configuration has no token fields; the access token is written only to the orbctl
  // config.json.
  c.cloud_name = "orbctl";
  home.WriteHostConfig(c);
  return t;
}

void StoreSandboxEndpoints(TempHome& home, const SandboxProcess& sandbox) {
  home.StoreEndpoints(sandbox.BaseUrl());
}

void SandboxSuite::SetUp() {
  ASSERT_TRUE(Shared() && Shared()->Running()) << "sandbox not running";
  // Resetting before each test keeps one test's faults, journal and data from reaching the next.
  Shared()->Reset();
}

SandboxProcess& SandboxSuite::Sandbox() { return *Shared(); }

void SandboxSuite::StartShared(std::vector<std::string> flags) {
  // make_unique runs first, so any previous process is destroyed only after the new one has
  // started.
  Shared() = std::make_unique<SandboxProcess>(std::move(flags));
}

void SandboxSuite::StopShared() { Shared().reset(); }

}  // namespace lumora::testing
