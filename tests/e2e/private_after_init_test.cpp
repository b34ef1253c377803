// Every command of the private CLI after a real `init` against the sandbox's
// demo cluster, with certificate checks on: the admin, schema registry and
// client-authentication endpoints, the namespace, the release and the
// installation's kind are what init discovered and stored, never set by a
// test. One run per command, in an order that lets later ones use what
// earlier ones made, on both demo installations: "dev" (Helm-based, node
// ports) and "prod" (operator-based, routes).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "support/lm_support.h"
#include "util/base64.h"
#include "util/files.h"

namespace lumora::testing {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Matcher;

// Runs the private CLI end to end after a real init. The suite starts one shared sandbox with TLS
// and private authentication, and its CA certificate is written to kCa; the process id in the name
// keeps parallel runs from sharing that file. Each test writes login files and a kubeconfig that
// trust the CA, runs init so the CLI discovers and stores its endpoints, then hands a list of
// Steps to RunSteps. The steps run in the listed order and share the sandbox and the work folder.
// So kafka-user-delete needs the earlier create, and schemas-import reads the schemas.zip that
// schemas-export wrote.
const std::string kCa = "/tmp/lumora-private-after-init-ca-" + std::to_string(getpid()) + ".pem";

// One command: its arguments, the requests it made ("METHOD path"; with
// `first_requests`, only the first of them), what its output ends with and
// what it writes on standard error.
struct Step {
  // Arguments after the program name; the command runs from the work folder.
  std::vector<std::string> args;
  // Journal lines as "METHOD path", without bodies, compared in order unless a flag below loosens
  // the match.
  std::vector<std::string> requests;
  // Used when a step's braces stop before this field, which is why most steps list only arguments
  // and requests.
  Matcher<const std::string&> out = EndsWith("OK\n");
  // Standard error must equal this exactly; it is empty by default, so any warning fails the step.
  std::string err{};
  // Journal lines beyond the expected count are dropped before comparing, so later requests are
  // not pinned. The zones step, for example, pins only its first three.
  bool first_requests = false;
  // The first request (a listing) comes first; the reads it leads to are in
  // flight together, so they arrive in any order.
  bool listing_then_any_order = false;
};

// Takes only method and path from each journal entry, with an empty string for a missing key, so
// request bodies play no part in the steps.
std::vector<std::string> Requests(const nlohmann::json& journal) {
  std::vector<std::string> lines;
  for (const auto& e : journal) lines.push_back(e.value("method", "") + " " + e.value("path", ""));
  return lines;
}

// gtest builds a new fixture for every test, so home_ and work_ are fresh each time, while the
// sandbox is shared by the suite.
class PrivateAfterInitE2E : public SandboxSuite {
 protected:
  // Runs once for the suite. kCa must exist before any LogIn or Run reads it.
  static void SetUpTestSuite() { StartShared({"--tls", "--auth", "private", "--cert-out", kCa}); }
  static void TearDownTestSuite() {
    SandboxSuite::TearDownTestSuite();
    // Removed only after the shared sandbox has been stopped.
    std::remove(kCa.c_str());
  }

  void SetUp() override {
    SandboxSuite::SetUp();
    // Back to the demo seed, so each test starts the same whatever the previous test created or
    // deleted.
    Sandbox().Reset("demo");
    work_ = home_.Dir() + "/work";
    // MakeDirs reports failure with a true value, so ASSERT_FALSE stops SetUp before login if the
    // folder cannot be made. Mode 0700 limits it to the owner.
    ASSERT_FALSE(MakeDirs(work_, 0700));
    LogIn();
  }

  // What `orbctl login --ca-file` leaves: the platform's files with checks
  // on, a Kubernetes configuration naming the sandbox's CA, a private host.
  void LogIn() {
    // One token serves both the platform files and the kubeconfig user.
    const std::string token = Sandbox().IssueToken(3600, "private").access_token;
    // SSLDisabled false keeps certificate checks on, so every call must trust the sandbox's CA.
    home_.WriteOrbctlFiles({{"APIEndpoint", Sandbox().BaseUrl()}, {"cluster-name", "sandbox"}},
                           {{"access-token", token}, {"SSLDisabled", false}});
    home_.WriteHostConfig({.cloud_name = "orbctl"});
    // The CA is embedded as base64 certificate-authority-data, and the cluster server is the same
    // sandbox URL the platform files name.
    const nlohmann::json kube = {
        {"apiVersion", "v1"}, {"kind", "Config"}, {"current-context", "sandbox"},
        {"clusters", {{{"name", "sandbox"},
                       {"cluster", {{"server", Sandbox().BaseUrl()},
                                    {"certificate-authority-data", EncodeBase64Std(*ReadFile(kCa))}}}}}},
        {"users", {{{"name", "me"}, {"user", {{"token", token}}}}}},
        {"contexts", {{{"name", "sandbox"}, {"context", {{"cluster", "sandbox"}, {"user", "me"}}}}}}};
    WriteJsonFile(home_.Dir() + "/kubeconfig", kube);
  }

  RunResult Run(const std::vector<std::string>& args) {
    EnvVars env = home_.Env();
    // The kubeconfig is found through this variable, not a default location.
    env["KUBECONFIG"] = home_.Dir() + "/kubeconfig";
    // The CLI's TLS checks trust the sandbox's CA through this file. Starting in work_ makes
    // relative names such as payment.avsc and schemas.zip resolve there.
    env["SSL_CERT_FILE"] = kCa;
    return RunLumora(args, env, "", work_);
  }

  // init for `release`; what it stored is returned.
  nlohmann::json Init(const std::string& release) {
    RunResult r = Run({"init", "--helm-release", release});
    // EXPECT rather than ASSERT: the test goes on and compares the returned store, which then
    // shows what init did or did not write.
    EXPECT_EQ(r.exit_status, 0) << r.stdout_text << r.stderr_text;
    EXPECT_EQ(r.stderr_text, "");
    return home_.ReadPluginStore();
  }

  void RunSteps(const std::vector<Step>& steps) {
    for (const Step& s : steps) {
      // Puts the command's name on any failure reported inside this iteration.
      SCOPED_TRACE(s.args.front());
      // Cleared before every step, so each step is judged only on its own requests.
      Sandbox().ClearJournal();
      RunResult r = Run(s.args);
      EXPECT_EQ(r.exit_status, 0) << r.stdout_text << r.stderr_text;
      EXPECT_EQ(r.stderr_text, s.err);
      EXPECT_THAT(r.stdout_text, s.out);
      std::vector<std::string> seen = Requests(Sandbox().Journal());
      // Only a longer journal is cut. A shorter one stays as it is and fails the comparison below.
      if (s.first_requests && seen.size() > s.requests.size()) seen.resize(s.requests.size());
      // The first line must match exactly and the rest match as a multiset. schemas-export, for
      // example, lists with GET /schemas, then its seven reads may arrive in any order. An empty
      // journal falls through to the exact comparison.
      if (s.listing_then_any_order && !seen.empty() && !s.requests.empty()) {
        EXPECT_EQ(seen.front(), s.requests.front());
        EXPECT_THAT(std::vector<std::string>(seen.begin() + 1, seen.end()),
                    ::testing::UnorderedElementsAreArray(s.requests.begin() + 1, s.requests.end()));
      } else {
        EXPECT_THAT(seen, ::testing::ElementsAreArray(s.requests));
      }
    }
  }

  // A key and a certificate request made by openssl, in the work folder.
  void MakeRequest(const std::string& name) {
    // Makes an unencrypted P-256 key (-nodes) and a CSR whose subject CN is `name`, as
    // work/<name>.key and work/<name>.csr.
    RunResult r = RunProcess("/usr/bin/openssl", {"req", "-new", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256",
                                                  "-nodes", "-keyout", work_ + "/" + name + ".key", "-subj",
                                                  "/CN=" + name, "-out", work_ + "/" + name + ".csr"},
                             {});
    ASSERT_EQ(r.exit_status, 0) << r.stderr_text;
  }

  // WriteFileAtomic, like MakeDirs, reports failure with a true value; the file lands in work_,
  // where the commands read it.
  void Write(const std::string& name, const std::string& text) { ASSERT_FALSE(WriteFileAtomic(work_ + "/" + name, text)); }

  TempHome home_;
  std::string work_;
};

// The schema that schema-verify and schema-add read from payment.avsc; the registry paths in the
// steps use its name, Payment.
const std::string kPayment =
    R"({"type":"record","name":"Payment","namespace":"com.example","fields":[{"name":"id","type":"string"}]})";

// The commands both kinds of installation take, run the same way on both.
std::vector<Step> CommonSteps(const std::string& certificates) {
  // The order builds on itself. try-app is created, given and stripped of an ACL (each a GET then
  // a PATCH), then deleted. The schema is verified, added, read, deprecated, exported, removed,
  // and then restored by the import. The import lists and reads customer and order, which exist,
  // but payment has just been removed, so it is POSTed new and then PATCHed.
  return {
      {{"cluster-config"}, {"GET /admin/cluster"}},
      {{"geo-clusters"}, {"GET /georeplication/destinationclusters"}},
      {{"kafka-users"}, {"GET /strimzi/kafkauser"}},
      {{"kafka-user", "order-writer"}, {"GET /strimzi/kafkauser/order-writer"}},
      {{"kafka-user-create", "--name", "try-app", "--auth-type", "scram-sha-512", "--producer", "--all-topics"},
       {"POST /strimzi/ui/kafkauser"}},
      {{"kafka-user-acl-add", "-n", "try-app", "-t", "orders", "-o", "read"},
       {"GET /strimzi/kafkauser/try-app", "PATCH /strimzi/kafkauser/try-app"}},
      {{"kafka-user-acl-remove", "-n", "try-app", "-t", "orders", "-o", "read"},
       {"GET /strimzi/kafkauser/try-app", "PATCH /strimzi/kafkauser/try-app"}},
      {{"kafka-user-delete", "--name", "try-app", "--force"}, {"DELETE /strimzi/kafkauser/try-app"}},
      {{"schemas"}, {"GET /schemas"}},
      {{"schema-verify", "payment.avsc"}, {"GET /schemas/Payment", "POST /schemas"}},
      {{"schema-add", "payment.avsc"}, {"GET /schemas/Payment", "POST /schemas"}},
      {{"schema", "Payment"}, {"GET /schemas/Payment"}},
      {{"schema-modify", "Payment", "--deprecate", "--force"}, {"PATCH /schemas/Payment"}},
      {.args = {"schemas-export", "--file", "schemas.zip"},
       .requests = {"GET /schemas", "GET /schemas/customer", "GET /schemas/customer/versions/1", "GET /schemas/order",
        "GET /schemas/order/versions/1", "GET /schemas/order/versions/2", "GET /schemas/payment",
        "GET /schemas/payment/versions/1"},
       .listing_then_any_order = true},
      {{"schema-remove", "Payment", "--force"}, {"DELETE /schemas/Payment"}},
      {{"schemas-import", "schemas.zip", "--force"},
       {"GET /schemas", "GET /schemas/customer", "GET /schemas/order", "POST /schemas", "PATCH /schemas/payment"}},
      {{"connector-config-korm-sink", "--topics", "orders", "--korm-queue-manager", "QMA", "--korm-queue", "Q.IN",
        "--korm-connection-name-list", "qmhost1(4701)", "--korm-channel", "ORDERS.CHANNEL", "--file", "sink"},
       {"POST /admin/connectors/kormsink"}},
      {{"connector-config-korm-source", "--topic", "orders", "--korm-queue-manager", "QMA", "--korm-queue", "Q.OUT",
        "--korm-connection-name-list", "qmhost1(4701)", "--korm-channel", "ORDERS.CHANNEL", "--file", "source"},
       {"POST /admin/connectors/kormsource"}},
      {{"certificates"}, {"GET " + certificates}, EndsWith("OK\n")},
  };
}

// A destination cluster present in the demo seed; the steps read it without adding it.
const std::string kFrankfurt = "/georeplication/destinationclusters/frankfurt";

TEST_F(PrivateAfterInitE2E, HelmBasedInstallation) {
  // For dev, init stores the sandbox's own URL for all three endpoints and operator-based false.
  const nlohmann::json stored = Init("dev");
  const std::string base = Sandbox().BaseUrl();
  EXPECT_EQ(stored, nlohmann::json({{"endpoints", {{"api-url", base}, {"clientauth-url", base}, {"schema-reg-url", base}}},
                                    {"helm-release", "dev"}, {"namespace", "lumora"}, {"operator-based", false}}));
  Write("payment.avsc", kPayment);
  // client.csr is for the sign-clientauth-csr step at the end; its signed client.crt is checked
  // against kCa after the steps.
  MakeRequest("client");
  std::vector<Step> steps = CommonSteps("/files/ca-certificates");
  // The scope's slash is percent-encoded (n%2flumora), and the service id is the one the sandbox
  // gives try-app when it is created.
  const std::string policies = "/iam-pap/acms/v1/scopes/n%2flumora/service_ids/iam-5a1d0000000000000000000000000001/policies";
  const std::string id = "5a1d0000000000000000000000000001";
  const std::string paris = "/georeplication/destinationclusters/paris";
  const std::string replicator = paris + "/georeplicators/sandbox-to-paris";
  // Steps only the Helm-based installation takes. The entity-config step with an empty user name
  // leaves an empty path segment. The iam steps read try-app after creating it. The paris cluster
  // is added, its replicator created, changed, paused, resumed, restarted and deleted, and paris
  // is removed, so the sandbox's clusters end as they began.
  const std::vector<Step> older = {
      {{"entity-config", "--user-default"}, {"GET /admin/entities/users//configs"}},
      {{"zones"}, {"GET /api/v1/nodes", "GET /api/v1/namespaces/lumora/pods", "GET /admin/topics"}, EndsWith("OK\n"), "", true},
      {{"iam-service-id-create", "try-app", "-d", "an app", "-r", "viewer", "--all-topics"},
       {"POST /iam-token/serviceids", "POST " + policies, "POST " + policies, "POST /iam-token/apikeys"},
       EndsWith("OK\n"),
       "\nPlease preserve the API key! It cannot be retrieved after it's created.\n"},
      {{"iam-service-ids"}, {"GET /iam-token/serviceids"}},
      {{"iam-service-id", "try-app"},
       {"GET /iam-token/serviceids", "GET /iam-token/serviceids/" + id, "GET " + policies, "GET /iam-token/apikeys"}},
      {{"iam-add-release-to-team", "--team", "developers"},
       {"GET /idmgmt/identity/api/v1/teams", "POST /idmgmt/identity/api/v1/teams/t-100/resources",
        "POST /idmgmt/identity/api/v1/teams/t-100/resources"}},
      {{"geo-cluster", "-d", "frankfurt"}, {"GET " + kFrankfurt}, HasSubstr("\nsandbox-to-frankfurt   RUNNING")},
      {{"geo-cluster-apikey", "-n", "to-paris"}, {"POST /georeplication/apikey"}},
      {{"geo-cluster-add", "-r", "https://lm-paris.example.net:9443", "-k", "Paris-Api-Key", "-n", "paris"},
       {"POST /georeplication/destinationclusters"}},
      {{"geo-replicator-create", "-d", "paris", "-t", "orders"}, {"POST " + paris + "/georeplicators"}},
      {{"geo-replicator-topics-add", "-d", "paris", "-n", "sandbox-to-paris", "-t", "payments"},
       {"PATCH " + replicator + "/topics"}},
      {{"geo-replicator-topics-remove", "-d", "paris", "-n", "sandbox-to-paris", "-t", "payments"},
       {"PATCH " + replicator + "/topics"}},
      {{"geo-replicator-pause", "-d", "paris", "-n", "sandbox-to-paris"}, {"PUT " + replicator + "/status"}},
      {{"geo-replicator-resume", "-d", "paris", "-n", "sandbox-to-paris"}, {"PUT " + replicator + "/status"}},
      {{"geo-replicator-restart", "-d", "paris", "-n", "sandbox-to-paris"}, {"PUT " + replicator + "/status"}},
      {{"geo-replicator-delete", "-d", "paris", "-n", "sandbox-to-paris"}, {"DELETE " + replicator}},
      {{"geo-cluster-remove", "-d", "paris"}, {"DELETE " + paris}},
      {{"sign-clientauth-csr", "--api-key", "k-123", "--in", "client.csr"}, {"POST /sign-csr"}},
  };
  // Appended after the common steps, so everything runs in one journal-checked pass.
  steps.insert(steps.end(), older.begin(), older.end());
  RunSteps(steps);
  // openssl verify against kCa shows that the certificate written by sign-clientauth-csr chains to
  // the sandbox's CA.
  RunResult verify = RunProcess("/usr/bin/openssl", {"verify", "-CAfile", kCa, work_ + "/client.crt"}, {});
  EXPECT_EQ(verify.stdout_text, work_ + "/client.crt: OK\n") << verify.stderr_text;
}

// Reached as localhost, where the demo cluster announces it: the sandbox
// answers as an operator-based installation, whose replicators show under
// the origin alias.
TEST_F(PrivateAfterInitE2E, OperatorBasedInstallation) {
  const nlohmann::json stored = Init("prod");
  // Everything after the last ':' of the base URL, so a URL ending in :8443 gives "8443".
  const std::string port = Sandbox().BaseUrl().substr(Sandbox().BaseUrl().rfind(':') + 1);
  const std::string admin = "https://localhost:" + port;
  EXPECT_EQ(stored, nlohmann::json({{"endpoints", {{"api-url", admin}, {"clientauth-url", ""}, {"schema-reg-url", admin}}},
                                    {"helm-release", "prod"}, {"namespace", "lumora-prod"}, {"operator-based", true}}));
  Write("payment.avsc", kPayment);
  // Certificates here come from /admin/certificates instead of /files/ca-certificates.
  std::vector<Step> steps = CommonSteps("/admin/certificates");
  // Replicators here are named after the origin alias sandbox, so pause and topics-add address
  // georeplicators/sandbox under frankfurt, and the geo-cluster listing shows a "sandbox" row.
  const std::vector<Step> operator_based = {
      {{"acls"}, {"GET /admin/acls"}},
      {{"geo-cluster", "-d", "frankfurt"}, {"GET " + kFrankfurt}, HasSubstr("\nsandbox               RUNNING")},
      {{"geo-replicator-pause", "-d", "frankfurt", "-n", "sandbox"}, {"PUT " + kFrankfurt + "/georeplicators/sandbox/status"}},
      {{"geo-replicator-topics-add", "-d", "frankfurt", "-n", "sandbox", "-t", "sms"},
       {"PATCH " + kFrankfurt + "/georeplicators/sandbox/topics"}},
      {{"geo-cluster-connect"}, {"GET /georeplication/cluster"}},
  };
  steps.insert(steps.end(), operator_based.begin(), operator_based.end());
  RunSteps(steps);
}

}  // namespace
}  // namespace lumora::testing
