// A lumora-sandbox child process for one test suite.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/http.h"
#include "support/temp_home.h"

namespace lumora::testing {

// One injected fault: the next `count` requests whose path matches `path`
// (exact, or a prefix when it ends in "*") and, when set, whose method is
// `method`, wait `stall_ms` and then answer `status` with `body`.
// Every member has an initializer: GCC 12 warns when a designated initializer omits one without.
struct FaultSpec {
  std::string path{};
  std::string method{};  // empty: any
  int status = 500;
  std::string body = R"({"error_code":50000,"message":"Injected failure"})";
  std::string content_type = "application/json";
  int count = 1;
  int stall_ms = 0;
  std::map<std::string, std::string> headers{};  // extra answer headers (Location, ...)
  long long pad_bytes = 0;  // spaces after `body`, for answers of a chosen size
};

// A token answer of the sandbox's IAM service.
struct IssuedToken {
  std::string access_token;   // bare JWT, no type word
  std::string refresh_token;
  long long expiration = 0;   // seconds since the epoch
  std::string Bearer() const { return "Bearer " + access_token; }
};

class SandboxProcess {
 public:
  // Starts LUMORA_SANDBOX_BIN with "--listen 127.0.0.1:0" and `flags`
  // (for example {"--seed", "empty"} or {"--tls"}); fails the test and
  // leaves BaseUrl() empty when it cannot.
  explicit SandboxProcess(std::vector<std::string> flags = {});
  ~SandboxProcess();  // SIGTERM, then waits
  SandboxProcess(const SandboxProcess&) = delete;
  SandboxProcess& operator=(const SandboxProcess&) = delete;

  bool Running() const { return pid_ > 0 && !base_url_.empty(); }
  // SIGTERM, then waits up to `ms` for the process to end by itself; true
  // when it did (the destructor then has nothing left to do).
  bool StopWithin(int ms);
  const std::string& BaseUrl() const { return base_url_; }
  pid_t Pid() const { return pid_; }

  // A request to BaseUrl() + path; no authentication is added.
  HttpResponse Call(const std::string& method, const std::string& path,
                    const std::string& body = "",
                    std::map<std::string, std::string> headers = {}) const;
  // The same with "Authorization: Bearer <fresh token>".
  HttpResponse CallAuthorized(const std::string& method, const std::string& path,
                              const std::string& body = "") const;

  // Restores the seed the process started with, or another one ("demo",
  // "empty"); clears journal, faults and setting changes.
  void Reset(const std::string& seed = "", int topics = -1) const;
  nlohmann::json Journal() const;  // array of {method, path, query, params, headers, body}
  void ClearJournal() const;
  void Fault(const FaultSpec& fault) const;
  void ClearFaults() const;
  // Changes settings at run time: {"auth": "public"|"private"|"none",
  // "token_lifetime": seconds, "refresh_lifetime": seconds}.
  void Settings(const nlohmann::json& settings) const;
  // A token pair from the sandbox's IAM service, valid for `lifetime`
  // seconds (negative: already expired). realm "private" gives the
  // private platform's access token.
  IssuedToken IssueToken(long long lifetime = 3600, const std::string& realm = "public",
                         long long refresh_lifetime = 86400) const;

 private:
  pid_t pid_ = -1;
  std::string base_url_;
};

// Writes the host configuration of a public login against `sandbox`: a
// fresh token pair from its IAM service (valid `lifetime` seconds) and the
// sandbox as IAM endpoint.
IssuedToken LogInPublic(TempHome& home, const SandboxProcess& sandbox, long long lifetime = 3600,
                        const std::string& cloud_name = "nvcloud");
// Writes the private platform CLI's files (APIEndpoint, cluster-name,
// access-token) and a host configuration whose cloud name is private.
IssuedToken LogInPrivate(TempHome& home, const SandboxProcess& sandbox);
// Stores the sandbox as the admin endpoint, as a successful init would.
void StoreSandboxEndpoints(TempHome& home, const SandboxProcess& sandbox);

// Fixture base: one sandbox per test suite, reset before every test.
//   class TopicsE2E : public SandboxSuite {};
//   TEST_F(TopicsE2E, Lists) { auto& sb = Sandbox(); ... }
// Other flags: hide SetUpTestSuite in the derived class,
//   static void SetUpTestSuite() { StartShared({"--tls"}); }
class SandboxSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { StartShared({}); }
  static void TearDownTestSuite() { StopShared(); }
  void SetUp() override;
  static SandboxProcess& Sandbox();
  static void StartShared(std::vector<std::string> flags);
  static void StopShared();
};

}  // namespace lumora::testing
