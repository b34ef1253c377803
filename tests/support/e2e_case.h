// The end-to-end case runner: one command line against the shared sandbox,
// checked for exact standard output, standard error, exit status and the
// requests the services received. Cases read as documentation:
//
//   class GroupsE2E : public CaseSuite {};
//   TEST_F(GroupsE2E, Listing) {
//     const E2ECase cases[] = {
//         {"title", {"groups"}, "", Seeded("demo"), "...stdout...", "", 0,
//          {"GET /admin/consumergroups?page=1"}},
//         {.title = "private", .args = {"groups"}, ..., .cli = kPrivateCLI},
//     };
//     for (const E2ECase& c : cases) Check(c);
//   }
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include "support/process.h"
#include "support/sandbox_process.h"

namespace lumora::testing {

inline const std::string kPublicCLI = "nvcloud";
inline const std::string kPrivateCLI = "orbctl";
inline const std::string kFailed = "FAILED\n";

// The sandbox's state beyond the seed of the suite (Reset("empty") by
// default); its own requests are left out of the journal.
using CaseSetup = std::function<void(const SandboxProcess&)>;

// Every member has an initializer: GCC 12 warns when a designated initializer omits one without.
struct E2ECase {
  std::string title{};
  std::vector<std::string> args{};
  std::string stdin_text{};
  CaseSetup setup{};
  std::string out{};
  std::string err{};
  int status = 0;
  // "METHOD path?query body" per request, in order (see JournalRequests).
  std::vector<std::string> requests{};
  // kPublicCLI logs in to the public cloud; kPrivateCLI to the private
  // platform (orbctl files, no IAM token).
  std::string cli = kPublicCLI;
  // Members merged into the plugin's stored settings after the endpoints
  // ("namespace", "helm-release", "operator-based", ...).
  nlohmann::json store = nullptr;
  // For output that differs per run (a freshly issued key): standard output
  // is checked with this matcher instead of being compared with `out`.
  std::optional<::testing::Matcher<const std::string&>> out_matches{};
};

// The journal as "METHOD path?query body" lines; the query and the body are
// left out when empty.
std::vector<std::string> JournalRequests(const nlohmann::json& journal);

// A setup that resets the sandbox to a seed ("empty", "demo") with an
// optional number of generated topics.
CaseSetup Seeded(const std::string& seed, int topic_count = -1);

// A setup that sends one authorised request to the sandbox first (e.g. to
// create what the case needs).
CaseSetup Called(const std::string& method, const std::string& path, const std::string& body = "");

// Two setups in order.
CaseSetup Both(CaseSetup first, CaseSetup second);

// Runs the case: resets the sandbox to "empty", applies the setup, clears
// the journal, logs in a fresh home for the case's CLI with the sandbox's
// endpoints stored, runs lumora and checks everything the case states.
void CheckCase(SandboxProcess& sandbox, const E2ECase& c);

// Checks a finished run against everything the case states: standard
// output, standard error, exit status and the journal's requests.
void ExpectOutcome(const E2ECase& c, const RunResult& r, const nlohmann::json& journal);

// A suite with one shared sandbox and Check(case).
class CaseSuite : public SandboxSuite {
 protected:
  static void SetUpTestSuite() { StartShared({"--seed", "empty"}); }
  void Check(const E2ECase& c) { CheckCase(Sandbox(), c); }
};

}  // namespace lumora::testing
