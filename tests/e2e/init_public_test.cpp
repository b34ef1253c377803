// `init` on the public cloud against the sandbox: the URL path with its
// probe and access test, the instance path through the resource
// controller, and what is (or is not) stored.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/lm_support.h"

namespace lumora::testing {
namespace {

using nlohmann::json;

// What an earlier init stored; a failed init leaves it as it was.
const json kOldStore = {{"endpoints", {{"api-url", "https://old.lumora.example"}, {"clientauth-url", ""},
                                       {"schema-reg-url", ""}}},
                        {"helm-release", ""},
                        {"namespace", ""},
                        {"operator-based", false}};

// Builds the store a successful init must leave: the earlier store with only endpoints.api-url
// replaced, so helm-release, namespace, operator-based and the other two endpoints have to come
// through unchanged. Stored("{base}") differs from kOldStore in that one field.
json Stored(const std::string& api_url) {
  json store = kOldStore;
  store["endpoints"]["api-url"] = api_url;
  return store;
}

// Builds one resource-controller record. A null `extensions` leaves the key out entirely, which is
// not the same as an empty object. The guid defaults to "guid-1", so two records built without one
// share it, as in the "several of one name" case.
json Instance(const std::string& name, const std::string& state, json extensions,
              const std::string& guid = "guid-1") {
  json j = {{"guid", guid}, {"name", name}, {"state", state}};
  if (!extensions.is_null()) j["extensions"] = extensions;
  return j;
}

// The resource controller listing `instances` instead of its built-in
// three; their "{base}" texts become the sandbox's URL.
CaseSetup Instances(const json& instances) {
  // Captures the listing by value, so the setup can run after the caller's json is gone. A sandbox
  // answer other than 200 ends the setup through ASSERT_EQ's fatal failure.
  return [instances](const SandboxProcess& sb) {
    ASSERT_EQ(sb.Call("POST", "/_sandbox/instances", instances.dump()).status, 200);
  };
}

// The fault sets only path, status and body, so it applies to whichever method reaches `path`
// first, as the probe and the access-test cases need.
CaseSetup Answering(const std::string& path, int status, const std::string& body) {
  return Faulted({.path = path, .status = status, .body = body});
}

// The requests as "METHOD path?query", marked "[token]" when they carried
// the login's token: the probe of a URL must go without one.
std::vector<std::string> Seen(const json& journal) {
  // One line per journal entry, in journal order; the cases compare these lists against their
  // `requests`.
  std::vector<std::string> seen;
  for (const auto& e : journal) {
    // A missing method or path falls back to empty, so an odd entry still yields a line rather
    // than throwing.
    std::string line = e.value("method", "") + " " + e.value("path", "");
    // The query is appended only when non-empty, so a probe reads "GET /alive" with no trailing
    // "?".
    if (const std::string query = e.value("query", ""); !query.empty()) line += "?" + query;
    // Entries without headers get an empty object, so the checks below need no guard.
    const json headers = e.value("headers", json::object());
    // Both spellings of the header name are looked for; only its presence is recorded, never the
    // token, so the expected lines do not depend on the login.
    if (headers.contains("Authorization") || headers.contains("authorization")) line += " [token]";
    seen.push_back(line);
  }
  return seen;
}

// `init` with the case's options, as the host starts it, against the demo
// services, over the store of an earlier init; a case that succeeds states
// what it stores.
E2ECase Init(E2ECase c) {
  // The subcommand goes first, so case args such as {"-a", "{base}"} become `init -a {base}`.
  c.args.insert(c.args.begin(), "init");
  // A case's own setup is combined with the demo seed through Both, not put in its place, so every
  // case has the demo services.
  c.setup = c.setup ? Both(Seeded("demo"), c.setup) : Seeded("demo");
  // The expected messages name "nvcloud" in their "Run '...'" advice, matching the CLI name given
  // here.
  c.env.emplace("NVCLOUD_CLI", "nvcloud");
  // Every case starts from the earlier init's store, so a failing case can show that nothing was
  // written.
  c.store = kOldStore;
  // A case that names no `stored` expects the old store back unchanged; every failing case below
  // relies on this.
  if (c.stored.is_null()) c.stored = kOldStore;
  // Requests are compared in Seen's "METHOD path?query [token]" form.
  c.journal_lines = Seen;
  return c;
}

class InitPublicE2E : public CaseSuite {};

// What a URL-path init prints, and also what an instance record with only api-url prints: one
// endpoint line, then OK.
const std::string kStoredBase = "API Endpoint:\t\t{base}\nOK\n";

// A body with error_code 40100. Only this code turns into the permission message; the 40301 case
// gets the generic "Status code" text instead.
const std::string kUnauthorized = R"({"error_code":40100,"message":"Unauthorized: the access token is not valid."})";

TEST_F(InitPublicE2E, WithAURL) {
  // A URL goes through a probe of /alive without the token, then an access test of /admin/cluster
  // with it. A probe failure stops before the access test, and a bare word stops before any
  // request. Given -a together with -i, the URL is used and no listing is asked for.
  const E2ECase cases[] = {
      Init({.title = "a bare word is no URL", .args = {"-a", "lumora-admin"},
            .err = "FAILED\nInvalid URL.\n\n", .status = 1}),
      Init({.title = "the probe answering 503", .args = {"--api-url", "{base}"},
            .setup = Answering("/alive", 503, ""),
            .err = "FAILED\nKafka admin API is unavailable. 503 Service Unavailable\n\n", .status = 1, .requests = {"GET /alive"}}),
      Init({.title = "the probe answering 204 goes without the token; the access test with it",
            .args = {"-a", "{base}"}, .setup = Answering("/alive", 204, ""),
            .out = kStoredBase, .requests = {"GET /alive", "GET /admin/cluster [token]"}, .stored = Stored("{base}")}),
      // One trailing "/" of a pasted URL is dropped before anything is sent
      // or stored, so later requests go to "/admin/...", not "//admin/...".
      Init({.title = "a trailing slash is dropped", .args = {"-a", "{base}/"},
            .out = kStoredBase, .requests = {"GET /alive", "GET /admin/cluster [token]"}, .stored = Stored("{base}")}),
      Init({.title = "the access test refused with 40100", .args = {"-a", "{base}"},
            .setup = Answering("/admin/cluster", 401, kUnauthorized),
            .err = "FAILED\nYou don't have permission to access the target instance. Run 'nvcloud resource service-instances' "
                   "to list all service instances under your account.\n\n",
                   .status = 1, .requests = {"GET /alive", "GET /admin/cluster [token]"}}),
      Init({.title = "the access test refused with another code", .args = {"-a", "{base}"},
            .setup = Answering("/admin/cluster", 403, R"({"error_code":40301,"message":"Forbidden."})"),
            .err = "FAILED\nLumora API request failed:\n"
                   "Error response from server. Status code: 40301. Forbidden.\n\n",
                   .status = 1, .requests = {"GET /alive", "GET /admin/cluster [token]"}}),
      Init({.title = "the access test refused without error keys", .args = {"-a", "{base}"},
            .setup = Answering("/admin/cluster", 503, R"({"error":"unavailable"})"),
            .err = "FAILED\nLumora API request failed:\n"
                   "Error response from server. Status code: 503; message: {\"error\":\"unavailable\"}\n\n",
                   .status = 1, .requests = {"GET /alive", "GET /admin/cluster [token]"}}),
      Init({.title = "a URL wins over an instance name", .args = {"-a", "{base}", "-i", "lumora-demo"},
            .out = kStoredBase, .requests = {"GET /alive", "GET /admin/cluster [token]"}, .stored = Stored("{base}")}),
  };
  for (const E2ECase& c : cases) Check(c);
}

// A record carrying every extension. On success the allowlist prints as quoted strings joined by
// commas, and the string values of storage_size and throughput get " GB" and " MB/s" added.
const json kFull = {{"api-url", "{base}"},
                    {"service-endpoints", "public-and-private"},
                    {"private_ip_allowlist", {"10.0.0.0/8", "192.168.10.0/24"}},
                    {"storage_size", "2048"},
                    {"throughput", "150"},
                    {"kms_key_crn", "crn:v1:nvcloud:public:kms:eu-de:a/1:key:demo"}};

// The resource controller's listing of the public cloud's Lumora instances
// (all, or those named x), and of the test cloud's.
const std::string kListing =
    "GET /v2/resource_instances?resource_id=4c8a1f3e-9b2d-4e7a-8c61-2f5d0b9e7a13&type=service_instance [token]";
// With -i x, the name becomes a query parameter of the listing, so only that name is asked for.
const std::string kListingX =
    "GET /v2/resource_instances?name=x&resource_id=4c8a1f3e-9b2d-4e7a-8c61-2f5d0b9e7a13&type=service_instance [token]";
// Asked only when the host's APIEndpoint is the test cloud's, as in the last case below; the
// sandbox answers it with the same list.
const std::string kStagingListing =
    "GET /v2/resource_instances?resource_id=d7e2b6a0-3f1c-4a95-b8e4-6c0f2a9d51b7&type=service_instance [token]";

// Listed b before a, so the picker's "1. a 2. b" proves it sorts by name. Answering 1 picks a,
// whose api-url is {base} and so passes the probe.
const json kTwo = json::array({Instance("b", "active", {{"api-url", "{base}/b"}}, "g-b"),
                               Instance("a", "active", {{"api-url", "{base}"}}, "g-a")});

// The instance path asks the listing with the token, then probes /alive without it. It never runs
// the /admin/cluster access test that the URL path runs.
TEST_F(InitPublicE2E, ThroughTheResourceController) {
  // Removed instances are skipped, so one active match needs no question. Two active matches of
  // one name fail without asking, and EOF at the picker fails before any probe. A numeric
  // storage_size prints no Storage line, while an empty allowlist still prints its label. In
  // staging both listings return the one record, so it is offered twice.
  const E2ECase cases[] = {
      Init({.title = "no instances", .setup = Instances(json::array()),
            .err = "FAILED\nNo Lumora instances found under your account. Run 'nvcloud resource service-instance-create' "
                   "to create one.\n\n", .status = 1, .requests = {kListing}}),
      Init({.title = "no instance of that name", .args = {"-i", "x"}, .setup = Instances(json::array()),
            .err = "FAILED\nNo Lumora instance 'x' found under your account. Run 'nvcloud resource service-instances' "
                   "to list all Lumora instances.\n\n", .status = 1, .requests = {kListingX}}),
      Init({.title = "the resource controller fails",
            .setup = Answering("/v2/resource_instances", 500, R"({"error_code":50000,"message":"down"})"),
            .err = "FAILED\nFailed to get Lumora instances under your account.\n"
                   " Error response from server. Status code: 50000. down\n\n", .status = 1, .requests = {kListing}}),
      Init({.title = "one instance with every extension: shown, no access test",
            .setup = Instances(json::array({Instance("solo", "active", kFull)})),
            .out = "API Endpoint:\t\t{base}\n"
                   "Service endpoints:\tpublic-and-private\n"
                   "Private IP allowlist:\t\"10.0.0.0/8\",\"192.168.10.0/24\"\n"
                   "Storage size:\t\t2048 GB\n"
                   "Throughput:\t\t150 MB/s\n"
                   "Encryption key:\t\tcrn:v1:nvcloud:public:kms:eu-de:a/1:key:demo\n"
                   "OK\n", .requests = {kListing, "GET /alive"}, .stored = Stored("{base}")}),
      Init({.title = "several: asked for, sorted by name", .stdin_text = "1\n", .setup = Instances(kTwo),
            .out = "\nSelect a Lumora instance:\n"
                   "1. a\n2. b\nEnter a number> 1\n"
                   "API Endpoint:\t\t{base}\n"
                   "OK\n", .requests = {kListing, "GET /alive"}, .stored = Stored("{base}")}),
      Init({.title = "the question left unanswered", .setup = Instances(kTwo),
            .out = "\nSelect a Lumora instance:\n1. a\n2. b\nEnter a number> ", .err = "FAILED\nNo Lumora instance was selected.\n"
                                                                                       " Could not read from input: EOF\n"
                                                                                       " Run 'nvcloud lm init' again.\n\n",
                                                                                       .status = 1, .requests = {kListing}}),
      Init({.title = "a name matching one active and one removed instance: no question", .args = {"-i", "x"},
            .setup = Instances(json::array({Instance("x", "removed", {{"api-url", "{base}/old"}}, "g-old"),
                                            Instance("x", "active", {{"api-url", "{base}"}}, "g-new")})),
            .out = kStoredBase, .requests = {kListingX, "GET /alive"}, .stored = Stored("{base}")}),
      Init({.title = "several of one name", .args = {"-i", "x"},
            .setup = Instances(json::array({Instance("x", "active", {{"api-url", "{base}"}}),
                                            Instance("x", "active", {{"api-url", "{base}"}})})),
            .err = "FAILED\nMultiple Lumora instances 'x' found under your account. Run 'nvcloud lm init' interactively "
                   "or 'nvcloud lm init -a KAFKA_ADMIN_URL'.\n\n", .status = 1, .requests = {kListingX}}),
      Init({.title = "no api-url", .setup = Instances(json::array({Instance("a", "active", {{"storage_size", "1"}},
                                                                            "g-no-url")})),
            .err = "FAILED\nFailed to get api-url from instance: g-no-url, please retry later. If problem persists, "
                   "contact Norvane support.\n\n", .status = 1, .requests = {kListing}}),
      Init({.title = "an empty allowlist and a numeric storage size",
            .setup = Instances(json::array({Instance("a", "active", {{"api-url", "{base}"},
                                                                      {"private_ip_allowlist", json::array()},
                                                                      {"storage_size", 2048}})})),
            .out = "API Endpoint:\t\t{base}\n"
                   "Private IP allowlist:\t\n"
                   "OK\n", .requests = {kListing, "GET /alive"}, .stored = Stored("{base}")}),
      Init({.title = "staging asks both resource ids", .stdin_text = "1\n",
            .setup = Instances(json::array({Instance("a", "active", {{"api-url", "{base}"}})})),
            .out = "\nSelect a Lumora instance:\n"
                   "1. a\n2. a\nEnter a number> 1\n"
                   "API Endpoint:\t\t{base}\n"
                   "OK\n",
                   .requests = {kListing, kStagingListing, "GET /alive"}, .host = {{"APIEndpoint", "https://api.test.cloud.example"}},
            .stored = Stored("{base}")}),
  };
  for (const E2ECase& c : cases) Check(c);
}

TEST_F(InitPublicE2E, RefusesNamespace) {
  // Called directly rather than through Init: no demo seed, no NVCLOUD_CLI and no request
  // renderer, so "init" is spelled out in args. The usage text is the whole error, stdout stays
  // empty and the store must come out as it went in.
  Check({.title = "--namespace is the private platform's", .args = {"init", "--namespace", "kafka"},
         .out = "", .err = "Incorrect Usage: The following argument was not expected: --namespace\n"
                           "\nNAME:\n  init - Initialize the Lumora plugin.\n"
                           "\nUSAGE:\n  nvcloud lm init [-i|--instance-name INSTANCE_NAME] [-a|--api-url API_ENDPOINT_URL]\n"
                           "  \nOPTIONS:\n  --instance-name value, -i value  Optional. Name of Lumora instance.\n"
                           "  --api-url value, -a value        Optional. Kafka admin URL of Lumora instance.\n\n",
                           .status = 1, .store = kOldStore, .stored = kOldStore});
}

}  // namespace
}  // namespace lumora::testing
