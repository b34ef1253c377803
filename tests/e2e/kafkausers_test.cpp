// The Kafka user commands on a private installation, against the sandbox's
// user area: listing, showing, creating and deleting users and editing one
// ACL at a time. The demo seed holds order-writer (SCRAM) and
// analytics-reader (TLS).
#include <span>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/lm_support.h"

namespace lumora::testing {
namespace {

// The password the sandbox issues for order-writer.
const std::string kOrderWriterSecret = "5TMt1A1kNn9aos4OrIGS";

// Seeds order-writer and analytics-reader. Cases passing nullptr instead start from an empty user
// area, as the "none" listing shows.
CaseSetup Demo() { return Seeded("demo"); }

// A setup that replaces order-writer's ACLs with `acls_json`.
CaseSetup WriterACLs(const std::string& acls_json) {
  // Seeds the demo first, then PATCHes order-writer keeping scram-sha-512 authentication, so only
  // its ACL list differs from the seed. `acls_json` must be a JSON array text such as "[]"; it is
  // spliced in raw.
  return Both(Demo(), Called("PATCH", "/strimzi/kafkauser/order-writer",
                             R"({"authentication":"scram-sha-512","authorization":{"type":"simple","acls":)" +
                                 acls_json + "}}"));
}

// Builds one ACL by concatenation with keys in the order host, operation, resource{name,
// patternType, type}. Expected PATCH bodies are compared as text, so this order has to match what
// the CLI sends. Values go in unescaped, so callers pass plain names; host defaults to "*".
std::string Acl(const std::string& type, const std::string& name, const std::string& pattern,
                const std::string& operation, const std::string& host = "*") {
  return R"({"host":")" + host + R"(","operation":")" + operation + R"(","resource":{"name":")" + name +
         R"(","patternType":")" + pattern + R"(","type":")" + type + R"("}})";
}

// A setup under which the next request to `path` (of `method`, when set)
// fails with `status` and the service's error body.
CaseSetup Failing(const std::string& path, int status, const std::string& message, const std::string& method = "") {
  // Captures by value, so the setup can run after the caller's strings are gone. The body's
  // error_code equals the HTTP status, so the CLI's text shows that same number, e.g. "Status
  // code: 503. Operator unavailable". An empty method is passed on as it is.
  return [=](const SandboxProcess& sb) {
    sb.Fault({.path = path, .method = method, .status = status,
              .body = nlohmann::json{{"error_code", status}, {"message", message}}.dump()});
  };
}

// The creation request for a user; the defaults are a TLS producer of the
// literal topic orders.
struct NewUser {
  std::string name = "alice";
  // These three flags become canConsume, canProduce and canCreate in the request.
  bool consume = false;
  bool produce = true;
  bool create = false;
  std::string authentication = "tls";
  // "*" is what --all-topics sends, as the first creation case shows.
  std::string topics = "orders";
  std::string topics_pattern = "literal";
  // Empty when no group is given; "*" for --all-groups.
  std::string group{};
  std::string group_pattern = "literal";
  // Empty when -x is not given; its pattern type is still sent as "literal".
  std::string transactional_id{};
  std::string transactional_id_pattern = "literal";
};

// ordered_json keeps insertion order, so the dumped body matches the journaled request text
// exactly. The expected body always holds all eleven keys, including an empty group and
// transactional id with their pattern types.
std::string CreateRequest(const NewUser& u) {
  nlohmann::ordered_json body = {{"name", u.name},
                                 {"canConsume", u.consume},
                                 {"canProduce", u.produce},
                                 {"canCreate", u.create},
                                 {"authentication", u.authentication},
                                 {"topics", u.topics},
                                 {"topicsPatternType", u.topics_pattern},
                                 {"consumerGroup", u.group},
                                 {"consumerGroupPatternType", u.group_pattern},
                                 {"transactionalId", u.transactional_id},
                                 {"transactionalIdPatternType", u.transactional_id_pattern}};
  // The journal form these cases compare: method, path, then the body after a space.
  return "POST /strimzi/ui/kafkauser " + body.dump();
}

// Prefix of failures that came back from the service; refusals of the command line use kFailed
// alone.
const std::string kApiFailure = kFailed + "Lumora API request failed:\n";

// A refusal of the command line: the message, and nothing sent.
struct Refusal {
  // Only what follows the command name; CheckRefusals puts the command in front.
  std::vector<std::string> args;
  // Serves both as the case title and as the expected error line.
  std::string message;
};

// Every case runs on the private platform.
class KafkaUsersE2E : public CaseSuite {
 protected:
  // Takes each case by value, so the private CLI can be set here without every case listing it.
  void CheckAll(std::span<const E2ECase> cases) {
    for (E2ECase c : cases) {
      c.cli = kPrivateCLI;
      Check(c);
    }
  }
  // Every refusal expects exit status 1, nothing on stdout, no setup and an empty request list, so
  // no request may reach the sandbox.
  void CheckRefusals(const std::string& command, std::span<const Refusal> refusals) {
    for (const Refusal& refusal : refusals) {
      std::vector<std::string> args = {command};
      args.insert(args.end(), refusal.args.begin(), refusal.args.end());
      // The error is kFailed, the message and a blank line. The last value puts the run on the
      // private CLI.
      Check({refusal.message, args, "", nullptr, "", kFailed + refusal.message + "\n\n", 1, {}, kPrivateCLI});
    }
  }
};

TEST_F(KafkaUsersE2E, Listing) {
  // The listing keeps the seed's creation order, order-writer first. --json prints the service's
  // body unchanged instead of the table. A 503 shows the service's message after its status.
  const E2ECase cases[] = {
      {"two users in creation order", {"kafka-users"}, "", Demo(),
       "KafkaUser name     Authentication   Authorization   \n"
       "order-writer       scram-sha-512    simple   \n"
       "analytics-reader   tls              simple   \n"
       "OK\n",
       "", 0, {"GET /strimzi/kafkauser"}},
      {"none", {"kafka-users"}, "", nullptr, "No KafkaUsers were found.\nOK\n", "", 0, {"GET /strimzi/kafkauser"}},
      {"--json prints the body as received", {"kafka-users", "--json"}, "", Demo(),
       R"([{"name":"order-writer","authentication":"scram-sha-512","authorization":"simple"},)"
       R"({"name":"analytics-reader","authentication":"tls","authorization":"simple"}])"
       "\n",
       "", 0, {"GET /strimzi/kafkauser"}},
      {"service failure", {"kafka-users"}, "",
       Failing("/strimzi/kafkauser", 503, "Operator unavailable"),
       "", kApiFailure + "Error response from server. Status code: 503. Operator unavailable\n\n", 1,
       {"GET /strimzi/kafkauser"}},
  };
  CheckAll(cases);
}

TEST_F(KafkaUsersE2E, ShowingAUser) {
  // The demo seed's three ACLs for order-writer, in stored order.
  const std::string writer_acls =
      "Resource type   Name               Pattern type   Host   Operation   \n"
      "topic           orders             prefix         *      Write   \n"
      "topic           orders             prefix         *      Describe   \n"
      "topic           __lumora_schemas   literal        *      Read   \n";
  // A TLS user shows CN=<name> as its username and an empty secret. An unknown user prints "No
  // KafkaUsers were found." on stdout and still fails with the 404. No name, and also two
  // positional names, stop before any request.
  const E2ECase cases[] = {
      {"SCRAM user with its credentials", {"kafka-user", "order-writer"}, "", Demo(),
       "KafkaUser name   Authentication   Authorization   Username       Secret   \n"
       "order-writer     scram-sha-512    simple          order-writer   " + kOrderWriterSecret + "   \n\n" +
           writer_acls + "OK\n",
       "", 0, {"GET /strimzi/kafkauser/order-writer"}},
      {"TLS user by --name", {"kafka-user", "--name", "analytics-reader"}, "", Demo(),
       "KafkaUser name     Authentication   Authorization   Username              Secret   \n"
       "analytics-reader   tls              simple          CN=analytics-reader      \n\n"
       "Resource type   Name            Pattern type   Host   Operation   \n"
       "topic           clickstream     literal        *      Read   \n"
       "topic           clickstream     literal        *      Describe   \n"
       "group           analytics-etl   literal        *      Read   \n"
       "OK\n",
       "", 0, {"GET /strimzi/kafkauser/analytics-reader"}},
      {"a user without ACLs", {"kafka-user", "order-writer"}, "", WriterACLs("[]"),
       "KafkaUser name   Authentication   Authorization   Username       Secret   \n"
       "order-writer     scram-sha-512    simple          order-writer   " + kOrderWriterSecret + "   \n\n"
       "No ACLs found.\nOK\n",
       "", 0, {"GET /strimzi/kafkauser/order-writer"}},
      {"unknown user", {"kafka-user", "nobody"}, "", Demo(), "No KafkaUsers were found.\n",
       kApiFailure + "Error response from server. Status code: 404. KafkaUser nobody not found.\n\n", 1,
       {"GET /strimzi/kafkauser/nobody"}},
      {"no name", {"kafka-user"}, "", nullptr, "", kFailed + "KafkaUser name has not been set.\n\n", 1, {}},
      {"two positional names", {"kafka-user", "a", "b"}, "", nullptr, "",
       kFailed + "KafkaUser name has not been set.\n\n", 1, {}},
  };
  CheckAll(cases);
}

// Failures are the service's line plus a line of advice: a 409 adds that the user already exists
// with its authentication type, a 401 that the caller is unauthenticated, a 404 both "was not
// found" and "Unable to create", a 400 "Unable to create". Nothing is sent after the failed POST.
TEST_F(KafkaUsersE2E, CreatingAUser) {
  // A producer gets Write and Describe on the topic; a consumer gets Read and Describe plus Read
  // on the group; -s adds Create. Every user also gets Read on __lumora_schemas, and a creator
  // Alter on it too. The transactional id is sent but shows no ACL for a consumer. With
  // --all-topics the --topic value is dropped with a notice.
  const E2ECase cases[] = {
      {"producer for all topics, --topic ignored",
       {"kafka-user-create", "-n", "alice", "-a", "scram-sha-512", "--producer", "--all-topics", "--topic", "orders"},
       "", nullptr,
       "--topic argument ignored as --all-topics was supplied.\n"
       "KafkaUser name   Authentication   Authorization   Username   Secret   \n"
       "alice            scram-sha-512    simple          alice      jRzqMCENvWwU5cYf57qs   \n\n"
       "Resource type   Name               Pattern type   Host   Operation   \n"
       "topic           *                  literal        *      Write   \n"
       "topic           *                  literal        *      Describe   \n"
       "topic           __lumora_schemas   literal        *      Read   \n\n"
       "Created KafkaUser alice.\nOK\n",
       "", 0,
       {CreateRequest({.authentication = "scram-sha-512", .topics = "*"})}},
      {"consumer with prefixes and a transactional id, as JSON",
       {"kafka-user-create", "-n", "alice", "-a", "tls", "-c", "-t", "orders", "--topic-pattern", "prefix", "-g",
        "billing", "--group-pattern", "prefix", "-x", "tx1", "--json"},
       "", nullptr,
       R"({"name":"alice","authentication":"tls","authorization":{"type":"simple","acls":[)" +
           Acl("topic", "orders", "prefix", "Read") + "," + Acl("topic", "orders", "prefix", "Describe") + "," +
           Acl("group", "billing", "prefix", "Read") + "," + Acl("topic", "__lumora_schemas", "literal", "Read") +
           R"(]},"username":"CN=alice","secret":""})" + "\n",
       "", 0,
       {CreateRequest({.consume = true, .produce = false, .topics_pattern = "prefix", .group = "billing",
                       .group_pattern = "prefix", .transactional_id = "tx1"})}},
      {"consumer, producer and creator",
       {"kafka-user-create", "-n", "alice", "-a", "tls", "-c", "-p", "-s", "-t", "orders", "--all-groups"}, "", nullptr,
       "KafkaUser name   Authentication   Authorization   Username   Secret   \n"
       "alice            tls              simple          CN=alice      \n\n"
       "Resource type   Name               Pattern type   Host   Operation   \n"
       "topic           orders             literal        *      Read   \n"
       "topic           orders             literal        *      Write   \n"
       "topic           orders             literal        *      Create   \n"
       "topic           orders             literal        *      Describe   \n"
       "group           *                  literal        *      Read   \n"
       "topic           __lumora_schemas   literal        *      Read   \n"
       "topic           __lumora_schemas   literal        *      Alter   \n\n"
       "Created KafkaUser alice.\nOK\n",
       "", 0,
       {CreateRequest({.consume = true, .create = true, .group = "*"})}},
      {"existing user: one failure, nothing after it",
       {"kafka-user-create", "-n", "order-writer", "-a", "scram-sha-512", "-p", "-t", "orders"}, "", Demo(), "",
       kApiFailure + "Error response from server. Status code: 409. KafkaUser order-writer already exists.\n"
                     "KafkaUser order-writer with scram-sha-512 authentication type already exists.\n\n",
       1,
       {CreateRequest({.name = "order-writer", .authentication = "scram-sha-512"})}},
      {"refused as unauthenticated", {"kafka-user-create", "-n", "alice", "-a", "tls", "-p", "-t", "orders"}, "",
       Failing("/strimzi/ui/kafkauser", 401, "Unauthorized"), "",
       kApiFailure + "Error response from server. Status code: 401. Unauthorized\n"
                     "You cannot run this command as an unauthenticated user.\n\n",
       1,
       {CreateRequest({})}},
      {"the service knows no such user", {"kafka-user-create", "-n", "alice", "-a", "tls", "-p", "-t", "orders"}, "",
       Failing("/strimzi/ui/kafkauser", 404, "Not found"), "",
       kApiFailure + "Error response from server. Status code: 404. Not found\n"
                     "KafkaUser alice was not found.\nUnable to create KafkaUser alice.\n\n",
       1,
       {CreateRequest({})}},
      {"name the service refuses", {"kafka-user-create", "-n", "Alice", "-a", "tls", "-p", "-t", "orders"}, "",
       nullptr, "",
       kApiFailure + "Error response from server. Status code: 400. Invalid KafkaUser name 'Alice': use lower-case "
                     "letters, digits, '-' and '.', starting and ending with a letter or digit.\n"
                     "Unable to create KafkaUser Alice.\n\n",
       1,
       {CreateRequest({.name = "Alice"})}},
  };
  CheckAll(cases);
}

// Each refusal names the first thing wrong and sends nothing.
TEST_F(KafkaUsersE2E, CreationChecks) {
  // Each refusal has everything before its fault valid, which shows the order of checks: name,
  // authentication given, its exact spelling ("SCRAM-SHA-512" is refused), a role, a topic, a
  // group for consumers, -s only with --producer, then each pattern type, which must be lower-case
  // literal or prefix.
  const Refusal refusals[] = {
      {{"-a", "tls", "-p", "-t", "t"}, "KafkaUser name has not been set."},
      {{"-n", "alice", "-p", "-t", "t"},
       "Authentication type has not been set. Specify one of 'tls' or 'scram-sha-512'."},
      {{"-n", "alice", "-a", "SCRAM-SHA-512", "-p", "-t", "t"},
       "Authentication type must be one of 'tls' or 'scram-sha-512'."},
      {{"-n", "alice", "-a", "tls", "-t", "t"}, "Missing argument. Specify 'producer' or 'consumer'."},
      {{"-n", "alice", "-a", "tls", "-p"}, "Topic name has not been set. Specify '--topic' or '--all-topics'."},
      {{"-n", "alice", "-a", "tls", "-c", "-t", "t"},
       "Consumer group ID has not been set. Specify '--group' or '--all-groups'."},
      {{"-n", "alice", "-a", "tls", "-c", "-s", "-t", "t", "-g", "g"},
       "The --schema-topic-create argument can only be used with the --producer argument."},
      {{"-n", "alice", "-a", "tls", "-p", "-t", "t", "--topic-pattern", "Prefix"},
       "An invalid topic pattern type has been set."},
      {{"-n", "alice", "-a", "tls", "-c", "-t", "t", "-g", "g", "--group-pattern", "glob"},
       "An invalid consumer group pattern type has been set."},
      {{"-n", "alice", "-a", "tls", "-p", "-t", "t", "-x", "x", "--txnid-pattern", "LITERAL"},
       "An invalid transactional ID pattern type has been set."},
  };
  CheckRefusals("kafka-user-create", refusals);
}

TEST_F(KafkaUsersE2E, DeletingAUser) {
  // Without --force the CLI asks. Answering "n" puts the cancel notice on stderr, still exits 0
  // and sends nothing. The name may be positional or given with --name.
  const E2ECase cases[] = {
      {"--force asks nothing", {"kafka-user-delete", "--name", "order-writer", "--force"}, "", Demo(),
       "KafkaUser order-writer deleted.\nOK\n", "", 0, {"DELETE /strimzi/kafkauser/order-writer"}},
      {"answered yes", {"kafka-user-delete", "order-writer"}, "y\n", Demo(),
       "Delete KafkaUser order-writer ? [y/n]> y\nKafkaUser order-writer deleted.\nOK\n", "", 0,
       {"DELETE /strimzi/kafkauser/order-writer"}},
      {"answered no", {"kafka-user-delete", "order-writer"}, "n\n", Demo(),
       "Delete KafkaUser order-writer ? [y/n]> n\n", "KafkaUser deletion canceled.\n", 0, {}},
      {"unknown user", {"kafka-user-delete", "nobody", "--force"}, "", Demo(), "",
       kApiFailure + "Error response from server. Status code: 404. KafkaUser nobody not found.\n\n", 1,
       {"DELETE /strimzi/kafkauser/nobody"}},
      {"no name", {"kafka-user-delete", "--force"}, "", nullptr, "", kFailed + "KafkaUser name has not been set.\n\n",
       1, {}},
  };
  CheckAll(cases);
}

// A GET failure is reported twice: as the service's error and inside the "problem checking" line.
// After a good GET, a failing PATCH adds "Failed to add ACL", and a 404 on it also adds "was not
// found".
TEST_F(KafkaUsersE2E, AddingAnACL) {
  // Every ACL edit reads the user first, then writes its whole ACL list back in one PATCH.
  const std::string get = "GET /strimzi/kafkauser/order-writer";
  // Start of the expected PATCH body, which repeats the user's authentication. Each case closes it
  // with the full list and "]}}".
  const std::string patch = R"(PATCH /strimzi/kafkauser/order-writer {"authentication":"scram-sha-512",)"
                            R"("authorization":{"type":"simple","acls":[)";
  // The seeded ACLs in stored order; a new binding is appended after them.
  const std::string seeded = Acl("topic", "orders", "prefix", "Write") + "," +
                             Acl("topic", "orders", "prefix", "Describe") + "," +
                             Acl("topic", "__lumora_schemas", "literal", "Read");
  // The user table printed after an ACL edit has no Secret column.
  const std::string user_table =
      "KafkaUser name   Authentication   Authorization   Username   \n"
      "order-writer     scram-sha-512    simple          order-writer   \n\n";
  // The operation matches in any case and is stored in its listed spelling, so "describeconfigs"
  // becomes DescribeConfigs. -p defaults to literal and the host to "*". A binding already exists
  // only when type, name, pattern, host and operation all match, so a literal Write on orders goes
  // in beside the seeded prefix one. The refusals stop after the GET.
  const E2ECase cases[] = {
      {"operation in any case, stored as listed", {"kafka-user-acl-add", "-n", "order-writer", "-t", "orders",
                                                    "-o", "describeconfigs"},
       "", Demo(),
       user_table +
           "Resource type   Name               Pattern type   Host   Operation   \n"
           "topic           orders             prefix         *      Write   \n"
           "topic           orders             prefix         *      Describe   \n"
           "topic           __lumora_schemas   literal        *      Read   \n"
           "topic           orders             literal        *      DescribeConfigs   \n\n"
           "Added ACL to user order-writer.\nOK\n",
       "", 0, {get, patch + seeded + "," + Acl("topic", "orders", "literal", "DescribeConfigs") + "]}}"}},
      {"differs only in its pattern type: added", {"kafka-user-acl-add", "-n", "order-writer", "-t", "orders",
                                                    "-o", "Write"},
       "", Demo(),
       user_table +
           "Resource type   Name               Pattern type   Host   Operation   \n"
           "topic           orders             prefix         *      Write   \n"
           "topic           orders             prefix         *      Describe   \n"
           "topic           __lumora_schemas   literal        *      Read   \n"
           "topic           orders             literal        *      Write   \n\n"
           "Added ACL to user order-writer.\nOK\n",
       "", 0, {get, patch + seeded + "," + Acl("topic", "orders", "literal", "Write") + "]}}"}},
      {"another host is another binding", {"kafka-user-acl-add", "-n", "order-writer", "-t", "orders", "-o", "Write",
                                            "-p", "prefix", "--hosts", "10.0.0.1"},
       "", Demo(),
       user_table +
           "Resource type   Name               Pattern type   Host       Operation   \n"
           "topic           orders             prefix         *          Write   \n"
           "topic           orders             prefix         *          Describe   \n"
           "topic           __lumora_schemas   literal        *          Read   \n"
           "topic           orders             prefix         10.0.0.1   Write   \n\n"
           "Added ACL to user order-writer.\nOK\n",
       "", 0, {get, patch + seeded + "," + Acl("topic", "orders", "prefix", "Write", "10.0.0.1") + "]}}"}},
      {"--json leaves the secret out", {"kafka-user-acl-add", "-n", "order-writer", "-x", "tx", "-o", "write",
                                         "-p", "prefix", "--json"},
       "", Demo(),
       R"({"name":"order-writer","authentication":"scram-sha-512","authorization":{"type":"simple","acls":[)" +
           seeded + "," + Acl("transactionalId", "tx", "prefix", "Write") + R"(]},"username":"order-writer"})" + "\n",
       "", 0, {get, patch + seeded + "," + Acl("transactionalId", "tx", "prefix", "Write") + "]}}"}},
      {"already there", {"kafka-user-acl-add", "-n", "order-writer", "-t", "orders", "-o", "write", "-p", "prefix"},
       "", Demo(), "", kFailed + "The access control list binding already exists.\n\n", 1, {get}},
      {"unknown user", {"kafka-user-acl-add", "-n", "nobody", "-t", "orders", "-o", "Read"}, "", Demo(), "",
       kFailed + "KafkaUser nobody does not exist.\n\n", 1, {"GET /strimzi/kafkauser/nobody"}},
      {"user could not be read", {"kafka-user-acl-add", "-n", "order-writer", "-t", "orders", "-o", "Read"}, "",
       Both(Demo(), Failing("/strimzi/kafkauser/order-writer", 500, "etcd timeout")), "",
       kApiFailure + "Error response from server. Status code: 500. etcd timeout\n"
                     "There was a problem checking if the KafkaUser 'order-writer' already exists: Error response "
                     "from server. Status code: 500. etcd timeout\n\n",
       1, {get}},
      {"the user is gone before the write", {"kafka-user-acl-add", "-n", "order-writer", "-g", "g1", "-o", "read"}, "",
       Both(Demo(), Failing("/strimzi/kafkauser/order-writer", 404, "KafkaUser order-writer not found.", "PATCH")),
       "",
       kApiFailure + "Error response from server. Status code: 404. KafkaUser order-writer not found.\n"
                     "KafkaUser order-writer was not found.\nFailed to add ACL to user order-writer.\n\n",
       1, {get, patch + seeded + "," + Acl("group", "g1", "literal", "Read") + "]}}"}},
      {"the write fails", {"kafka-user-acl-add", "-n", "order-writer", "-g", "g1", "-o", "read"}, "",
       Both(Demo(), Failing("/strimzi/kafkauser/order-writer", 500, "etcd timeout", "PATCH")), "",
       kApiFailure + "Error response from server. Status code: 500. etcd timeout\n"
                     "Failed to add ACL to user order-writer.\n\n",
       1, {get, patch + seeded + "," + Acl("group", "g1", "literal", "Read") + "]}}"}},
  };
  CheckAll(cases);
}

// Refusals of the request itself come before any call.
TEST_F(KafkaUsersE2E, ACLRequestChecks) {
  // The allowed operations depend on the resource: Delete, Describe or Read for a group, Describe
  // or Write for a transactional id. Leaving out -o is refused with that same list, as the -x case
  // shows.
  const Refusal refusals[] = {
      {{"-t", "orders", "-o", "Read"}, "KafkaUser name has not been set."},
      {{"-n", "u", "-t", "orders", "-g", "g", "-o", "Read"},
       "Too many resources specified. Specify one of '--topic', '--group' or '--txnid'."},
      {{"-n", "u", "-o", "Read"}, "No resources specified. Specify one of '--topic', '--group' or '--txnid'."},
      {{"-n", "u", "-g", "g", "-o", "describeconfigs"}, "Invalid operation. Must be one of [Delete Describe Read]."},
      {{"-n", "u", "-x", "x"}, "Invalid operation. Must be one of [Describe Write]."},
      {{"-n", "u", "-t", "orders", "-o", "Read", "-p", "Prefix"},
       "Invalid resource type pattern. Must be one of 'literal' or 'prefix'."},
  };
  // Each refusal runs once per command, so both commands must refuse these before any request.
  for (const char* command : {"kafka-user-acl-add", "kafka-user-acl-remove"}) CheckRefusals(command, refusals);
}

TEST_F(KafkaUsersE2E, RemovingAnACL) {
  const std::string get = "GET /strimzi/kafkauser/order-writer";
  const std::string patch = R"(PATCH /strimzi/kafkauser/order-writer {"authentication":"scram-sha-512",)"
                            R"("authorization":{"type":"simple","acls":[)";
  // Literal topic ACLs on t with the default host "*".
  const std::string read = Acl("topic", "t", "literal", "Read");
  const std::string write = Acl("topic", "t", "literal", "Write");
  // Removal drops the last of equal entries and keeps the rest in order, so [read, write, read] is
  // written as [read, write]. Removing the only ACL writes "acls":[] and the table shows "No ACLs
  // found.". A pattern type or host that differs means no match, and nothing is written after the
  // GET.
  const E2ECase cases[] = {
      {"of equal entries the last goes", {"kafka-user-acl-remove", "-n", "order-writer", "-t", "t", "-o", "read"},
       "", WriterACLs("[" + read + "," + write + "," + read + "]"),
       "KafkaUser name   Authentication   Authorization   Username   \n"
       "order-writer     scram-sha-512    simple          order-writer   \n\n"
       "Resource type   Name   Pattern type   Host   Operation   \n"
       "topic           t      literal        *      Read   \n"
       "topic           t      literal        *      Write   \n\n"
       "Removed ACL from user order-writer.\nOK\n",
       "", 0, {get, patch + read + "," + write + "]}}"}},
      {"the last ACL: an empty list is written", {"kafka-user-acl-remove", "-n", "order-writer", "-t", "t", "-o",
                                                  "Write"},
       "", WriterACLs("[" + write + "]"),
       "KafkaUser name   Authentication   Authorization   Username   \n"
       "order-writer     scram-sha-512    simple          order-writer   \n\n"
       "No ACLs found.\n\nRemoved ACL from user order-writer.\nOK\n",
       "", 0, {get, patch + "]}}"}},
      {"pattern type differs", {"kafka-user-acl-remove", "-n", "order-writer", "-t", "orders", "-o", "Write"}, "",
       Demo(), "", kFailed + "The access control list binding does not exist.\n\n", 1, {get}},
      {"host differs", {"kafka-user-acl-remove", "-n", "order-writer", "-t", "t", "-o", "Write", "-h", "10.0.0.1"},
       "", WriterACLs("[" + write + "]"), "", kFailed + "The access control list binding does not exist.\n\n", 1,
       {get}},
  };
  CheckAll(cases);
}

// The credentials the service returns reach the user only where the command
// hands them out: never the HTTP trace, never the diagnostic log.
TEST_F(KafkaUsersE2E, SecretsStayOutOfTraces) {
  auto& sb = Sandbox();
  // Counts the occurrences of `word`, starting each search one character past the previous match.
  auto count = [](const std::string& text, const std::string& word) {
    size_t n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
    return n;
  };
  const struct {
    std::vector<std::string> args;
    std::string secret;
    size_t shown;  // times on standard output: the table that hands it out
  } runs[] = {
      {{"kafka-user", "order-writer", "--trace", "info"}, kOrderWriterSecret, 1},
      {{"kafka-user", "order-writer", "--json", "--trace", "info"}, kOrderWriterSecret, 1},
      {{"kafka-user-create", "-n", "alice", "-a", "scram-sha-512", "-p", "-t", "t", "--trace", "info"},
       "jRzqMCENvWwU5cYf57qs", 1},
      {{"kafka-user-acl-add", "-n", "order-writer", "-t", "t", "-o", "Read", "--trace", "info"}, kOrderWriterSecret,
       0},
      {{"kafka-user-acl-add", "-n", "order-writer", "-t", "t", "-o", "Read", "--json"}, kOrderWriterSecret, 0},
      {{"kafka-users", "--trace", "info"}, kOrderWriterSecret, 0},
  };
  // Every run is repeated with ORBCTL_TRACE unset and set to 1, so neither trace switch may let a
  // secret through.
  for (const char* orbctl_trace : {"", "1"}) {
    for (const auto& run : runs) {
      // Names the command, its last argument and the ORBCTL_TRACE value, so a failure points to
      // the run.
      SCOPED_TRACE(run.args.front() + " " + run.args.back() + " ORBCTL_TRACE=" + orbctl_trace);
      // Each run gets a freshly seeded sandbox and a new home. Without this, the second ACL add of
      // "t Read" would find its binding and fail, and the second creation of alice would get a
      // 409.
      sb.Reset("demo");
      sb.Settings({{"auth", "private"}});
      TempHome home;
      LogInPrivate(home, sb);
      StoreSandboxEndpoints(home, sb);
      EnvVars env = home.Env();
      // Turns the HTTP trace on for every run, including those without --trace; the masked marker
      // checked below must show up in stderr.
      env["NVCLOUD_TRACE"] = "true";
      // An empty value means the variable is left out entirely, not set to an empty string.
      if (*orbctl_trace != '\0') env["ORBCTL_TRACE"] = orbctl_trace;
      RunResult r = RunLumora(run.args, env, "");
      EXPECT_EQ(r.exit_status, 0) << r.stderr_text;
      // The trace did run: the answer's body is in it, masked.
      EXPECT_THAT(r.stderr_text, ::testing::HasSubstr("[PRIVATE DATA HIDDEN]"));
      // The secret never reaches stderr, and reaches stdout only `shown` times: once in
      // kafka-user's and kafka-user-create's table or JSON, never for acl-add or the listing.
      EXPECT_EQ(count(r.stderr_text, run.secret), 0u) << r.stderr_text;
      EXPECT_EQ(count(r.stdout_text, run.secret), run.shown) << r.stdout_text;
    }
  }
}

}  // namespace
}  // namespace lumora::testing
