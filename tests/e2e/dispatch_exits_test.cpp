// How a run ends: every exit status the command application and the
// dispatcher decide, with what the user sees, as the host runs the plugin.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/lm_support.h"

namespace lumora::testing {
namespace {

using ::testing::MatchesRegex;

const std::string kStore = ".nvcloud/plugins/lumora/config.json";

// Homes the login leaves otherwise: the store of a plugin never initialised
// is not there; a public login without a token; a host configuration of the
// private platform whose own CLI has written nothing.
E2ECase NeverInitialised(E2ECase c) {
  c.files.emplace(kStore, kUnset);
  return c;
}
const nlohmann::json kNoToken = {{"IAMToken", ""}, {"IAMRefreshToken", ""}, {"APIEndpoint", ""}};
const nlohmann::json kPrivateNoFiles = {
    {"CloudName", ""}, {"IAMToken", ""}, {"IAMRefreshToken", ""}, {"IAMEndpoint", ""}, {"APIEndpoint", ""}};

const std::string kNoInitOrbctl =
    "FAILED\nLumora plugin is not initialized with API URL. Run 'orbctl lm init' to initialize "
    "configuration settings.\n\n";
const std::string kNoInitNvcloud =
    "FAILED\nLumora plugin is not initialized with API URL. Run 'nvcloud lm init' to initialize "
    "configuration settings.\n\n";
const std::string kNoLogin = "FAILED\nNot logged in. Run 'nvcloud login' to log in.\n\n";
const std::string kOrvisProblem =
    "FAILED\nThere was a problem loading the local Orvis Common Services configuration:\n"
    "open {home}/.orbctl/orbctl.json: No such file or directory\n\n";
const std::string kTopicsHelp =
    "NAME:\n  topics - List the topics.\n\nUSAGE:\n  nvcloud lm topics [--filter FILTER] [--json]\n  \nOPTIONS:\n"
    "  --filter value, -f value  Optional. Filter the list of topics using wildcards (*) or a regular expression "
    "with forward slash (/) delimiters.\n"
    "  --json                    Optional. Format output in JSON. Every topic is returned, as one list.\n\n";

class DispatchExitsE2E : public CaseSuite {};

TEST_F(DispatchExitsE2E, StatusesAndMessages) {
  const E2ECase cases[] = {
      {.title = "a command that works ends with 0", .args = {"topics", "--filter", "orders"},
       .setup = Seeded("demo"), .out = "Topic name   \norders   \n"
                                       "orders-apac   \norders-eu   \n"
                                       "orders-us   \norders.dlq   \n"
                                       "OK\n", .requests = {"GET /admin/topics?mode=cli&page=1&topic_filter=orders"}},
      NeverInitialised({.title = "never initialised: NO_INIT ends with 1, hint names orbctl while NVCLOUD_CLI is unset",
                        .args = {"topics"}, .err = kNoInitOrbctl, .status = 1}),
      NeverInitialised({.title = "NVCLOUD_CLI names the CLI of the hint", .args = {"topics"},
                        .err = kNoInitNvcloud, .status = 1, .env = {{"NVCLOUD_CLI", "nvcloud"}}}),
      NeverInitialised({.title = "private, never initialised: NO_INIT has its chance before the private configuration",
                        .args = {"topics"}, .err = kNoInitOrbctl, .status = 1, .host = kPrivateNoFiles}),
      {.title = "private, no private platform files: ORVIS_CONFIG_PROBLEM ends with 1", .args = {"topics"},
       .err = kOrvisProblem, .status = 1, .host = kPrivateNoFiles},
      NeverInitialised({.title = "private init without private platform files", .args = {"init"},
                        .err = kOrvisProblem, .status = 1, .host = kPrivateNoFiles}),
      {.title = "public, empty token: INIT_NO_LOGIN ends with 1", .args = {"topics"},
       .err = kNoLogin, .status = 1, .host = kNoToken},
      NeverInitialised({.title = "public init with an empty token", .args = {"init"},
                        .err = kNoLogin, .status = 1, .host = kNoToken}),
      {.title = "an undefined option: Incorrect Usage and the command's help, 1", .args = {"topics", "--bogus"},
       .err = "Incorrect Usage: The following argument was not expected: --bogus\n\n" + kTopicsHelp, .status = 1},
      {.title = "a bad integer value", .args = {"topic-create", "--name", "t", "--partitions", "many"},
       .err = "Incorrect Usage: Could not convert: --partitions = many\n"
              "\nNAME:\n  topic-create - Create a topic.\n"
              "\nUSAGE:\n  nvcloud lm topic-create [--name] TOPIC_NAME [--partitions PARTITIONS] [--config "
              "KEY=VALUE[;KEY=VALUE]* ]*\n"
              "  \nOPTIONS:\n  --name value, -n value        Topic name\n"
              "  --partitions value, -p value  Optional. Set the number of partitions for the topic. Default "
              "value is 1 if not set.\n"
              "  --config value, -c value      Optional. Set a configuration option for the topic as a `KEY=VALUE` "
              "pair.\n                                 Multiple --config options can be specified.\n"
              "                                 Each '--config' option can specify a semicolon-delimited list "
              "of assignments.\n                                The following is a list of valid configuration "
              "keys:\n                                    cleanup.policy\n"
              "                                    retention.ms\n"
              "                                    retention.bytes\n"
              "                                    segment.bytes\n"
              "                                    segment.ms\n"
              "                                    segment.index.bytes\n"
              "                                    message.audit.enable\n\n",
       .status = 1},
      {.title = "an unknown command: no help topic, 3", .args = {"nope"},
       .err = "No help topic for 'nope'\n\nThe most similar command is\n\ttopic\n", .status = 3},
      {.title = "a command hidden on the public CLI is not registered", .args = {"geo-clusters"},
       .err = "No help topic for 'geo-clusters'\n", .status = 3},
      {.title = "a command hidden on the private CLI is not registered there", .args = {"mirroring-active-topics"},
       .err = "No help topic for 'mirroring-active-topics'\n", .status = 3, .cli = kPrivateCLI},
      {.title = "help for an unknown command", .args = {"help", "nope"},
       .err = "No help topic for 'nope'\n\nThe most similar command is\n\ttopic\n", .status = 3},
      {.title = "a failure reported by the command ends with 1", .args = {"topic", "--name", "missing"},
       .setup = Seeded("demo"), .status = 1, .requests = {"GET /admin/topics/missing?mode=cli"},
       // The incident id is new for every answer.
       .err_matches = MatchesRegex("FAILED\nLumora API request failed:\n"
                                   "Error response from server\\. Error code: 40401\\. "
                                   "Incident ID: [-0-9a-f]+\\. Topic 'missing' not found\\.\n\n")},
      {.title = "a panic with a text value prints it and ends with 1", .args = {"topics"},
       .out = "decode {home}/.nvcloud/plugins/lumora/config.json: not a JSON object", .status = 1, .files = {{kStore, "[]\n"}}},
      {.title = "help of a command ends with 0", .args = {"topics", "--help"},
       .out = kTopicsHelp},
      {.title = "the version option", .args = {"--version"}, .out = "nvcloud lumora version 10.4.0 (2109201351)\n"},
      NeverInitialised({.title = "a command of the private CLI only, with its options, on the public CLI",
                        .args = {"geo-cluster", "--destination", "x"}, .err = "No help topic for 'geo-cluster'\n", .status = 3}),
  };
  for (const E2ECase& c : cases) Check(c);
}

}  // namespace
}  // namespace lumora::testing
