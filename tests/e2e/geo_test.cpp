// The geo-replication commands, run as the host runs them, against the
// sandbox's demo destinations: frankfurt (added with an API key, one
// replicator), dublin (added with connection details, so its replicator
// shows as connectors), tokyo (unreachable, no replicator).
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "e2e/installation_case.h"
#include "support/lm_support.h"

namespace lumora::testing {
namespace {

const std::string kApiFailure = kFailed + "Lumora API request failed:\nError response from server. Status code: ";
const std::string kBootstrap =
    "kafka-0.lm-sandbox.local:9093,kafka-1.lm-sandbox.local:9093,kafka-2.lm-sandbox.local:9093";
const CaseSetup kDemo = Seeded("demo");

std::string Base64(const std::string& bytes) {
  static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    unsigned n = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 2]);
    out += alphabet[(n >> 18) & 63];
    out += alphabet[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? alphabet[(n >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? alphabet[n & 63] : '=';
  }
  return out;
}

// Connection details as a destination issues them; `extra` adds members.
std::string Connection(const std::string& extra = "") {
  return R"({"api_address":"https://lm-paris.example.net","api_cert":"CA","auth":"scram-sha-512",)"
         R"("scram_sha_512_username":"georep","scram_sha_512_password":"Paris-Scram-Pw",)"
         R"("tls_cert":"CERT","tls_key":"Paris-Tls-Key")" +
         extra + "}";
}
const std::string kSentConnection =
    R"({"api_address":"https://lm-paris.example.net","api_cert":"CA","auth":"scram-sha-512",)"
    R"("scram_sha_512_username":"georep","scram_sha_512_password":"Paris-Scram-Pw",)"
    R"("tls_cert":"CERT","tls_key":"Paris-Tls-Key")";

class GeoE2E : public CaseSuite {
 protected:
  void Older(E2ECase c) {
    c.cli = kPrivateCLI;
    CheckOn(Sandbox(), Installation::kOlder, c);
  }
  void Operator(E2ECase c) {
    c.cli = kPrivateCLI;
    CheckOn(Sandbox(), Installation::kOperatorBased, c);
  }
};

TEST_F(GeoE2E, ListingAndShowingDestinations) {
  const std::string frankfurt =
      "Details of destination cluster frankfurt\n"
      "Cluster ID   Cluster name   REST API URL                            Skip SSL validation?   \n"
      "frankfurt    frankfurt      https://lm-frankfurt.example.net:9443   false   \n"
      "\nGeo-replicator details\n"
      "Geo-replicator name    Status    Origin bootstrap servers   \n"
      "sandbox-to-frankfurt   RUNNING   " + kBootstrap + "   \n"
      "\nGeo-replicated topics\n"
      "Geo-replicator name    Origin topic   Destination topic   \n"
      "sandbox-to-frankfurt   orders         orders   \n"
      "sandbox-to-frankfurt   payments       payments   \n"
      "OK\n";
  const E2ECase cases[] = {
      {"list", {"geo-clusters"}, "", kDemo, "Destination cluster ID   \ndublin   \nfrankfurt   \ntokyo   \nOK\n", "", 0,
       {"GET /georeplication/destinationclusters"}},
      {"list, none", {"geo-clusters"}, "", nullptr, "Destination cluster ID   \nOK\n", "", 0,
       {"GET /georeplication/destinationclusters"}},
      {"list as JSON", {"geo-clusters", "--json"}, "", kDemo, "[\"dublin\",\"frankfurt\",\"tokyo\"]\n", "", 0,
       {"GET /georeplication/destinationclusters"}},
      {"show", {"geo-cluster", "--destination", "frankfurt"}, "", kDemo, frankfurt, "", 0,
       {"GET /georeplication/destinationclusters/frankfurt"}},
      {"show as JSON", {"geo-cluster", "-d", "tokyo", "--json"}, "", kDemo,
       R"({"name":"tokyo","id":"tokyo","api_address":"https://lm-tokyo.example.net:9443"})" "\n", "", 0,
       {"GET /georeplication/destinationclusters/tokyo"}},
      {"connectors by their full names", {"geo-cluster", "-d", "dublin"}, "", kDemo,
       "Details of destination cluster dublin\n"
       "Cluster ID   Cluster name   REST API URL                    Skip SSL validation?   \n"
       "dublin                      https://dublin.lm.example.net   true   \n"
       "\nGeo-replicator details\n"
       "Geo-replicator name                 Status   Origin bootstrap servers   \n"
       "sandbox.MirrorSourceConnector       PAUSED   " + kBootstrap + "   \n"
       "sandbox.MirrorCheckpointConnector   PAUSED   " + kBootstrap + "   \n"
       "\nGeo-replicated topics\n"
       "Geo-replicator name             Origin topic   Destination topic   \n"
       "sandbox.MirrorSourceConnector   invoices       sandbox.invoices   \n"
       "OK\n",
       "", 0, {"GET /georeplication/destinationclusters/dublin"}},
      {"--destination is required, a positional id is not read", {"geo-cluster", "frankfurt"}, "", kDemo, "",
       kFailed + "--destination is a required flag\n\n", 1, {}},
      {"unknown destination", {"geo-cluster", "-d", "paris"}, "", kDemo, "",
       kApiFailure + "40410. Destination cluster 'paris' not found.\n\n", 1,
       {"GET /georeplication/destinationclusters/paris"}},
      {"server failure", {"geo-clusters"}, "",
       Both(kDemo, [](const SandboxProcess& sb) {
         sb.Fault({.path = "/georeplication/destinationclusters", .status = 500,
                   .body = R"({"error_code":50000,"message":"Replication service unavailable"})"});
       }),
       "", kApiFailure + "50000. Replication service unavailable\n\n", 1, {"GET /georeplication/destinationclusters"}},
  };
  for (const E2ECase& c : cases) Older(c);
}

// Operator-based installations show a replicator once, under the name the
// replicator commands take.
TEST_F(GeoE2E, OperatorBasedViewNamesTheReplicator) {
  Operator({"one row per replicator", {"geo-cluster", "-d", "dublin"}, "", kDemo,
            "Details of destination cluster dublin\n"
            "Cluster ID   Cluster name   REST API URL                    Skip SSL validation?   \n"
            "dublin                      https://dublin.lm.example.net   true   \n"
            "\nGeo-replicator details\n"
            "Geo-replicator name   Status   Origin bootstrap servers   \n"
            "sandbox               PAUSED   " + kBootstrap + "   \n"
            "\nGeo-replicated topics\n"
            "Geo-replicator name   Origin topic   Destination topic   \n"
            "sandbox               invoices       sandbox.invoices   \n"
            "OK\n",
            "", 0, {"GET /georeplication/destinationclusters/dublin"}});
}

TEST_F(GeoE2E, CompletionOffersDestinationsAndTopics) {
  const E2ECase cases[] = {
      {"destination ids, unfiltered", {"geo-cluster", "-d", "fr", "--autocomplete"}, "", kDemo,
       "dublin frankfurt tokyo ", "", 0, {"GET /georeplication/destinationclusters"}},
      {"after the short option", {"geo-replicator-delete", "-d", "--autocomplete"}, "", kDemo,
       "dublin frankfurt tokyo ", "", 0, {"GET /georeplication/destinationclusters"}},
      {"topic names for --topics", {"geo-replicator-create", "--topics", "orders-", "--autocomplete"}, "", kDemo,
       "orders-apac orders-eu orders-us ", "", 0, {"GET /admin/topics?mode=cli&topic_filter=orders-%2A"}},
      {"nothing to offer for --name", {"geo-cluster-remove", "-d", "x", "-f", "--autocomplete"}, "", kDemo, "", "",
       0, {}},
  };
  for (const E2ECase& c : cases) Older(c);
}

TEST_F(GeoE2E, AddingWithAnAPIKey) {
  const E2ECase cases[] = {
      {"named, without SSL validation",
       {"geo-cluster-add", "-r", "https://lm-paris.example.net:9443", "-k", "Paris-Api-Key", "-n", "paris", "-s"}, "",
       kDemo, "Added destination cluster ID paris.\nOK\n", "", 0,
       {R"(POST /georeplication/destinationclusters {"name":"paris","api_address":"https://lm-paris.example.net:9443","api_key":"Paris-Api-Key","skip_ssl_validation":true})"}},
      {"scheme in capitals, id from the host", {"geo-cluster-add", "--api-address", "HTTPS://lm-rome.example.net",
                                                "--api-key", "k"},
       "", kDemo, "Added destination cluster ID lm-rome.\nOK\n", "", 0,
       {R"(POST /georeplication/destinationclusters {"name":"","api_address":"HTTPS://lm-rome.example.net","api_key":"k"})"}},
      {"as JSON", {"geo-cluster-add", "-r", "http://rome.example.net", "-k", "k", "--json"}, "", kDemo,
       R"({"id":"rome","api_address":"http://rome.example.net"})" "\n", "", 0,
       {R"(POST /georeplication/destinationclusters {"name":"","api_address":"http://rome.example.net","api_key":"k"})"}},
      {"existing id", {"geo-cluster-add", "-r", "https://x.example.net", "-k", "k", "-n", "frankfurt"}, "", kDemo, "",
       kApiFailure + "40910. Destination cluster 'frankfurt' already exists.\n\n", 1,
       {R"(POST /georeplication/destinationclusters {"name":"frankfurt","api_address":"https://x.example.net","api_key":"k"})"}},
      {"no address", {"geo-cluster-add", "-k", "k"}, "", kDemo, "", kFailed + "--api-address is a required flag.\n\n",
       1, {}},
      {"no key", {"geo-cluster-add", "-r", "https://x.example.net"}, "", kDemo, "",
       kFailed + "--api-key is a required flag for this cluster.\n\n", 1, {}},
      {"connection string refused here", {"geo-cluster-add", "-r", "https://x.example.net", "-k", "k", "-c", "e30="},
       "", kDemo, "", kFailed + "--cluster-connect is not a supported flag for this cluster.\n\n", 1, {}},
  };
  for (const E2ECase& c : cases) Older(c);
  for (const char* address : {"lm-paris.example.net", "ftp://lm-paris.example.net", "https://", "https:///admin",
                              "https:lm-paris.example.net", "https://lm paris.example.net"}) {
    Older({std::string("invalid address ") + address, {"geo-cluster-add", "-r", address, "-k", "k"}, "", kDemo, "",
           kFailed + "The format of the URL is invalid.\n\n", 1, {}});
  }
}

TEST_F(GeoE2E, AddingWithConnectionDetails) {
  const std::string invalid_json =
      kFailed + "--cluster-connect did not contain valid connection details. Please rerun 'orbctl lm "
                "geo-cluster-connect' on the destination cluster.\n\n";
  const E2ECase cases[] = {
      {"the option decides SSL validation", {"geo-cluster-add", "-c", Base64(Connection()), "-s"}, "", kDemo,
       "Added destination cluster ID lm-paris.\nOK\n", "", 0,
       {"POST /georeplication/destinationclusters " + kSentConnection + R"(,"skip_ssl_validation":true})"}},
      {"a string wrapped over lines", {"geo-cluster-add", "-c", Base64(Connection()).insert(40, "\n").insert(20, "\r\n")},
       "", kDemo, "Added destination cluster ID lm-paris.\nOK\n", "", 0,
       {"POST /georeplication/destinationclusters " + kSentConnection + "}"}},
      {"a skip inside the string is overridden", {"geo-cluster-add", "-c", Base64(Connection(R"(,"skip_ssl_validation":true)"))},
       "", kDemo, "Added destination cluster ID lm-paris.\nOK\n", "", 0,
       {"POST /georeplication/destinationclusters " + kSentConnection + "}"}},
      {"connection string is required", {"geo-cluster-add", "-r", "https://x.example.net"}, "", kDemo, "",
       kFailed + "--cluster-connect is a required flag for this cluster.\n\n", 1, {}},
      {"no API address here", {"geo-cluster-add", "-c", Base64(Connection()), "-r", "https://x.example.net"}, "", kDemo,
       "", kFailed + "--api-address is not a supported flag for this cluster.\n\n", 1, {}},
      {"no API key here", {"geo-cluster-add", "-c", Base64(Connection()), "-k", "k"}, "", kDemo, "",
       kFailed + "--api-key is not a supported flag for this cluster.\n\n", 1, {}},
      {"not Base64", {"geo-cluster-add", "-c", "not base64!"}, "", kDemo, "",
       kFailed + "The value for the '--cluster-connect' option is not valid. Please rerun 'orbctl lm "
                 "geo-cluster-connect' on the destination cluster to generate the connection information.\n\n",
       1, {}},
      {"an unknown key", {"geo-cluster-add", "-c", Base64(Connection(R"(,"api_key":"x")"))}, "", kDemo, "",
       invalid_json, 1, {}},
      {"not an object", {"geo-cluster-add", "-c", Base64("[1,2]")}, "", kDemo, "", invalid_json, 1, {}},
      {"a value of the wrong type", {"geo-cluster-add", "-c", Base64(R"({"api_address":7})")}, "", kDemo, "",
       invalid_json, 1, {}},
  };
  for (const E2ECase& c : cases) Operator(c);
}

TEST_F(GeoE2E, RemovingDestinations) {
  const E2ECase cases[] = {
      {"only OK", {"geo-cluster-remove", "-d", "frankfurt"}, "", kDemo, "OK\n", "", 0,
       {"DELETE /georeplication/destinationclusters/frankfurt"}},
      {"unreachable", {"geo-cluster-remove", "--destination", "tokyo"}, "", kDemo, "",
       kApiFailure + "50310. Destination cluster 'tokyo' cannot be reached. Remove it with force to drop it "
                     "anyway.\n\n",
       1, {"DELETE /georeplication/destinationclusters/tokyo"}},
      {"unreachable, forced", {"geo-cluster-remove", "-d", "tokyo", "--force"}, "", kDemo, "OK\n", "", 0,
       {"DELETE /georeplication/destinationclusters/tokyo?force=true"}},
      {"id required", {"geo-cluster-remove", "-f"}, "", kDemo, "", kFailed + "--destination is a required flag\n\n", 1,
       {}},
  };
  for (const E2ECase& c : cases) Older(c);
}

TEST_F(GeoE2E, CredentialsForAnOrigin) {
  const std::string url = Sandbox().BaseUrl();
  const std::string connection =
      R"({"api_address":")" + url +
      R"(","api_cert":"-----BEGIN CERTIFICATE-----\nU0FOREJPWCBBUEkgQ0E=\n-----END CERTIFICATE-----\n",)"
      R"("auth":"scram-sha-512","scram_sha_512_username":"georep-sandbox",)"
      R"("scram_sha_512_password":"Sandbox-Scram-Secret-7f3a",)"
      R"("tls_cert":"-----BEGIN CERTIFICATE-----\nU0FOREJPWCBLQUZLQSBDQQ==\n-----END CERTIFICATE-----\n",)"
      R"("tls_key":"-----BEGIN PRIVATE KEY-----\nU0FOREJPWCBQUklWQVRFIEtFWQ==\n-----END PRIVATE KEY-----\n"})";
  const std::string key_text =
      "' was created. Copy & paste the following arguments when adding this cluster as a geo-replication "
      "destination cluster with 'orbctl lm geo-cluster-add'\n\n--api-address " + url + " --api-key ";
  const E2ECase older[] = {
      {"API key with a label", {"geo-cluster-apikey", "-n", "to-paris"}, "", kDemo,
       "API key labelled 'to-paris" + key_text + "51d70a3012779d1b4e74debbd95f82b8\n\nOK\n", "", 0,
       {R"(POST /georeplication/apikey {"name":"to-paris"})"}},
      {"the server picks the label", {"geo-cluster-apikey"}, "", kDemo,
       "API key labelled 'zyjqb" + key_text + "51d70a3012779d1b4e74debbd95f82b8\n\nOK\n", "", 0,
       {R"(POST /georeplication/apikey {"name":""})"}},
      {"API key as JSON", {"geo-cluster-apikey", "-n", "k1", "--json"}, "", kDemo,
       R"({"name":"k1","api_address":")" + url + R"(","api_key":"51d70a3012779d1b4e74debbd95f82b8"})" "\n", "", 0,
       {R"(POST /georeplication/apikey {"name":"k1"})"}},
      {"connection needs v10", {"geo-cluster-connect"}, "", kDemo, "",
       kFailed + "This command is supported in Lumora v10.0 and later.\n\n", 1, {}},
  };
  for (const E2ECase& c : older) Older(c);
  const E2ECase operator_based[] = {
      {"connection string", {"geo-cluster-connect"}, "", kDemo,
       "To add this cluster as a geo-replication destination cluster, use the following Base64 string with the "
       "'--cluster-connect' option on the 'orbctl lm geo-cluster-add' command on the origin cluster:\n" +
           Base64(connection) + "\n\nOK\n",
       "", 0, {"GET /georeplication/cluster"}},
      {"connection as JSON, not Base64", {"geo-cluster-connect", "--json"}, "", kDemo, connection + "\n", "", 0,
       {"GET /georeplication/cluster"}},
      {"no API keys on v10", {"geo-cluster-apikey", "-n", "k"}, "", kDemo, "",
       kFailed + "This command is not supported in Lumora v10.0 and later.\n\n", 1, {}},
  };
  for (const E2ECase& c : operator_based) Operator(c);
}

TEST_F(GeoE2E, CreatingReplicators) {
  const std::string tokyo =
      "Geo-replicator details\n"
      "Geo-replicator name   Status    Origin bootstrap servers   \n"
      "sandbox-to-tokyo      RUNNING   " + kBootstrap + "   \n"
      "\nGeo-replicated topics\n"
      "Geo-replicator name   Origin topic   Destination topic   \n"
      "sandbox-to-tokyo      orders         fra.orders   \n"
      "sandbox-to-tokyo      payments       fra.payments   \n"
      "OK\n";
  const E2ECase cases[] = {
      {"--from in capitals is sent as typed",
       {"geo-replicator-create", "-d", "tokyo", "-t", "orders,payments", "-p", "fra.", "-f", "LATEST"}, "", kDemo,
       tokyo, "", 0,
       {R"(POST /georeplication/destinationclusters/tokyo/georeplicators {"topics":[{"name":"orders"},{"name":"payments"}],"georeplicated_topic_prefix":"fra.","initial_consumer_offset":"LATEST"})"}},
      {"as JSON", {"geo-replicator-create", "-d", "tokyo", "-t", "sms", "--json"}, "", kDemo,
       R"({"name":"sandbox-to-tokyo","status":"RUNNING","origin_bootstrap_servers":")" + kBootstrap +
           R"(","topics":[{"origin_topic_name":"sms","destination_topic_name":"sms"}]})" "\n",
       "", 0,
       {R"(POST /georeplication/destinationclusters/tokyo/georeplicators {"topics":[{"name":"sms"}]})"}},
      {"one replicator per destination", {"geo-replicator-create", "-d", "frankfurt", "-t", "sms"}, "", kDemo, "",
       kApiFailure + "40911. A geo-replicator to destination cluster 'frankfurt' already exists; add topics to it "
                     "instead.\n\n",
       1, {R"(POST /georeplication/destinationclusters/frankfurt/georeplicators {"topics":[{"name":"sms"}]})"}},
      {"unknown topic", {"geo-replicator-create", "-d", "tokyo", "-t", "nope"}, "", kDemo, "",
       kApiFailure + "40401. Topic 'nope' not found.\n\n", 1,
       {R"(POST /georeplication/destinationclusters/tokyo/georeplicators {"topics":[{"name":"nope"}]})"}},
      {"unknown --from", {"geo-replicator-create", "-d", "tokyo", "-t", "sms", "--from", "now"}, "", kDemo, "",
       kFailed + "--from must be 'earliest' or 'latest'.\n\n", 1, {}},
      {"destination first", {"geo-replicator-create", "-t", "sms"}, "", kDemo, "",
       kFailed + "--destination is a required flag.\n\n", 1, {}},
      {"then topics", {"geo-replicator-create", "-d", "tokyo"}, "", kDemo, "",
       kFailed + "--topics is a required flag.\n\n", 1, {}},
      {"trailing comma", {"geo-replicator-create", "-d", "tokyo", "-t", "orders,"}, "", kDemo, "",
       kFailed + "--topics contains an empty topic name: 'orders,'. Separate topic names with single commas.\n\n", 1,
       {}},
      {"double comma", {"geo-replicator-create", "-d", "tokyo", "-t", "orders,,sms"}, "", kDemo, "",
       kFailed + "--topics contains an empty topic name: 'orders,,sms'. Separate topic names with single "
                 "commas.\n\n",
       1, {}},
  };
  for (const E2ECase& c : cases) Older(c);
}

TEST_F(GeoE2E, ReplicatorActions) {
  const std::string frankfurt = "/georeplication/destinationclusters/frankfurt/georeplicators/sandbox-to-frankfurt";
  const E2ECase cases[] = {
      {"pause", {"geo-replicator-pause", "-d", "frankfurt", "-n", "sandbox-to-frankfurt"}, "", kDemo,
       "Geo-replicator pause accepted.\nOK\n", "", 0, {"PUT " + frankfurt + R"(/status {"status":"PAUSED"})"}},
      {"resume", {"geo-replicator-resume", "--destination", "frankfurt", "--name", "sandbox-to-frankfurt"}, "", kDemo,
       "Geo-replicator resume accepted.\nOK\n", "", 0, {"PUT " + frankfurt + R"(/status {"status":"RUNNING"})"}},
      {"restart", {"geo-replicator-restart", "-d", "frankfurt", "-n", "sandbox-to-frankfurt"}, "", kDemo,
       "Geo-replicator restart accepted.\nOK\n", "", 0, {"PUT " + frankfurt + R"(/status {"status":"RESTART"})"}},
      {"delete", {"geo-replicator-delete", "-d", "frankfurt", "-n", "sandbox-to-frankfurt"}, "", kDemo,
       "Geo-replicator successfully deleted.\nOK\n", "", 0, {"DELETE " + frankfurt}},
      {"add topics", {"geo-replicator-topics-add", "-d", "frankfurt", "-n", "sandbox-to-frankfurt", "-t", "sms,emails"},
       "", kDemo, "Geo-replicator topics successfully updated.\nOK\n", "", 0,
       {"PATCH " + frankfurt + R"(/topics {"operation":"ADD","topics":["sms","emails"]})"}},
      {"remove topics", {"geo-replicator-topics-remove", "-d", "frankfurt", "-n", "sandbox-to-frankfurt", "-t", "orders"},
       "", kDemo, "Geo-replicator topics successfully updated.\nOK\n", "", 0,
       {"PATCH " + frankfurt + R"(/topics {"operation":"REMOVE","topics":["orders"]})"}},
      {"remove a topic not replicated",
       {"geo-replicator-topics-remove", "-d", "frankfurt", "-n", "sandbox-to-frankfurt", "-t", "sms"}, "", kDemo, "",
       kApiFailure + "40411. Topic 'sms' is not replicated by geo-replicator 'sandbox-to-frankfurt'.\n\n", 1,
       {"PATCH " + frankfurt + R"(/topics {"operation":"REMOVE","topics":["sms"]})"}},
      {"unknown replicator", {"geo-replicator-pause", "-d", "frankfurt", "-n", "nope"}, "", kDemo, "",
       kApiFailure + "40411. Geo-replicator 'nope' not found.\n\n", 1,
       {R"(PUT /georeplication/destinationclusters/frankfurt/georeplicators/nope/status {"status":"PAUSED"})"}},
      {"destination required", {"geo-replicator-resume", "-n", "x"}, "", kDemo, "",
       kFailed + "--destination is a required flag.\n\n", 1, {}},
      {"name required", {"geo-replicator-delete", "-d", "frankfurt"}, "", kDemo, "",
       kFailed + "--name is a required flag.\n\n", 1, {}},
      {"topics required", {"geo-replicator-topics-add", "-d", "frankfurt", "-n", "sandbox-to-frankfurt"}, "", kDemo,
       "", kFailed + "--topics is a required flag.\n\n", 1, {}},
      {"leading comma", {"geo-replicator-topics-remove", "-d", "frankfurt", "-n", "sandbox-to-frankfurt", "-t", ",sms"},
       "", kDemo, "",
       kFailed + "--topics contains an empty topic name: ',sms'. Separate topic names with single commas.\n\n", 1,
       {}},
  };
  for (const E2ECase& c : cases) Older(c);
  // On v10 the name shown by geo-cluster is the one these commands take.
  Operator({"pause by the shown name", {"geo-replicator-resume", "-d", "dublin", "-n", "sandbox"}, "", kDemo,
            "Geo-replicator resume accepted.\nOK\n", "", 0,
            {R"(PUT /georeplication/destinationclusters/dublin/georeplicators/sandbox/status {"status":"RUNNING"})"}});
}

// What geo-cluster-connect prints on a destination, geo-cluster-add takes on
// an origin: here the sandbox plays both, so the details sent are its own.
TEST_F(GeoE2E, ConnectionStringTravelsFromDestinationToOrigin) {
  auto& sb = Sandbox();
  sb.Reset("demo");
  TempHome home;
  InitPrivate(home, sb, Installation::kOperatorBased);
  RunResult connect = RunLumora({"geo-cluster-connect"}, home.Env());
  ASSERT_EQ(connect.exit_status, 0) << connect.stderr_text;
  const size_t colon = connect.stdout_text.find(":\n");
  ASSERT_NE(colon, std::string::npos);
  const std::string encoded =
      connect.stdout_text.substr(colon + 2, connect.stdout_text.find('\n', colon + 2) - colon - 2);
  const std::string details = RunLumora({"geo-cluster-connect", "--json"}, home.Env()).stdout_text;
  sb.ClearJournal();
  RunResult added = RunLumora({"geo-cluster-add", "--cluster-connect", encoded}, home.Env());
  EXPECT_EQ(added.stdout_text, "Added destination cluster ID 127.\nOK\n");
  EXPECT_EQ(added.exit_status, 0) << added.stderr_text;
  EXPECT_THAT(JournalRequests(sb.Journal()),
              ::testing::ElementsAre("POST /georeplication/destinationclusters " + details.substr(0, details.size() - 1)));
}

// Geo-replication and the ACL listing belong to private installations: the
// public CLI does not have them.
TEST_F(GeoE2E, NotRegisteredOnThePublicCloud) {
  for (const char* name : {"geo-clusters", "geo-cluster-add", "geo-replicator-create", "acls"}) {
    Check({name, {name}, "", kDemo, "", std::string("No help topic for '") + name + "'\n", 3, {}});
  }
}

// Each command leaves the destination as the next view shows it.
TEST_F(GeoE2E, ChangesShowInTheNextView) {
  auto& sb = Sandbox();
  sb.Reset("demo");
  TempHome home;
  InitPrivate(home, sb, Installation::kOlder);
  const std::vector<std::vector<std::string>> steps = {
      {"geo-replicator-pause", "-d", "frankfurt", "-n", "sandbox-to-frankfurt"},
      {"geo-replicator-topics-remove", "-d", "frankfurt", "-n", "sandbox-to-frankfurt", "-t", "orders"},
      {"geo-replicator-topics-add", "-d", "frankfurt", "-n", "sandbox-to-frankfurt", "-t", "sms"},
  };
  for (const auto& step : steps) ASSERT_EQ(RunLumora(step, home.Env()).exit_status, 0);
  RunResult shown = RunLumora({"geo-cluster", "-d", "frankfurt"}, home.Env());
  EXPECT_THAT(shown.stdout_text, ::testing::HasSubstr("sandbox-to-frankfurt   PAUSED   "));
  EXPECT_THAT(shown.stdout_text,
              ::testing::HasSubstr("Geo-replicator name    Origin topic   Destination topic   \n"
                                   "sandbox-to-frankfurt   payments       payments   \n"
                                   "sandbox-to-frankfurt   sms            sms   \nOK\n"));
  ASSERT_EQ(RunLumora({"geo-cluster-remove", "-d", "frankfurt"}, home.Env()).exit_status, 0);
  EXPECT_EQ(RunLumora({"geo-clusters"}, home.Env()).stdout_text, "Destination cluster ID   \ndublin   \ntokyo   \nOK\n");
}

// The connection answer and the bodies of geo-cluster-add carry a password,
// a TLS private key and API keys: the trace shows the exchanges with all of
// them masked, on standard error and in a trace file (created 0600).
TEST_F(GeoE2E, TraceMasksKeysAndPasswords) {
  auto& sb = Sandbox();
  const std::vector<std::string> secrets = {"Sandbox-Scram-Secret-7f3a", "U0FOREJPWCBQUklWQVRFIEtFWQ==",
                                            "Paris-Scram-Pw", "Paris-Tls-Key", "Paris-Api-Key",
                                            "51d70a3012779d1b4e74debbd95f82b8"};
  struct Run {
    std::vector<std::string> args;
    bool operator_based;
  };
  const Run runs[] = {
      {{"geo-cluster-connect"}, true},
      {{"geo-cluster-connect", "--json"}, true},
      {{"geo-cluster-add", "-c", Base64(Connection())}, true},
      {{"geo-cluster-add", "-r", "https://lm-paris.example.net", "-k", "Paris-Api-Key"}, false},
      {{"geo-cluster-apikey", "-n", "k"}, false},
  };
  for (const Run& run : runs) {
    SCOPED_TRACE(run.args[0] + (run.args.size() > 1 ? " " + run.args[1] : ""));
    for (bool to_file : {false, true}) {
      sb.Reset("demo");
      TempHome home;
      InitPrivate(home, sb, run.operator_based ? Installation::kOperatorBased : Installation::kOlder);
      EnvVars env = home.Env();
      const std::string trace_file = home.Dir() + "/trace.log";
      env["NVCLOUD_TRACE"] = to_file ? trace_file : "true";
      RunResult r = RunLumora(run.args, env);
      ASSERT_EQ(r.exit_status, 0) << r.stderr_text;
      std::string trace = r.stderr_text;
      if (to_file) {
        struct stat info {};
        ASSERT_EQ(::stat(trace_file.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        std::ifstream in(trace_file);
        trace.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      }
      EXPECT_THAT(trace, ::testing::HasSubstr("[PRIVATE DATA HIDDEN]"));
      for (const std::string& secret : secrets) EXPECT_THAT(trace, ::testing::Not(::testing::HasSubstr(secret)));
    }
  }
}

}  // namespace
}  // namespace lumora::testing
