// The mirroring commands of the public cloud against the sandbox. The demo
// seed selects "orders.*" and "payments"; the empty seed has never had a
// selection, so the service sends null.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/lm_support.h"

namespace lumora::testing {
namespace {

// Runs the mirroring commands of the CLI as table-driven cases. Each case gives a title,
// arguments, standard input, a sandbox setup, the expected standard output and error, the exit
// status and the journal lines; Check runs each one. A setup can be a seed (kDemo), a POST of a
// topic selection (Selected), or Both of them, so a case can start from the demo selection and
// then replace it. Tests that match only part of the error text, or that run against a private
// installation, log in and call RunLumora themselves, clearing the journal first so only the
// command's own requests are counted.
const CaseSetup kDemo = Seeded("demo");
const std::string kSelection = "/admin/mirroring/topic-selection";
const std::string kReplace = "Are you sure you want to replace the current mirroring topic selection with ";

// Builds a setup that posts a new selection before the case runs. includes_json is spliced in
// unquoted, so it must already be JSON: Selected("[]") posts {"includes":[]}, which later reads
// back as an empty list, not as null.
CaseSetup Selected(const std::string& includes_json) {
  return Called("POST", kSelection, R"({"includes":)" + includes_json + "}");
}

// The sandbox and Check come from CaseSuite; this subclass only gives these tests their own suite
// name.
class MirroringE2E : public CaseSuite {};

TEST_F(MirroringE2E, ShowingTheSelectionAndActiveTopics) {
  const E2ECase cases[] = {
      {"selection", {"mirroring-topic-selection"}, "", kDemo, "Included topic patterns   \norders.*   \npayments   \nOK\n",
       "", 0, {"GET " + kSelection}},
      {"never selected", {"mirroring-topic-selection"}, "", nullptr, "No topics selected for mirroring.\nOK\n", "", 0,
       {"GET " + kSelection}},
      {"JSON built by the command", {"mirroring-topic-selection", "--json"}, "", kDemo,
       R"({"includes":["orders.*","payments"]})" "\n", "", 0, {"GET " + kSelection}},
      {"JSON, never selected", {"mirroring-topic-selection", "--json"}, "", nullptr, R"({"includes":null})" "\n", "",
       0, {"GET " + kSelection}},
      {"JSON, cleared", {"mirroring-topic-selection", "--json"}, "", Selected("[]"), R"({"includes":[]})" "\n", "", 0,
       {"GET " + kSelection}},
      {"JSON escapes markup characters", {"mirroring-topic-selection", "--json"}, "", Selected(R"(["a<b>&c"])"),
       R"({"includes":["a\u003cb\u003e\u0026c"]})" "\n", "", 0, {"GET " + kSelection}},
      {"active topics, in name order", {"mirroring-active-topics"}, "", kDemo,
       "Active Topics   \norders   \norders-apac   \norders-eu   \norders-us   \norders.dlq   \npayments   \nOK\n", "", 0,
       {"GET /admin/mirroring/active-topics"}},
      {"nothing mirrored", {"mirroring-active-topics"}, "", Both(kDemo, Selected("[]")),
       "No topics currently mirrored.\nOK\n", "", 0, {"GET /admin/mirroring/active-topics"}},
      {"active topics as JSON", {"mirroring-active-topics", "--json"}, "", Both(kDemo, Selected(R"(["pay.*"])")),
       R"({"active_topics":["payments","payments-retry"]})" "\n", "", 0, {"GET /admin/mirroring/active-topics"}},
      {"active topics as JSON, never selected", {"mirroring-active-topics", "--json"}, "", nullptr,
       R"({"active_topics":null})" "\n", "", 0, {"GET /admin/mirroring/active-topics"}},
      {"server failure", {"mirroring-active-topics"}, "",
       [](const SandboxProcess& sb) {
         // The sandbox answers this path with HTTP 503 and this body. The expected error shows the
         // body's error_code (50300) and message, not the HTTP status, and nothing reaches
         // standard output.
         sb.Fault({.path = "/admin/mirroring/active-topics", .status = 503,
                   .body = R"({"error_code":50300,"message":"Mirroring is not enabled"})"});
       },
       "",
       kFailed + "Lumora API request failed:\nError response from server. Status code: 50300. Mirroring is not "
                 "enabled\n\n",
       1, {"GET /admin/mirroring/active-topics"}},
  };
  for (const E2ECase& c : cases) Check(c);
}

TEST_F(MirroringE2E, ReplacingTheSelection) {
  // Printed after any answer other than y or n, before the same prompt is shown again.
  const std::string invalid = "Invalid response. Response may only be 'y' or 'n'\n";
  // The --none prompt; unlike the --select prompt it names no patterns.
  const std::string clear =
      "Are you sure you want to clear the topic selection? This will disable mirroring of topics. [y/n]> ";
  // --force skips the prompt. "yes" is rejected and the prompt is repeated, while Y is accepted.
  // n, or closed standard input, cancels with exit 0 and sends nothing. --none posts an empty
  // includes list. A trailing comma is refused before any request, with exit 1.
  const E2ECase cases[] = {
      {"forced", {"mirroring-topic-selection-set", "--select", "orders.*,sms", "--force"}, "", kDemo,
       "Mirroring topic selection successfully replaced with 'orders.*,sms'.\nOK\n", "", 0,
       {"POST " + kSelection + R"( {"includes":["orders.*","sms"]})"}},
      {"confirmed after an invalid answer", {"mirroring-topic-selection-set", "--select", "sms"}, "yes\nY\n", kDemo,
       kReplace + "'sms'? [y/n]> yes\n" + invalid + kReplace + "'sms'? [y/n]> Y\n" +
           "Mirroring topic selection successfully replaced with 'sms'.\nOK\n",
       "", 0, {"POST " + kSelection + R"( {"includes":["sms"]})"}},
      {"declined", {"mirroring-topic-selection-set", "--select", "sms"}, "n\n", kDemo,
       kReplace + "'sms'? [y/n]> n\nMirroring topic selection replacement canceled.\nOK\n", "", 0, {}},
      {"closed input counts as no", {"mirroring-topic-selection-set", "--none"}, "", kDemo,
       clear + "Mirroring topic selection replacement canceled.\nOK\n", "", 0, {}},
      {"cleared with an empty list", {"mirroring-topic-selection-set", "--none"}, "y\n", kDemo,
       clear + "y\nMirroring topic selection successfully cleared.\nOK\n", "", 0,
       {"POST " + kSelection + R"( {"includes":[]})"}},
      {"an empty pattern would select everything", {"mirroring-topic-selection-set", "--select", "orders.*,", "--force"},
       "", kDemo, "",
       kFailed + "--select contains an empty pattern: 'orders.*,'. An empty pattern would select every topic; "
                 "separate patterns with single commas.\n\n",
       1, {}},
  };
  for (const E2ECase& c : cases) Check(c);
}

// The client passes patterns on as typed; the service judges them (its
// public-cloud errors carry a fresh incident id).
TEST_F(MirroringE2E, TheServiceJudgesPatterns) {
  // Kept outside the case table because the service adds a fresh incident id to each error, so
  // only the start and end of the text can be pinned.
  auto& sb = Sandbox();
  TempHome home;
  LogInPublic(home, sb);
  StoreSandboxEndpoints(home, sb);
  // Cleared after logging in, so the journal then holds only what the command sent.
  sb.ClearJournal();
  RunResult r = RunLumora({"mirroring-topic-selection-set", "--select", "orders(", "--force"}, home.Env(), "");
  EXPECT_THAT(r.stderr_text, ::testing::StartsWith(kFailed + "Lumora API request failed:\nError response from "
                                                             "server. Error code: 40001. Incident ID: "));
  // The pattern and the service's reason follow the incident id, which the two partial matchers
  // step over.
  EXPECT_THAT(r.stderr_text, ::testing::EndsWith(". Topic pattern 'orders(' is not valid: missing ): orders(\n\n"));
  EXPECT_EQ(r.stdout_text, "");
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_THAT(JournalRequests(sb.Journal()),
              ::testing::ElementsAre("POST " + kSelection + R"( {"includes":["orders("]})"));
}

// Exactly one of --select and --none; the failure is followed by the
// command's help, whose layout the help tests pin.
TEST_F(MirroringE2E, MisuseShowsHelp) {
  auto& sb = Sandbox();
  // Three misuses: no flag, both flags, and --select with an empty value. The empty value counts
  // as not supplying --select, so it gets this usage error, not the empty-pattern error that
  // 'orders.*,' produces.
  const std::vector<std::vector<std::string>> lines = {
      {"mirroring-topic-selection-set"},
      {"mirroring-topic-selection-set", "--select", "a", "--none"},
      {"mirroring-topic-selection-set", "--select", "", "--force"},
  };
  for (const auto& line : lines) {
    // A fresh home for each line, so no stored state carries over between runs.
    TempHome home;
    LogInPublic(home, sb);
    StoreSandboxEndpoints(home, sb);
    sb.ClearJournal();
    RunResult r = RunLumora(line, home.Env(), "");
    EXPECT_THAT(r.stderr_text,
                ::testing::StartsWith(kFailed + "Incorrect usage. Must supply one of --select or --none.\n\n"));
    EXPECT_EQ(r.stdout_text, "");
    EXPECT_THAT(r.stderr_text, ::testing::HasSubstr("mirroring-topic-selection-set (--select pattern1,pattern2"));
    EXPECT_EQ(r.exit_status, 1);
    // Usage errors are found before any request is made.
    EXPECT_TRUE(sb.Journal().empty());
  }
  TempHome home;
  LogInPublic(home, sb);
  StoreSandboxEndpoints(home, sb);
  // mirroring-active-topics takes no positional argument; the extra word gives the bare usage
  // error, without the --select/--none sentence.
  RunResult r = RunLumora({"mirroring-active-topics", "extra"}, home.Env(), "");
  EXPECT_THAT(r.stderr_text, ::testing::StartsWith(kFailed + "Incorrect usage.\n\n"));
  EXPECT_EQ(r.exit_status, 1);
}

// Private installations have no mirroring: the commands are not there.
TEST_F(MirroringE2E, NotRegisteredOnPrivateInstallations) {
  auto& sb = Sandbox();
  // Switched to private authentication before logging in, so the CLI sees a private installation.
  sb.Settings({{"auth", "private"}});
  TempHome home;
  LogInPrivate(home, sb);
  StoreSandboxEndpoints(home, sb);
  // SendMetadata prints the registered commands as JSON; no command name may begin with
  // "mirroring".
  const auto metadata = nlohmann::json::parse(RunLumora({"SendMetadata"}, home.Env()).stdout_text);
  for (const auto& command : metadata.at("Commands")) {
    EXPECT_THAT(command.at("Name").get<std::string>(), ::testing::Not(::testing::StartsWith("mirroring")));
  }
  sb.ClearJournal();
  // The unregistered name falls through to help lookup, which exits with 3 and sends nothing.
  RunResult r = RunLumora({"mirroring-topic-selection"}, home.Env());
  EXPECT_EQ(r.stdout_text, "");
  EXPECT_EQ(r.stderr_text, "No help topic for 'mirroring-topic-selection'\n");
  EXPECT_EQ(r.exit_status, 3);
  EXPECT_TRUE(sb.Journal().empty());
}

TEST_F(MirroringE2E, CompletionOffersNothing) {
  // Asking to complete the --select value prints nothing and sends no request.
  Check({"completion run", {"mirroring-topic-selection-set", "--select", "--autocomplete"}, "", kDemo, "", "", 0, {}});
}

}  // namespace
}  // namespace lumora::testing
