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
//
// A case can run from a folder of its home, lay files down first, add
// environment variables and check the plugin's store and files afterwards.
// Texts of a case may name "{home}" (the case's home directory), "{base}"
// (the sandbox's URL), "{host}" (its host and port), "{token}" (the access
// token the case logged in with) and "{refresh}" (its refresh token); the
// runner fills them in. Texts checked by a matcher (out_matches, err_matches,
// files_after) show the home and the two tokens the other way round, as
// "{home}", "{token}" and "{refresh}", so a matcher can name them.
#pragma once

#include <functional>
#include <map>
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
// An environment variable of a case that the run does not get at all.
inline const std::string kUnset = "\x01unset";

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
  // The same for standard error instead of `err` (a trace, whose times and
  // ids differ per run).
  std::optional<::testing::Matcher<const std::string&>> err_matches{};
  // The folder lumora is started in, relative to the home (created first);
  // empty: the test's own working directory.
  std::string cwd{};
  // Files laid down before the run, in path order: path relative to the
  // home, then text; a file given as kUnset is removed (the plugin store of
  // a home never initialised).
  std::map<std::string, std::string> files{};
  // Keys merged into the host configuration after the login ("Locale",
  // "HTTPTimeout", "APIEndpoint", "IAMToken", ...).
  nlohmann::json host = nullptr;
  // Seconds the public login's access token stays valid; negative: it has
  // expired, so the run refreshes it first.
  long long token_lifetime = 3600;
  // Variables over the home's environment; one given as kUnset is left out.
  EnvVars env{};
  // The whole plugin store after the run; null: not checked.
  nlohmann::json stored = nullptr;
  // Files checked after the run, by path relative to the home (see Written,
  // Holding, Absent).
  std::map<std::string, ::testing::Matcher<const std::optional<std::string>&>> files_after{};
  // Files, relative to the home, that must hold after the run what they held
  // just before it (a login a failed refresh must not touch).
  std::vector<std::string> files_kept{};
  // How the journal is read into `requests`; empty: JournalRequests.
  std::function<std::vector<std::string>(const nlohmann::json& journal)> journal_lines{};
  // Standard input and output on a pseudo-terminal (standard error stays a
  // pipe): `stdin_text` is typed there and `out` is what the terminal shows.
  bool terminal = false;
  // When set, the run is killed once its resident set passes this many kB,
  // and the case fails: for answers that once took endless memory.
  long max_rss_kb = 0;
};

// What a file left after the run holds: anything, exactly `text`, or the
// file is not there.
::testing::Matcher<const std::optional<std::string>&> Written();
::testing::Matcher<const std::optional<std::string>&> Holding(const std::string& text);
::testing::Matcher<const std::optional<std::string>&> Absent();

// The journal as "METHOD path?query body" lines; the query and the body are
// left out when empty.
std::vector<std::string> JournalRequests(const nlohmann::json& journal);

// A setup that resets the sandbox to a seed ("empty", "demo") with an
// optional number of generated topics.
CaseSetup Seeded(const std::string& seed, int topic_count = -1);

// A setup that sends one authorised request to the sandbox first (e.g. to
// create what the case needs).
CaseSetup Called(const std::string& method, const std::string& path, const std::string& body = "");

// A setup that makes the sandbox answer as `fault` says.
CaseSetup Faulted(const FaultSpec& fault);

// Two setups in order.
CaseSetup Both(CaseSetup first, CaseSetup second);

// Runs the case: resets the sandbox to "empty", applies the setup, clears
// the journal, logs in a fresh home for the case's CLI with the sandbox's
// endpoints stored, merges the case's host keys and store, lays the case's
// files down, runs lumora and checks everything the case states.
void CheckCase(SandboxProcess& sandbox, const E2ECase& c);

// Checks a finished run against what the case states about its output:
// standard output, standard error, exit status and the journal's requests.
void ExpectOutcome(const E2ECase& c, const RunResult& r, const nlohmann::json& journal);

// A suite with one shared sandbox and Check(case).
class CaseSuite : public SandboxSuite {
 protected:
  static void SetUpTestSuite() { StartShared({"--seed", "empty"}); }
  void Check(const E2ECase& c) { CheckCase(Sandbox(), c); }
};

}  // namespace lumora::testing
