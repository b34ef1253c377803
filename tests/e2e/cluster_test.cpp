// The cluster, broker and configuration commands, run as the host runs
// them, against the sandbox: what the user sees and the requests the
// instance received, on both CLIs and on operator-based installations.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "e2e/installation_case.h"
#include "e2e/table_text.h"
#include "support/lm_support.h"

namespace lumora::testing {
namespace {

// Columns of the short configuration table, shared by the broker, cluster and cluster-config
// views; the verbose view below adds Source, Default? and Read-only?.
const std::vector<std::string> kConfigHeader = {"Name", "Value", "Sensitive?"};
// Six columns in the order the verbose rows are written; expect_row further down always fills
// Sensitive? with "false", so it is only used for keys that are not secret.
const std::vector<std::string> kVerboseHeader = {"Name",     "Value",      "Source",
                                                 "Default?", "Sensitive?", "Read-only?"};
// Tests append the server's error_code, a period and the message. For a 503 whose body has
// error_code 50301 and message "Kafka is down", the line reads "Status code: 50301. Kafka is
// down", so the number comes from the body, not from the HTTP status.
const std::string kApiFailure = kFailed + "Lumora API request failed:\nError response from server. Status code: ";

// The three sandbox brokers with their racks. The leading blank line separates this table from
// whatever is printed above it.
const std::string kBrokers = "\nDetails for brokers\n" + Table({{"ID", "Host", "Port", "Rack"},
                                                                 {"0", "kafka-0.lm-sandbox.local", "9093", "zone-1"},
                                                                 {"1", "kafka-1.lm-sandbox.local", "9093", "zone-2"},
                                                                 {"2", "kafka-2.lm-sandbox.local", "9093", "zone-3"}});
// Cluster table followed by the broker list; ShowingTheCluster and the final check of the levels
// test both expect exactly this head.
const std::string kClusterHead =
    "Details for cluster\n" + Table({{"Cluster ID", "Controller"}, {"lm-sandbox-cluster", "0"}}) + kBrokers;

// Four entries of broker 1 in the demo seed: a static value, a cluster-wide
// dynamic default, the broker's own dynamic value and a sensitive default.
const std::string kFourKeys = "/^(broker.id|min.insync|num.io|ssl)/";
// kFourKeys percent-encoded as a query value ("/" as %2F, "(" as %28, "|" as %7C, and so on).
// verbose=true is sent even when the user did not pass --verbose, as the short-table case below
// shows.
const std::string kFourKeysQuery = "config_filter=%2F%5E%28broker.id%7Cmin.insync%7Cnum.io%7Cssl%29%2F&verbose=true";

// A private home logged in to the sandbox, for commands that build on each
// other.
struct PrivateSession {
  // Owned by the session, so every Run shares one home and its stored login; later commands see
  // earlier ones' effects.
  TempHome home;
  // Order matters: the sandbox is switched to private auth before logging in, and the endpoints
  // are stored only after the login exists in the home.
  explicit PrivateSession(const SandboxProcess& sb) {
    sb.Settings({{"auth", "private"}});
    LogInPrivate(home, sb);
    StoreSandboxEndpoints(home, sb);
  }
  // stdin_text feeds prompts, such as the "y\n" that confirms a static change restarting all
  // brokers.
  RunResult Run(const std::vector<std::string>& args, const std::string& stdin_text = "") {
    return RunLumora(args, home.Env(), stdin_text);
  }
};

// Adds nothing to CaseSuite; the tests use its Check, CheckOn and Sandbox.
class ClusterE2E : public CaseSuite {};

TEST_F(ClusterE2E, ShowingTheCluster) {
  // With a cluster-wide dynamic value, the configuration table follows the head and the run ends
  // with OK.
  const std::string with_configs = kClusterHead + "\nDetails for cluster configuration\n" +
                                   Table({kConfigHeader, {"min.insync.replicas", "2", "false"}}) + "OK\n";
  // Positional cases fill E2ECase in declaration order: title, args, stdin_text, setup, out, err,
  // status, requests, the same order the designated cases use.
  const E2ECase cases[] = {
      {"brokers and cluster-wide configuration", {"cluster"}, "", Seeded("demo"), with_configs, "", 0,
       {"GET /admin/cluster"}},
      {.title = "private",
       .args = {"cluster"},
       .setup = Seeded("demo"),
       .out = with_configs,
       .requests = {"GET /admin/cluster"},
       .cli = kPrivateCLI},
      {"no dynamic configuration: no OK line", {"cluster"}, "", nullptr,
       kClusterHead + "No cluster-wide dynamic configurations found.\n", "", 0, {"GET /admin/cluster"}},
      {"JSON is the server's body", {"cluster", "--json"}, "",
       [](const SandboxProcess& sb) {
         // With --json the body is printed verbatim plus a newline; it is not reformatted into the
         // sandbox's real cluster.
         sb.Fault({.path = "/admin/cluster", .status = 200, .body = R"({"id":"c1","controller":{"id":2}})"});
       },
       R"({"id":"c1","controller":{"id":2}})" "\n", "", 0, {"GET /admin/cluster"}},
      {"a positional argument is a usage failure", {"cluster", "extra"}, "", nullptr, "",
       kFailed + "Incorrect usage.\n\n" + HelpOf("cluster"), 1, {}},
      {"server error", {"cluster"}, "",
       [](const SandboxProcess& sb) {
         // The 503 is not printed; only the body's error_code and message reach the user.
         sb.Fault({.path = "/admin/cluster", .status = 503, .body = R"({"error_code":50301,"message":"Kafka is down"})"});
       },
       "", kApiFailure + "50301. Kafka is down\n\n", 1, {"GET /admin/cluster"}},
  };
  // Each case runs on its own and must match output, error text, exit status and the exact list of
  // requests.
  for (const E2ECase& c : cases) Check(c);
}

TEST_F(ClusterE2E, ShowingABroker) {
  // Broker 1 has one dynamic value in the demo seed, so its configuration table has a single row.
  const std::string broker1 = "Details for broker\n" +
                              Table({{"ID", "Host", "Port", "Rack"}, {"1", "kafka-1.lm-sandbox.local", "9093", "zone-2"}}) +
                              "\nDetails for broker configuration\n" +
                              Table({kConfigHeader, {"num.io.threads", "16", "false"}}) + "OK\n";
  // One message covers a missing, a non-numeric and a negative id. Those cases expect no requests,
  // so validation happens before anything is sent.
  const std::string required = kFailed + "Broker id is required. The value must be 0 or greater.\n\n";
  const E2ECase cases[] = {
      {"positional id", {"broker", "1"}, "", Seeded("demo"), broker1, "", 0, {"GET /admin/brokers/1"}},
      {.title = "--broker, private",
       .args = {"broker", "--broker", "1"},
       .setup = Seeded("demo"),
       .out = broker1,
       .requests = {"GET /admin/brokers/1"},
       .cli = kPrivateCLI},
      {"no dynamic configuration: the header alone", {"broker", "2"}, "", Seeded("demo"),
       "Details for broker\n" +
           Table({{"ID", "Host", "Port", "Rack"}, {"2", "kafka-2.lm-sandbox.local", "9093", "zone-3"}}) +
           "\nDetails for broker configuration\n" + Table({kConfigHeader}) + "OK\n",
       "", 0, {"GET /admin/brokers/2"}},
      {"JSON is the server's body", {"broker", "0", "--json"}, "", nullptr,
       R"({"id":0,"host":"kafka-0.lm-sandbox.local","port":9093,"rack":"zone-1"})" "\n", "", 0,
       {"GET /admin/brokers/0"}},
      {"no id", {"broker"}, "", nullptr, "", required, 1, {}},
      {"id not a number", {"broker", "one"}, "", nullptr, "", required, 1, {}},
      {"negative id", {"broker", "--broker", "-1"}, "", nullptr, "", required, 1, {}},
      {.title = "unknown broker",
       .args = {"broker", "9"},
       .err = kApiFailure + "40403. Broker '9' not found.\n\n",
       .status = 1,
       .requests = {"GET /admin/brokers/9"},
       .cli = kPrivateCLI},
  };
  // The unknown-broker case passes validation locally and fails only on the server's 40403.
  for (const E2ECase& c : cases) Check(c);
}

TEST_F(ClusterE2E, ReadingBrokerConfiguration) {
  // Both the short and the verbose run send this same request; only the printed columns differ.
  const std::string path = "GET /admin/brokers/1/configs?" + kFourKeysQuery;
  // The sensitive keystore password shows as "<default>", with Sensitive? true.
  const std::string short_table = Table({kConfigHeader,
                                         {"broker.id", "1", "false"},
                                         {"min.insync.replicas", "2", "false"},
                                         {"num.io.threads", "16", "false"},
                                         {"ssl.keystore.password", "<default>", "true"}}) +
                                  "OK\n";
  // Source distinguishes the four levels named above the kFourKeys declaration; Read-only? is true
  // for broker.id and the password but false for the two dynamic keys.
  const std::string verbose_table =
      Table({kVerboseHeader,
             {"broker.id", "1", "STATIC_BROKER_CONFIG", "false", "false", "true"},
             {"min.insync.replicas", "2", "DYNAMIC_DEFAULT_BROKER_CONFIG", "false", "false", "false"},
             {"num.io.threads", "16", "DYNAMIC_BROKER_CONFIG", "false", "false", "false"},
             {"ssl.keystore.password", "<default>", "DEFAULT_CONFIG", "true", "true", "true"}}) +
      "OK\n";
  // A plain key filter goes unencoded, while "/(/" becomes %2F%28%2F. The client sends even an
  // invalid regular expression and reports the server's 40001 refusal.
  const E2ECase cases[] = {
      {"short table, full details asked for", {"broker-config", "1", "-f", kFourKeys}, "", Seeded("demo"),
       short_table, "", 0, {path}},
      {.title = "verbose, private",
       .args = {"broker-config", "--broker", "1", "--filter", kFourKeys, "--verbose"},
       .setup = Seeded("demo"),
       .out = verbose_table,
       .requests = {path},
       .cli = kPrivateCLI},
      {"JSON is the server's body", {"broker-config", "1", "-f", "num.io.threads", "--json"}, "", Seeded("demo"),
       R"([{"name":"num.io.threads","value":"16","source":"DYNAMIC_BROKER_CONFIG"}])" "\n", "", 0,
       {"GET /admin/brokers/1/configs?config_filter=num.io.threads&verbose=true"}},
      {"no id", {"broker-config", "-v"}, "", nullptr, "",
       kFailed + "Broker id is required. The value must be 0 or greater.\n\n", 1, {}},
      {.title = "a bad filter is the server's to refuse",
       .args = {"broker-config", "1", "-f", "/(/"},
       .err = kApiFailure + "40001. Invalid regular expression in filter '/(/': missing ): (\n\n",
       .status = 1,
       .requests = {"GET /admin/brokers/1/configs?config_filter=%2F%28%2F&verbose=true"},
       .cli = kPrivateCLI},
      {"changing is not offered on the public cloud", {"broker-config", "1", "-c", "num.io.threads=2"}, "", nullptr,
       "", "Incorrect Usage: The following argument was not expected: -c\n\n" + HelpOf("broker-config"), 1, {}},
  };
  // The public-cloud case rejects -c as an unexpected argument before any request.
  for (const E2ECase& c : cases) Check(c);
}

TEST_F(ClusterE2E, ReadingClusterConfiguration) {
  // cluster-config reads the same GET /admin/cluster as the cluster command. Its JSON is built
  // from the configuration list, so with no list it prints null rather than the body.
  const E2ECase cases[] = {
      {.title = "the cluster-wide defaults of the brokers",
       .args = {"cluster-config"},
       .setup = Seeded("demo"),
       .out = "Default configuration parameters for brokers in the cluster\n" +
              Table({kConfigHeader, {"min.insync.replicas", "2", "false"}}) + "OK\n",
       .requests = {"GET /admin/cluster"},
       .cli = kPrivateCLI},
      {.title = "none set: the no-overrides line, then OK",
       .args = {"cluster-config"},
       .out = "No default configuration parameters for brokers in the cluster\nOK\n",
       .requests = {"GET /admin/cluster"},
       .cli = kPrivateCLI},
      {.title = "JSON is built by the command from the list",
       .args = {"cluster-config", "--json"},
       .setup = Seeded("demo"),
       .out = R"([{"name":"min.insync.replicas","value":"2","source":"DYNAMIC_DEFAULT_BROKER_CONFIG"}])" "\n",
       .requests = {"GET /admin/cluster"},
       .cli = kPrivateCLI},
      {.title = "JSON of a missing list is null",
       .args = {"cluster-config", "--json"},
       .out = "null\n",
       .requests = {"GET /admin/cluster"},
       .cli = kPrivateCLI},
      {.title = "server error",
       .args = {"cluster-config"},
       .setup = [](const SandboxProcess& sb) { sb.Fault({.path = "/admin/cluster"}); },
       .err = kApiFailure + "50000. Injected failure\n\n",
       .status = 1,
       .requests = {"GET /admin/cluster"},
       .cli = kPrivateCLI},
  };
  // The injected fault gives error code 50000 and "Injected failure" when no body is given.
  for (const E2ECase& c : cases) Check(c);
}

TEST_F(ClusterE2E, ChangingBrokerAndClusterConfiguration) {
  // The option text that failed is printed on the line after this prefix, then the reason.
  const std::string parse_failed = kFailed + "Parsing configuration option failed.\n";
  // Every case here runs on the private CLI against the demo seed; only the outcome and optional
  // stdin differ.
  auto private_case = [](std::string title, std::vector<std::string> args, std::string out, std::string err,
                         int status, std::vector<std::string> requests, std::string stdin_text = "") {
    return E2ECase{.title = title, .args = args, .stdin_text = stdin_text, .setup = Seeded("demo"), .out = out,
                   .err = err, .status = status, .requests = requests, .cli = kPrivateCLI};
  };
  // The expected stdout has the prompt followed directly by the typed answer, so the answer's echo
  // is part of what is compared.
  const std::string static_question = "Are you sure? [y/N]> ";
  // Changes are sent sorted by key: "num.io.threads=12;log.cleaner.threads=3" goes out with
  // log.cleaner.threads first. Static cluster changes go to the configmap path only after "y"; "n"
  // sends nothing and still exits 0.
  const E2ECase cases[] = {
      private_case("broker values, sorted by name", {"broker-config", "1", "-c", "num.io.threads=12;log.cleaner.threads=3"},
                   "Broker configuration updated.\nOK\n", "", 0,
                   {R"(PATCH /admin/brokers/1 {"configs":[{"name":"log.cleaner.threads","value":"3"},{"name":"num.io.threads","value":"12"}]})"}),
      private_case("broker reset to the default", {"broker-config", "--broker", "1", "-c", "num.io.threads", "--default"},
                   "Broker configuration updated.\nOK\n", "", 0,
                   {R"(PATCH /admin/brokers/1 {"configs":[{"name":"num.io.threads","reset_to_default":true}]})"}),
      private_case("a bare key needs --default", {"broker-config", "1", "-c", "num.io.threads"}, "",
                   parse_failed + "num.io.threads\nConfiguration value must have format KEY=VALUE.\n\n", 1, {}),
      private_case("a value with = is refused", {"cluster-config", "-c", "log.cleaner.threads=1=2"}, "",
                   parse_failed + "log.cleaner.threads=1=2\nConfiguration value must have format KEY=VALUE.\n\n", 1,
                   {}),
      private_case("unknown broker key", {"broker-config", "1", "-c", "no.such.key=1"}, "",
                   kApiFailure + "40002. Unknown configuration key 'no.such.key'.\n\n", 1,
                   {R"(PATCH /admin/brokers/1 {"configs":[{"name":"no.such.key","value":"1"}]})"}),
      private_case("read-only broker key", {"broker-config", "1", "-c", "num.partitions=3"}, "",
                   kApiFailure + "40004. Configuration key 'num.partitions' is read-only.\n\n", 1,
                   {R"(PATCH /admin/brokers/1 {"configs":[{"name":"num.partitions","value":"3"}]})"}),
      private_case("unknown broker", {"broker-config", "9", "-c", "num.io.threads=2"}, "",
                   kApiFailure + "40403. Broker '9' not found.\n\n", 1,
                   {R"(PATCH /admin/brokers/9 {"configs":[{"name":"num.io.threads","value":"2"}]})"}),
      private_case("cluster-wide dynamic value, no question", {"cluster-config", "-c", "log.cleaner.threads=4"},
                   "Cluster configuration updated.\nOK\n", "", 0,
                   {R"(PATCH /admin/cluster {"configs":[{"name":"log.cleaner.threads","value":"4"}]})"}),
      private_case("unknown cluster key", {"cluster-config", "-c", "num.partitions=4"}, "",
                   kApiFailure + "40002. Unknown configuration key 'num.partitions'.\n\n", 1,
                   {R"(PATCH /admin/cluster {"configs":[{"name":"num.partitions","value":"4"}]})"}),
      private_case("static configuration after a yes",
                   {"cluster-config", "-c", "num.partitions=6", "--static-config-all-brokers"},
                   static_question + "y\nCluster configuration updated.\nOK\n",
                   "This will restart all brokers in the cluster.\n", 0,
                   {R"(PATCH /kubernetes/configmap/cluster {"configs":[{"name":"num.partitions","value":"6"}]})"},
                   "y\n"),
      private_case("static configuration refused", {"cluster-config", "-c", "num.partitions=6",
                                                    "--static-config-all-brokers"},
                   static_question + "n\n",
                   "This will restart all brokers in the cluster.\nCluster configuration update canceled.\n", 0, {},
                   "n\n"),
  };
  // Cases run in array order against one sandbox seed per case, set up by Check.
  for (const E2ECase& c : cases) Check(c);
}

// Each level shows up in the broker's view with its source: a static value
// under the dynamic ones, and a reset uncovers the level below.
TEST_F(ClusterE2E, BrokerConfigurationShowsEachLevelWithItsSource) {
  // Reset to the demo seed so the starting levels are known: broker 0 has a dynamic
  // log.cleaner.threads of 2.
  auto& sb = Sandbox();
  sb.Reset("demo");
  // One logged-in home for the whole sequence, since each step depends on the one before.
  PrivateSession session(sb);
  // Filters broker 0's verbose view to one key and returns stdout, failing the test on a nonzero
  // exit.
  auto verbose_row = [&](const std::string& key) {
    RunResult r = session.Run({"broker-config", "0", "-v", "-f", key});
    EXPECT_EQ(r.exit_status, 0) << r.stderr_text;
    return r.stdout_text;
  };
  // Builds the one-row verbose table expected for a key; SCOPED_TRACE names the key and source in
  // any failure.
  auto expect_row = [&](const std::string& key, const std::string& value, const std::string& source,
                        const std::string& is_default, const std::string& read_only) {
    SCOPED_TRACE(key + " from " + source);
    EXPECT_EQ(verbose_row(key), Table({kVerboseHeader, {key, value, source, is_default, "false", read_only}}) + "OK\n");
  };
  // Before any change num.partitions comes from the default and is read-only.
  expect_row("num.partitions", "<default>", "DEFAULT_CONFIG", "true", "true");
  // One static change sets both keys for all brokers; "y\n" answers the restart question.
  RunResult changed =
      session.Run({"cluster-config", "-c", "num.partitions=6;log.cleaner.threads=5", "--static-config-all-brokers"},
                  "y\n");
  ASSERT_EQ(changed.exit_status, 0) << changed.stderr_text;
  // The static value now shows, still read-only, which is why it is changed statically rather than
  // dynamically.
  expect_row("num.partitions", "6", "STATIC_BROKER_CONFIG", "false", "true");
  // Broker 0 has its own dynamic value, which wins over the static one.
  expect_row("log.cleaner.threads", "2", "DYNAMIC_BROKER_CONFIG", "false", "false");
  // Resetting broker 0's own dynamic value with -d uncovers the static 5 set above.
  ASSERT_EQ(session.Run({"broker-config", "0", "-c", "log.cleaner.threads", "-d"}).exit_status, 0);
  expect_row("log.cleaner.threads", "5", "STATIC_BROKER_CONFIG", "false", "false");
  // A cluster-wide dynamic default of 7 now sits above the static 5 and is what broker 0 reports.
  ASSERT_EQ(session.Run({"cluster-config", "-c", "log.cleaner.threads=7"}).exit_status, 0);
  expect_row("log.cleaner.threads", "7", "DYNAMIC_DEFAULT_BROKER_CONFIG", "false", "false");
  // Both cluster-wide defaults are listed, sorted by name: log.cleaner.threads before
  // min.insync.replicas.
  EXPECT_EQ(session.Run({"cluster-config"}).stdout_text,
            "Default configuration parameters for brokers in the cluster\n" +
                Table({kConfigHeader, {"log.cleaner.threads", "7", "false"}, {"min.insync.replicas", "2", "false"}}) +
                "OK\n");
  // Resetting both keys with --default empties the cluster-wide list, so the cluster view ends
  // with the no-configurations line and no OK.
  ASSERT_EQ(session.Run({"cluster-config", "-c", "log.cleaner.threads;min.insync.replicas", "--default"}).exit_status,
            0);
  EXPECT_EQ(session.Run({"cluster"}).stdout_text, kClusterHead + "No cluster-wide dynamic configurations found.\n");
}

TEST_F(ClusterE2E, EntityConfiguration) {
  // Same shape as the broker helper, but without stdin, since entity changes never prompt.
  auto private_case = [](std::string title, std::vector<std::string> args, std::string out, std::string err,
                         int status, std::vector<std::string> requests) {
    return E2ECase{.title = title, .args = args, .setup = Seeded("demo"), .out = out, .err = err,
                   .status = status, .requests = requests, .cli = kPrivateCLI};
  };
  const std::string updated = "Entity configuration updated.\nOK\n";
  // A default user or client becomes an empty path segment ("users//configs"). Entity PATCH bodies
  // are a bare array, unlike the broker's {"configs": [...]}, and keys are sorted. Only the three
  // quota keys are accepted, and user principals need a u- or s- prefix.
  const E2ECase cases[] = {
      private_case("a client's quotas", {"entity-config", "--client", "reporting-app"},
                   Table({{"Name", "Value"}, {"consumer_byte_rate", "524288"}, {"request_percentage", "25"}}) + "OK\n",
                   "", 0, {"GET /admin/entities/clients/reporting-app/configs"}),
      private_case("the default user: an empty name", {"entity-config", "--user-default"},
                   Table({{"Name", "Value"}, {"producer_byte_rate", "1048576"}}) + "OK\n", "", 0,
                   {"GET /admin/entities/users//configs"}),
      private_case("both defaults", {"entity-config", "--user-default", "--client-default"},
                   Table({{"Name", "Value"}}) + "OK\n", "", 0, {"GET /admin/entities/users//clients//configs"}),
      private_case("JSON is the server's body", {"entity-config", "--client", "reporting-app", "--json"},
                   R"([{"name":"consumer_byte_rate","value":"524288"},{"name":"request_percentage","value":"25"}])" "\n",
                   "", 0, {"GET /admin/entities/clients/reporting-app/configs"}),
      private_case("user and client set together, keys sorted",
                   {"entity-config", "--user", "u-alice", "--client", "app", "-c",
                    "producer_byte_rate=1024;consumer_byte_rate=2048"},
                   updated, "", 0,
                   {R"(PATCH /admin/entities/users/u-alice/clients/app/configs [{"name":"consumer_byte_rate","value":"2048"},{"name":"producer_byte_rate","value":"1024"}])"}),
      private_case("reset to the default", {"entity-config", "--client", "reporting-app", "-c", "request_percentage",
                                            "--default"},
                   updated, "", 0,
                   {R"(PATCH /admin/entities/clients/reporting-app/configs [{"name":"request_percentage","reset_to_default":true}])"}),
      private_case("a key outside the three quotas", {"entity-config", "--client", "app", "-c", "max.connections=1"},
                   "",
                   kFailed + "Parsing configuration option failed.\nmax.connections=1\nConfiguration key "
                             "'max.connections' is not valid. See 'orbctl lm help entity-config' for a list of valid "
                             "configuration keys.\n\n",
                   1, {}),
      private_case("user principal without prefix", {"entity-config", "--user", "alice"}, "",
                   kFailed + "The user principal must be prefixed with either 'u-' for a user, or 's-' for a service "
                             "ID.\n\n",
                   1, {}),
      private_case("user and default user", {"entity-config", "--user", "s-svc", "--user-default"}, "",
                   kFailed + "Either '--user' or '--user-default' flags can be specified, but not both.\n\n", 1, {}),
      private_case("client and default client", {"entity-config", "--client", "a", "--client-default"}, "",
                   kFailed + "Either '--client' or '--client-default' flags can be specified, but not both.\n\n", 1,
                   {}),
      private_case("no entity", {"entity-config", "-c", "producer_byte_rate=1"}, "",
                   kFailed + "Entity name is required. Specify a user principal, client ID or both.\n\n", 1, {}),
      private_case("server error", {"entity-config", "--client", "a", "-c", "producer_byte_rate=x"}, "",
                   kApiFailure + "50000. Injected failure\n\n", 1,
                   {R"(PATCH /admin/entities/clients/a/configs [{"name":"producer_byte_rate","value":"x"}])"}),
  };
  // Each case is copied so one can be given a different setup in place of the demo seed.
  for (E2ECase c : cases) {
    if (c.title == "server error") {
      // The wildcard path makes every entity request fail, so the PATCH is still recorded but
      // answered with the injected failure.
      c.setup = [](const SandboxProcess& sb) { sb.Fault({.path = "/admin/entities/*"}); };
    }
    Check(c);
  }
}

TEST_F(ClusterE2E, OperatorBasedInstallations) {
  // Changing broker or cluster configuration is refused locally on operator-based installations,
  // with no request.
  const std::string refused = kFailed + "This argument is not supported in Lumora v10.0 and later.\n\n";
  // On these installations defaults are addressed by their own segments (user-default,
  // client-default), and any user principal is accepted without a prefix.
  const E2ECase cases[] = {
      {.title = "broker configuration is not changed here",
       .args = {"broker-config", "1", "-c", "a=b=c"},
       .err = refused,
       .status = 1},
      {.title = "nor is the cluster's, not even statically",
       .args = {"cluster-config", "-c", "num.partitions=6", "--static-config-all-brokers"},
       .err = refused,
       .status = 1},
      {.title = "reading stays",
       .args = {"cluster-config"},
       .out = "No default configuration parameters for brokers in the cluster\nOK\n",
       .requests = {"GET /admin/cluster"}},
      {.title = "defaults by their own segments",
       .args = {"entity-config", "--user-default", "--client-default"},
       .out = Table({{"Name", "Value"}}) + "OK\n",
       .requests = {"GET /admin/entities/user-default/client-default/configs"}},
      {.title = "the default user is the one an empty name addresses",
       .args = {"entity-config", "--user-default"},
       .setup = Seeded("demo"),
       .out = Table({{"Name", "Value"}, {"producer_byte_rate", "1048576"}}) + "OK\n",
       .requests = {"GET /admin/entities/user-default/configs"}},
      {.title = "any principal",
       .args = {"entity-config", "--user", "alice", "--client-default", "-c", "request_percentage=50"},
       .out = "Entity configuration updated.\nOK\n",
       .requests = {R"(PATCH /admin/entities/users/alice/client-default/configs [{"name":"request_percentage","value":"50"}])"}},
  };
  // Copies each case to force the private CLI, then runs it against an operator-based installation
  // of the shared sandbox.
  for (E2ECase c : cases) {
    c.cli = kPrivateCLI;
    CheckOn(Sandbox(), Installation::kOperatorBased, c);
  }
}

// Cluster and entity configuration belong to private installations: on the
// public cloud the commands are not registered at all.
TEST_F(ClusterE2E, PrivateOnlyCommandsAreNotOnThePublicCloud) {
  // Unregistered commands exit with status 3 and a help-topic message rather than a usage failure.
  const E2ECase cases[] = {
      {"cluster-config", {"cluster-config"}, "", nullptr, "", "No help topic for 'cluster-config'\n", 3, {}},
      {"entity-config", {"entity-config", "--user-default"}, "", nullptr, "", "No help topic for 'entity-config'\n",
       3, {}},
  };
  for (const E2ECase& c : cases) Check(c);
}

}  // namespace
}  // namespace lumora::testing
