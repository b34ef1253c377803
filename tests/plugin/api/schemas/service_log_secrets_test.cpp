// The service clients write equivalent command lines and answers to the
// diagnostic log; a user may paste that log into a support ticket, so no
// token, API key or password may reach it in clear.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "plugin/api/certificates/certificates.h"
#include "plugin/api/iam/iam.h"
#include "plugin/api/kafkausers/kafkausers.h"
#include "plugin/api/schemas/schemas.h"
#include "plugin/lmlog/lmlog.h"
#include "support/recording_transport.h"

namespace lumora::api {
namespace {

using testing::Failure;
using testing::RecordingClient;

// Each secret is a distinctive string that appears nowhere else. A plain find() on the captured
// log therefore detects any leak.
const char* kToken = "tok3nSECRETvalue";
const char* kAccessToken = "accessSECRETvalue";
const char* kAPIKey = "apikeySECRETvalue";
const char* kPassword = "passwordSECRETvalue";

// Collects all trace output into one string, whichever print form the logger uses. Println adds
// the newline that the line-by-line scan below depends on.
class CapturingPrinter final : public hostsdk::trace::Printer {
 public:
  std::string text;
  void Print(std::string_view t) override { text += t; }
  void Printf(std::string_view t) override { text += t; }
  void Println(std::string_view t) override {
    text += t;
    text += "\n";
  }
};

struct Case {
  std::string name;
  std::function<Status(const APIClient&)> call;
  std::string answer;  // what the service sends back
};

// SetUp raises the log level to TRACE and routes output to the printer. TearDown undoes both
// steps, so neither outlasts one test case.
class ServiceLogSecrets : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    lmlog::SetSeverity("TRACE");
    lmlog::SetTraceTarget(printer_);
  }
  void TearDown() override {
    lmlog::SetTraceTarget(nullptr);
    lmlog::SetSeverity(std::to_string(threshold_));
  }
  // This is read during member initialisation, before SetUp changes the severity, so TearDown can
  // restore the level that was in force before the test.
  const std::int32_t threshold_ = lmlog::Threshold();
  std::shared_ptr<CapturingPrinter> printer_ = std::make_shared<CapturingPrinter>();
};

TEST_P(ServiceLogSecrets, NeverReachTheDiagnosticLog) {
  // The bearer token goes into the client's own credentials, so every request header carries
  // kToken and must be masked in the logged command line.
  RecordingClient rc("https://lm.example", std::string("Bearer ") + kToken);
  // Each case sets what the service answers. Some answers contain a password or API key, which
  // tests the masking of logged results as well as requests.
  rc.transport->answer.body = GetParam().answer;
  (void)GetParam().call(*rc.client);
  ASSERT_EQ(rc.transport->requests.size(), 1u);

  const std::string& log = printer_->text;
  // The answer is logged too, so a secret in it has been through the masking.
  EXPECT_NE(log.find("Result 200:"), std::string::npos) << log;
  // All four secrets are checked in every case, even those the case never uses. A secret that
  // reaches the log through another path would still be caught.
  for (const char* secret : {kToken, kAccessToken, kAPIKey, kPassword}) {
    EXPECT_EQ(log.find(secret), std::string::npos) << secret << " in:\n" << log;
  }
  // Only lines that hold both "curl " and "Authorization" are checked. Each such line must show
  // the placeholder where the bearer value would be.
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    // Lines without a logged curl command or without an Authorization header are skipped.
    if (line.find("curl ") == std::string::npos || line.find("Authorization") == std::string::npos) continue;
    EXPECT_NE(line.find("Authorization:Bearer <api key>"), std::string::npos) << line;
  }
}

// The schema carries no secret of its own, so any leak in the schema cases can only come from the
// client token.
models::NewSchema Schema() {
  models::NewSchema s;
  s.Name = "orders";
  s.Version = "1";
  s.Definition = R"({"type":"record","name":"Order","fields":[]})";
  return s;
}

// Like Schema(), the user request holds no secret. Only the answer and the token do.
models::KafkauserWithConfig User() {
  models::KafkauserWithConfig u;
  u.Name = "app";
  u.Authentication = "scram-sha-512";
  u.Topics = "orders";
  return u;
}

// These answers put kPassword and kAPIKey into the service's reply. They check that the logged
// result under "Result 200:" is masked too.
const std::string kUserAnswer = std::string(R"({"name":"app","username":"app","secret":")") + kPassword + R"("})";
const std::string kKeyAnswer = std::string(R"({"name":"k","apikey":")") + kAPIKey + R"("})";

// Some cases pass a secret as an argument: the access token in the team calls, and the API key in
// Sign. These check that secrets are masked in the request side of the log.
INSTANTIATE_TEST_SUITE_P(
    Operations, ServiceLogSecrets,
    ::testing::Values(
        Case{"SchemaList", [](auto& c) { return Failure(schemas::List(c, "orders", "")); }, "[]"},
        Case{"SchemaCreate", [](auto& c) { return Failure(schemas::Create(c, Schema(), true)); }, "{}"},
        Case{"SchemaNewVersion", [](auto& c) { return Failure(schemas::NewVersion(c, Schema(), false)); }, "{}"},
        Case{"SchemaModify", [](auto& c) { return Failure(schemas::Modify(c, "orders", "1", {})); }, "{}"},
        Case{"SchemaDelete", [](auto& c) { return Failure(schemas::Delete(c, "orders", "")); }, "{}"},
        Case{"UserList", [](auto& c) { return Failure(kafkausers::List(c)); }, "[]"},
        Case{"UserGetAnswersWithItsSecret", [](auto& c) { return Failure(kafkausers::Get(c, "app")); }, kUserAnswer},
        Case{"UserCreate", [](auto& c) { return Failure(kafkausers::CreateWithConfig(c, User())); }, kUserAnswer},
        Case{"UserModify", [](auto& c) { return Failure(kafkausers::ModifyUser(c, "app", "tls", "simple", {})); },
             "{}"},
        Case{"UserDelete", [](auto& c) { return Failure(kafkausers::Delete(c, "app")); }, "{}"},
        Case{"Teams", [](auto& c) { return Failure(iam::GetAllTeams(c, "https://p.example", kAccessToken)); }, "[]"},
        Case{"TeamResource",
             [](auto& c) { return Failure(iam::AddResourceToTeam(c, "https://p.example", "crn:x", "t1", kAccessToken)); },
             "{}"},
        Case{"ServiceAPIKeyAnswersWithTheKey",
             [](auto& c) { return Failure(iam::CreateIAMServiceAPIKey(c, "https://p.example", "k", "d", "id")); },
             kKeyAnswer},
        Case{"CertificateGet", [](auto& c) { return Failure(certificates::Get(c, "pem", false)); }, "{}"},
        Case{"CertificateSign",
             [](auto& c) { return Failure(certificates::Sign(c, "https://p.example", kAPIKey, "-----BEGIN-----")); },
             "{}"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace lumora::api
