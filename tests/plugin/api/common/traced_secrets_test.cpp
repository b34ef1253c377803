// Exchanges that carry secrets, run through the real tracing transport with
// the trace log on standard error, in a file and off, and the diagnostic
// log at every level, into the trace log and into its own output: no secret
// value may reach any of them, while "token_type" and "expires_in" stay
// readable for whoever debugs a login.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "../admin_ops_fixture.h"
#include "hostsdk/trace/logger.h"
#include "hostsdk/trace/transport.h"
#include "plugin/api/certificates/certificates.h"
#include "plugin/api/common/service_call.h"
#include "plugin/api/geo_ops.h"
#include "plugin/api/kafkausers/kafkausers.h"
#include "plugin/lmlog/lmlog.h"

namespace lumora::api {
namespace {

using testing::JsonAnswer;
using testing::OpsClient;

const char* const kSecrets[] = {"geoSECRET", "tlsSECRET", "apikeySECRET", "trustSECRET", "atSECRET",
                                "rtSECRET",  "userSECRET", "hdrSECRET",   "refusedSECRET"};

hostsdk::http::Response Answer(int code, const std::string& body, const std::string& type = "application/json") {
  hostsdk::http::Response r = JsonAnswer(code, body);
  r.header.Set("Content-Type", type);
  r.header.Set("Content-Length", std::to_string(body.size()));
  return r;
}

struct Exchange {
  std::string title;
  hostsdk::http::Response answer;
  std::function<void(const APIClient&)> call;
};

std::vector<Exchange> Exchanges() {
  hostsdk::http::Response cert = Answer(200, "-----BEGIN CERTIFICATE-----\n", "text/plain");
  cert.header.Set("Truststore-Password", "trustSECRET");
  cert.header.Set("X-Api-Key", "hdrSECRET");
  return {
      {"geo-cluster add: the key in the request, a comma and an escaped quote in the answer",
       Answer(201, R"({"id":"c-9","api_key" : "geoSECRET,\"x\""})"),
       [](auto& c) { (void)AddGeoCluster(c, "east", "https://e", "geoSECRET,\"x\"", true, false); }},
      {"geo-cluster connection: a private key over several escaped lines",
       Answer(200, R"({"bootstrap":"b:9093","tls_key":"-----BEGIN PRIVATE KEY-----\nMI,tlsSECRET\n-----END-----"})"),
       [](auto& c) { (void)GetGeoClusterConn(c); }},
      {"API key answer", Answer(200, R"({"name":"east","apikey":"apikeySECRET"})"),
       [](auto& c) { (void)GetGeoClusterApiKey(c, "east", false); }},
      {"certificate download with its truststore password", cert,
       [](auto& c) { (void)certificates::Get(c, "jks", true, ""); }},
      {"token answer",
       Answer(200, R"({"access_token":"atSECRET","refresh_token":"rtSECRET","token_type":"Bearer","expires_in":3600})"),
       [](auto& c) { (void)kafkausers::List(c); }},
      {"Kafka user with its secret", Answer(200, R"({"name":"app","password"  :  "userSECRET, more"})"),
       [](auto& c) { (void)kafkausers::Get(c, "app"); }},
      {"refusal whose body echoes a secret", Answer(400, R"({"error_code":"x","api_key":"refusedSECRET"})"),
       [](auto& c) { (void)kafkausers::Delete(c, "app"); }},
  };
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(TracedSecrets, NeverReachTheTraceOrTheDiagnosticLog) {
  char dir_template[] = "/tmp/lm-traced-XXXXXX";
  const std::string dir = mkdtemp(dir_template);
  const std::string file = dir + "/trace.log";
  const std::int32_t threshold = lmlog::Threshold();
  for (const std::string& trace : {std::string("true"), file, std::string("false")}) {
    for (const char* level : {"TRACE", "INFO", "WARNING", "ERROR", "OFF"}) {
      for (const bool into_trace : {true, false}) {
        SCOPED_TRACE(trace + " / " + level + (into_trace ? " / into the trace log" : " / own output"));
        std::filesystem::remove(file);
        ::testing::internal::CaptureStderr();
        ::testing::internal::CaptureStdout();
        hostsdk::trace::SetLogger(hostsdk::trace::NewLogger(trace));
        lmlog::SetSeverity(level);
        lmlog::SetTraceTarget(into_trace ? hostsdk::trace::CurrentLogger() : nullptr);
        for (const Exchange& e : Exchanges()) {
          auto scripted = std::make_shared<testing::ScriptedTransport>();
          scripted->answers = {e.answer};
          hostsdk::rest::Client rest;
          rest.HTTPClient.transport = hostsdk::trace::NewTraceLoggingTransport(scripted);
          rest.DefaultHeader.Set("Authorization", "Bearer atSECRET");
          Endpoints endpoints;
          endpoints.AdminAPIEndpoint = OpsClient::kBase;
          const APIClient traced(endpoints, rest, "cli");
          e.call(traced);
        }
        lmlog::Flush();
        (void)hostsdk::trace::CloseLogger();
        lmlog::SetTraceTarget(nullptr);
        const std::string out = ::testing::internal::GetCapturedStdout();
        const std::string err = ::testing::internal::GetCapturedStderr();
        const std::string written = Slurp(file);
        const std::string all = out + err + written;
        for (const char* secret : kSecrets) EXPECT_EQ(all.find(secret), std::string::npos) << secret << " in:\n" << all;
        if (trace != "false") {
          const std::string& traced = trace == "true" ? err : written;
          EXPECT_NE(traced.find(R"("token_type":"Bearer","expires_in":3600)"), std::string::npos) << traced;
          EXPECT_NE(traced.find("Truststore-Password: [PRIVATE DATA HIDDEN]"), std::string::npos) << traced;
        }
      }
    }
  }
  hostsdk::trace::SetLogger(std::make_shared<hostsdk::trace::NullLogger>());
  lmlog::SetSeverity(std::to_string(threshold));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace lumora::api
