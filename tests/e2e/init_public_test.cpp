// `init` on the public cloud against the sandbox: the URL path with its
// probe and access test, the instance path through the resource
// controller, and what is (or is not) stored.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/lm_support.h"

// The case table names only the fields each case sets.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace lumora::testing {
namespace {

using nlohmann::json;

const char* kOldEndpoint = "https://old.lumora.example";

struct InitCase {
  std::string name;
  std::vector<std::string> args;  // after "init"; "{base}" is the sandbox URL
  json instances = nullptr;       // the resource controller's; null: built-in
  std::vector<FaultSpec> faults;
  std::string host_api_endpoint;  // empty: the sandbox
  std::string stdin_text;
  std::string stored;             // "{base}..." stored on success; "" = failure
  std::vector<std::string> out_has, err_has, out_lacks;
  std::vector<std::string> out_in_order;
  std::function<void(const json& journal)> journal_check;
};

void PrintTo(const InitCase& c, std::ostream* os) { *os << c.name; }

std::string WithBase(std::string text, const std::string& base) {
  for (size_t at = text.find("{base}"); at != std::string::npos; at = text.find("{base}", at + base.size())) {
    text.replace(at, 6, base);
  }
  return text;
}

json Instance(const std::string& name, const std::string& state, json extensions,
              const std::string& guid = "guid-1") {
  json j = {{"guid", guid}, {"name", name}, {"state", state}};
  if (!extensions.is_null()) j["extensions"] = extensions;
  return j;
}

size_t Count(const json& journal, const std::string& path) {
  size_t n = 0;
  for (const auto& e : journal) n += e["path"] == path ? 1 : 0;
  return n;
}

FaultSpec Answer(const std::string& path, int status, const std::string& body) {
  FaultSpec f;
  f.path = path;
  f.status = status;
  f.body = body;
  return f;
}

class InitPublicE2E : public SandboxSuite, public ::testing::WithParamInterface<InitCase> {};

TEST_P(InitPublicE2E, Runs) {
  const InitCase& c = GetParam();
  auto& sb = Sandbox();
  const std::string base = sb.BaseUrl();
  TempHome home;
  IssuedToken token = sb.IssueToken();
  HostConfig host;
  host.iam_token = token.Bearer();
  host.iam_refresh_token = token.refresh_token;
  host.iam_endpoint = base;
  host.api_endpoint = c.host_api_endpoint.empty() ? base : c.host_api_endpoint;
  home.WriteHostConfig(host);
  home.StoreEndpoints(kOldEndpoint);
  const json before = home.ReadPluginStore();

  if (!c.instances.is_null()) {
    ASSERT_EQ(sb.Call("POST", "/_sandbox/instances", c.instances.dump()).status, 200);
  }
  for (const auto& f : c.faults) sb.Fault(f);
  sb.ClearJournal();

  std::vector<std::string> args{"init"};
  for (const auto& a : c.args) args.push_back(WithBase(a, base));
  EnvVars env = home.Env();
  env["NVCLOUD_CLI"] = "nvcloud";
  const RunResult r = RunLumora(args, env, c.stdin_text);

  for (const auto& t : c.out_has) EXPECT_NE(r.stdout_text.find(WithBase(t, base)), std::string::npos) << t << "\n" << r.stdout_text;
  for (const auto& t : c.out_lacks) EXPECT_EQ(r.stdout_text.find(WithBase(t, base)), std::string::npos) << t << "\n" << r.stdout_text;
  for (const auto& t : c.err_has) EXPECT_NE(r.stderr_text.find(WithBase(t, base)), std::string::npos) << t << "\n" << r.stderr_text;
  size_t from = 0;
  for (const auto& t : c.out_in_order) {
    const size_t at = r.stdout_text.find(t, from);
    EXPECT_NE(at, std::string::npos) << t << " after " << from << "\n" << r.stdout_text;
    if (at != std::string::npos) from = at + t.size();
  }
  if (c.stored.empty()) {
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_NE(r.stderr_text.find("FAILED"), std::string::npos) << r.stderr_text;
    EXPECT_EQ(home.ReadPluginStore(), before);
  } else {
    EXPECT_EQ(r.exit_status, 0) << r.stderr_text;
    EXPECT_EQ(r.stderr_text, "");
    EXPECT_NE(r.stdout_text.find("API Endpoint:\t\t" + WithBase(c.stored, base) + "\n"), std::string::npos)
        << r.stdout_text;
    EXPECT_NE(r.stdout_text.find("OK"), std::string::npos);
    const json expected = {{"endpoints", {{"api-url", WithBase(c.stored, base)}, {"clientauth-url", ""},
                                          {"schema-reg-url", ""}}},
                           {"helm-release", ""},
                           {"namespace", ""},
                           {"operator-based", false}};
    EXPECT_EQ(home.ReadPluginStore(), expected);
  }
  if (c.journal_check) c.journal_check(sb.Journal());
}

const json kFull = {{"api-url", "{base}"},
                    {"service-endpoints", "public-and-private"},
                    {"private_ip_allowlist", {"10.0.0.0/8", "192.168.10.0/24"}},
                    {"storage_size", "2048"},
                    {"throughput", "150"},
                    {"kms_key_crn", "crn:v1:nvcloud:public:kms:eu-de:a/1:key:demo"}};

const std::string kUnauthorized = R"({"error_code":40100,"message":"Unauthorized: the access token is not valid."})";
const std::string kForbidden = R"({"error_code":40301,"message":"Forbidden."})";

std::vector<InitCase> Cases() {
  std::vector<InitCase> cases;
  // URL path.
  cases.push_back({.name = "BareWordIsNoURL", .args = {"-a", "lumora-admin"},
                   .err_has = {"Invalid URL."},
                   .journal_check = [](const json& j) { EXPECT_TRUE(j.empty()) << j.dump(); }});
  cases.push_back({.name = "AliveAnswering503", .args = {"--api-url", "{base}"},
                   .faults = {Answer("/alive", 503, "")},
                   .err_has = {"Kafka admin API is unavailable."},
                   .journal_check = [](const json& j) { EXPECT_EQ(Count(j, "/admin/cluster"), 0u); }});
  cases.push_back({.name = "AliveAnswering204", .args = {"-a", "{base}"},
                   .faults = {Answer("/alive", 204, "")}, .stored = "{base}",
                   .journal_check = [](const json& j) {
                     EXPECT_EQ(Count(j, "/alive"), 1u);
                     EXPECT_EQ(Count(j, "/admin/cluster"), 1u);
                     for (const auto& e : j) {
                       if (e["path"] == "/alive") {
                         EXPECT_FALSE(e["headers"].contains("Authorization"));
                       }
                     }
                   }});
  // One trailing "/" of a pasted URL is dropped before anything is sent or
  // stored, so later requests go to "/admin/...", not "//admin/...".
  cases.push_back({.name = "TrailingSlashIsDropped", .args = {"-a", "{base}/"}, .stored = "{base}",
                   .journal_check = [](const json& j) {
                     EXPECT_EQ(Count(j, "/alive"), 1u) << j.dump();
                     EXPECT_EQ(Count(j, "/admin/cluster"), 1u) << j.dump();
                     EXPECT_EQ(Count(j, "//alive"), 0u) << j.dump();
                   }});
  cases.push_back({.name = "AccessTest40100", .args = {"-a", "{base}"},
                   .faults = {Answer("/admin/cluster", 401, kUnauthorized)},
                   .err_has = {"You don't have permission to access the target instance."}});
  cases.push_back({.name = "AccessTestOtherCode", .args = {"-a", "{base}"},
                   .faults = {Answer("/admin/cluster", 403, kForbidden)},
                   .err_has = {"Lumora API request failed:\n", "40301"}});
  cases.push_back({.name = "AccessTestRefusedWithoutErrorKeys", .args = {"-a", "{base}"},
                   .faults = {Answer("/admin/cluster", 503, R"({"error":"unavailable"})")},
                   .err_has = {"Lumora API request failed:\n", "503", "unavailable"}});
  cases.push_back({.name = "URLWinsOverInstanceName", .args = {"-a", "{base}", "-i", "lumora-demo"},
                   .stored = "{base}",
                   .journal_check = [](const json& j) { EXPECT_EQ(Count(j, "/v2/resource_instances"), 0u); }});
  // Instance path.
  cases.push_back({.name = "NoInstances", .instances = json::array(),
                   .err_has = {"No Lumora instances found under your account."}});
  cases.push_back({.name = "NoInstanceOfThatName", .args = {"-i", "x"}, .instances = json::array(),
                   .err_has = {"No Lumora instance 'x' found under your account."}});
  cases.push_back({.name = "ResourceControllerFails",
                   .faults = {Answer("/v2/resource_instances", 500, R"({"error_code":50000,"message":"down"})")},
                   .err_has = {"Failed to get Lumora instances under your account."}});
  cases.push_back({.name = "OneInstanceWithAllExtensions",
                   .instances = json::array({Instance("solo", "active", kFull)}), .stored = "{base}",
                   .out_has = {"Service endpoints:\tpublic-and-private\n",
                               "Private IP allowlist:\t\"10.0.0.0/8\",\"192.168.10.0/24\"\n",
                               "Storage size:\t\t2048 GB\n", "Throughput:\t\t150 MB/s\n",
                               "Encryption key:\t\tcrn:v1:nvcloud:public:kms:eu-de:a/1:key:demo\n"},
                   .journal_check = [](const json& j) {
                     ASSERT_EQ(Count(j, "/v2/resource_instances"), 1u);
                     for (const auto& e : j) {
                       if (e["path"] != "/v2/resource_instances") continue;
                       EXPECT_EQ(e["params"]["type"], "service_instance");
                       EXPECT_FALSE(e["params"].contains("name"));
                     }
                     EXPECT_EQ(Count(j, "/admin/cluster"), 0u);
                   }});
  cases.push_back({.name = "SeveralAskSortedByName",
                   .instances = json::array({Instance("b", "active", {{"api-url", "{base}/b"}}, "g-b"),
                                             Instance("a", "active", {{"api-url", "{base}"}}, "g-a")}),
                   .stdin_text = "1\n", .stored = "{base}", .out_has = {"Select a Lumora instance:"},
                   .out_in_order = {"1. a", "2. b"},
                   .journal_check = [](const json& j) { EXPECT_EQ(Count(j, "/alive"), 1u); }});
  cases.push_back({.name = "PromptLeftUnanswered",
                   .instances = json::array({Instance("b", "active", {{"api-url", "{base}/b"}}, "g-b"),
                                             Instance("a", "active", {{"api-url", "{base}"}}, "g-a")}),
                   .err_has = {"No Lumora instance was selected."},
                   .journal_check = [](const json& j) { EXPECT_EQ(Count(j, "/alive"), 0u); }});
  cases.push_back({.name = "NameMatchesOneActiveOneRemoved", .args = {"-i", "x"},
                   .instances = json::array({Instance("x", "removed", {{"api-url", "{base}/old"}}, "g-old"),
                                             Instance("x", "active", {{"api-url", "{base}"}}, "g-new")}),
                   .stored = "{base}", .out_lacks = {"Select a Lumora instance:"},
                   .journal_check = [](const json& j) {
                     for (const auto& e : j) {
                       if (e["path"] == "/v2/resource_instances") {
                         EXPECT_EQ(e["params"]["name"], "x");
                       }
                     }
                   }});
  cases.push_back({.name = "SeveralOfOneName", .args = {"-i", "x"},
                   .instances = json::array({Instance("x", "active", {{"api-url", "{base}"}}),
                                             Instance("x", "active", {{"api-url", "{base}"}})}),
                   .err_has = {"Multiple Lumora instances 'x' found under your account."}});
  cases.push_back({.name = "MissingAPIURL",
                   .instances = json::array({Instance("a", "active", {{"storage_size", "1"}}, "g-no-url")}),
                   .err_has = {"Failed to get api-url from instance: g-no-url,"}});
  cases.push_back({.name = "EmptyAllowlistNumericStorage",
                   .instances = json::array({Instance("a", "active",
                                                      {{"api-url", "{base}"},
                                                       {"private_ip_allowlist", json::array()},
                                                       {"storage_size", 2048}})}),
                   .stored = "{base}", .out_has = {"Private IP allowlist:\t\n"},
                   .out_lacks = {"Storage size", "Service endpoints"}});
  cases.push_back({.name = "StagingAsksTwice", .instances = json::array({Instance("a", "active", {{"api-url", "{base}"}})}),
                   .host_api_endpoint = "https://api.test.cloud.example", .stdin_text = "1\n", .stored = "{base}",
                   .journal_check = [](const json& j) {
                     std::vector<std::string> ids;
                     for (const auto& e : j) {
                       if (e["path"] == "/v2/resource_instances") ids.push_back(e["params"]["resource_id"]);
                     }
                     ASSERT_EQ(ids.size(), 2u);
                     EXPECT_NE(ids[0], ids[1]);
                   }});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, InitPublicE2E, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

TEST(InitPublicCommandLine, RefusesNamespace) {
  TempHome home;
  HostConfig host;
  host.iam_token = "Bearer x";
  home.WriteHostConfig(host);
  home.StoreEndpoints(kOldEndpoint);
  const json before = home.ReadPluginStore();
  const RunResult r = RunLumora({"init", "--namespace", "kafka"}, home.Env());
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_NE((r.stdout_text + r.stderr_text).find("Incorrect Usage:"), std::string::npos);
  EXPECT_EQ(home.ReadPluginStore(), before);
}

}  // namespace
}  // namespace lumora::testing
