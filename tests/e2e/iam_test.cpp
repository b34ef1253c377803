// The IAM commands of private installations against the sandbox's platform
// IAM: service ids bound to the release "lm1" in namespace "prod" of the
// cluster "sandbox", their policies and API keys, and teams.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/lm_support.h"

namespace lumora::testing {
namespace {

// The release's CRN in the sandbox cluster: namespace "prod", release "lm1". ServiceId binds to it
// by default, and the listings below ask only for ids bound to it.
const std::string kCRN = "crn:v1:orvis:private:lumora:sandbox:n/prod:r/lm1::";
// The same CRN as the boundTo query value, with each ':' as %3A and each '/' as %2F (so "n/prod"
// reads "n%2Fprod"). Journaled requests must match this spelling byte for byte.
const std::string kCRNQuery = "boundTo=crn%3Av1%3Aorvis%3Aprivate%3Alumora%3Asandbox%3An%2Fprod%3Ar%2Flm1%3A%3A";
// The default store for Private cases, so commands find the namespace and release without -n or
// -r.
const nlohmann::json kRelease = {{"namespace", "prod"}, {"helm-release", "lm1"}};

// The sandbox numbers its ids: the n-th id it makes.
std::string Uuid(int n) {
  // 40 bytes hold the 32 characters below plus the terminator.
  char text[40];
  // The four-character prefix plus the counter as 28 zero-padded hex digits gives 32 characters.
  // For example, Uuid(20) ends in "14", since 20 is 0x14.
  std::snprintf(text, sizeof text, "5a1d%028x", n);
  return text;
}

// A setup step that makes one service id through the sandbox's own POST. Passing another CRN makes
// an id that the release's listing must leave out.
CaseSetup ServiceId(const std::string& name, const std::string& description = "", const std::string& crn = kCRN) {
  // The body's key order (name, description, boundTo) is the order the create requests are
  // expected to show.
  return Called("POST", "/iam-token/serviceids",
                nlohmann::json{{"name", name}, {"description", description}, {"boundTo", crn}}.dump());
}

// Makes svc-1 up to svc-count in order, so the sandbox numbers them Uuid(1) up to Uuid(count). A
// count of 0 or less makes none.
CaseSetup Ids(int count) {
  return [count](const SandboxProcess& sb) {
    for (int i = 1; i <= count; ++i) ServiceId("svc-" + std::to_string(i))(sb);
  };
}

// Every case here runs the private CLI. The store becomes kRelease only when the case left it
// null, so cases that give their own store keep it whole, such as one without a namespace or one
// marked operator-based.
E2ECase Private(E2ECase c) {
  c.cli = kPrivateCLI;
  if (c.store.is_null()) c.store = kRelease;
  return c;
}

class IAMCommandsE2E : public CaseSuite {};

TEST_F(IAMCommandsE2E, ListingServiceIds) {
  // Pages are asked for 20 at a time, so a page with 20 ids makes the command ask for the next
  // one.
  const std::string list1 = "GET /iam-token/serviceids?" + kCRNQuery + "&currentpage=1&pagesize=20";
  const std::string list2 = "GET /iam-token/serviceids?" + kCRNQuery + "&currentpage=2&pagesize=20";
  // The header's Name column is padded to fit "svc-20", the longest name, and the Description
  // column stays empty.
  std::string twenty = "Service IDs bound to " + kCRN + "\nID                                               Name     Description   \n";
  for (int i = 1; i <= 20; ++i) {
    char row[128];
    // %-6s pads each name to six characters: "svc-1" gets one trailing space and "svc-12" none, so
    // the columns line up with the header above.
    std::snprintf(row, sizeof row, "iam-ServiceId-%s   %-6s      \n", Uuid(i).c_str(),
                  ("svc-" + std::to_string(i)).c_str());
    twenty += row;
  }
  // Only the CRN in the "none bound" case names namespace "dev", so the listing for "prod" finds
  // nothing. The option case builds its CRN from -n and -r instead of the store.
  const E2ECase cases[] = {
      Private({.title = "none bound", .args = {"iam-service-ids"},
               .setup = ServiceId("elsewhere", "", "crn:v1:orvis:private:lumora:sandbox:n/dev:r/lm1::"),
               .out = "There are no service IDs bound to " + kCRN + ".\nOK\n", .requests = {list1}}),
      Private({.title = "two bound", .args = {"iam-service-ids"},
               .setup = Both(ServiceId("producer", "writes orders"), ServiceId("consumer")),
               .out = "Service IDs bound to " + kCRN + "\n"
                      "ID                                               Name       Description   \n"
                      "iam-ServiceId-" + Uuid(1) + "   producer   writes orders   \n"
                      "iam-ServiceId-" + Uuid(2) + "   consumer      \n"
                      "OK\n",
               .requests = {list1}}),
      Private({.title = "namespace and release from the options", .args = {"iam-service-ids", "-n", "dev", "-r", "x"},
               .out = "There are no service IDs bound to crn:v1:orvis:private:lumora:sandbox:n/dev:r/x::.\nOK\n",
               .requests = {"GET /iam-token/serviceids?boundTo=crn%3Av1%3Aorvis%3Aprivate%3Alumora%3Asandbox%3An%2Fdev"
                            "%3Ar%2Fx%3A%3A&currentpage=1&pagesize=20"}}),
      // A full page looks for more even when nothing follows; in a pipe it
      // asks nobody.
      Private({.title = "a full page looks further", .args = {"iam-service-ids"}, .stdin_text = "n\n",
               .setup = Ids(20), .out = twenty + "OK\n", .requests = {list1, list2}}),
      Private({.title = "operator-based", .args = {"iam-service-ids"},
               .err = kFailed + "This command is not supported in Lumora v10.0 and later.\n\n", .status = 1,
               .store = {{"namespace", "prod"}, {"helm-release", "lm1"}, {"operator-based", true}}}),
      Private({.title = "no namespace", .args = {"iam-service-ids"},
               .err = kFailed + "The namespace could not be loaded from the configuration. Please use --namespace "
                                "parameter to supply required namespace.\n\n",
               .status = 1, .store = {{"helm-release", "lm1"}}}),
      Private({.title = "no release", .args = {"iam-service-ids"},
               .err = kFailed + "The Helm release could not be loaded from the configuration. Please use "
                                "--helm-release parameter to supply required release name.\n\n",
               .status = 1, .store = {{"namespace", "prod"}}}),
  };
  // Each case runs on its own setup, and its output, errors, status and journaled requests must
  // all match.
  for (const E2ECase& c : cases) Check(c);
}

TEST_F(IAMCommandsE2E, ShowingOneServiceId) {
  const std::string list1 = "GET /iam-token/serviceids?" + kCRNQuery + "&currentpage=1&pagesize=20";
  // The details table puts the bare uuid in its ID column, without the "iam-ServiceId-" prefix the
  // listing uses.
  const std::string details = "Details for service ID producer\n"
                              "ID                                 Name       Description   \n" +
                              Uuid(1) + "   producer   writes orders   \n";
  // An Editor policy scoped to namespace prod, release r/lm1 and the single topic "orders". The
  // details table prints it as one row.
  const std::string policy =
      R"({"roles":[{"id":"crn:v1:orvis:private:iam::::role:Editor"}],"resources":[{"namespaceId":"prod","serviceName":"lumora","region":"sandbox","serviceInstance":"r/lm1","resourceType":"topic","resource":"orders"}]})";
  // The key is bound to the service id's own CRN, so the command's key lookup by that CRN finds
  // it.
  const std::string key = R"({"name":"producer-key","description":"for the app","boundTo":"crn:v1:orvis:private:iam-identity::::serviceid:ServiceId-)" +
                          Uuid(1) + R"("})";
  // Showing a name takes four requests in this order: the listing that finds the name, the id's
  // details, its policies in scope n/prod (lower-case %2f here), and its API keys, page 1.
  const std::vector<std::string> lookups = {
      list1, "GET /iam-token/serviceids/" + Uuid(1),
      "GET /iam-pap/acms/v1/scopes/n%2fprod/service_ids/iam-" + Uuid(1) + "/policies",
      "GET /iam-token/apikeys?boundTo=crn%3Av1%3Aorvis%3Aprivate%3Aiam-identity%3A%3A%3A%3Aserviceid"
      "%3AServiceId-" + Uuid(1) + "&currentpage=1&pagesize=20"};
  // The sandbox numbers ids in the order it makes them: the service id is Uuid(1), the policy
  // takes Uuid(2), and the key is Uuid(3), as the key table shows. In the "unknown name" case,
  // only the listing is sent. With no name at all, nothing is sent.
  const E2ECase cases[] = {
      Private({.title = "without policies or keys", .args = {"iam-service-id", "producer"},
               .setup = ServiceId("producer", "writes orders"),
               .out = details + "\nNo service policies.\n\nNo API keys.\nOK\n", .requests = lookups}),
      Private({.title = "with a policy and a key, --name wins",
               .args = {"iam-service-id", "--name", "producer", "other"},
               .setup = Both(ServiceId("producer", "writes orders"),
                             Both(Called("POST", "/iam-pap/acms/v1/scopes/n%252fprod/service_ids/iam-" + Uuid(1) +
                                                     "/policies", policy),
                                  Called("POST", "/iam-token/apikeys", key))),
               .out = details +
                      "\nService policies\n"
                      "Role     Namespace   Service instance   Resource type   Resource identifier   \n"
                      "Editor   prod        r/lm1              topic           orders   \n"
                      "\nAPI keys\n"
                      "ID                                 Name           Description   \n" +
                      Uuid(3) + "   producer-key   for the app   \nOK\n",
               .requests = lookups}),
      Private({.title = "unknown name", .args = {"iam-service-id", "nobody"}, .err = kFailed + "Service ID not found.\n\n",
               .status = 1, .requests = {list1}}),
      Private({.title = "no name", .args = {"iam-service-id"},
               .err = kFailed + "Service ID name is required. Please specify the name, with or without a preceding "
                                "'--name' flag.\n\n",
               .status = 1}),
  };
  for (const E2ECase& c : cases) Check(c);
}

// A service that fills every page is read no further than a bound, and the
// search ends in a failure instead of paging on without end.
TEST_F(IAMCommandsE2E, SearchByNameStopsAtThePageBound) {
  nlohmann::json items = nlohmann::json::array();
  // Twenty items fill a page of pageSize 20, so every answer looks as if more may follow.
  for (int i = 1; i <= 20; ++i) {
    items.push_back({{"metadata", {{"uuid", Uuid(i)}}}, {"entity", {{"name", "svc-" + std::to_string(i)}}}});
  }
  FaultSpec full;
  full.path = "/iam-token/serviceids";
  full.method = "GET";
  full.status = 200;
  // 600 answers are more than the 500 pages the search reads, so every page the command asks for
  // comes back full.
  full.count = 600;
  // Each answer claims page 1 and never holds "nobody", so only the page bound can end the search.
  full.body = nlohmann::json{{"currentPage", 1}, {"pageSize", 20}, {"items", items}}.dump();
  E2ECase c = Private({.title = "every page full", .args = {"iam-service-id", "nobody"}, .setup = Faulted(full),
                       .err = kFailed + "Lumora API request failed:\nthe search for service ID nobody stopped after 500 "
                                        "full pages\n\n",
                       .status = 1});
  // The journal is summed up as a count, so the expected requests are one line and not 500
  // listings.
  c.journal_lines = [](const nlohmann::json& journal) {
    return std::vector<std::string>{std::to_string(journal.size()) + " requests"};
  };
  c.requests = {"500 requests"};
  Check(c);
}

TEST_F(IAMCommandsE2E, ChoosingAmongSameNamedIds) {
  // The choices are numbered from 1 in the order of the listing: Uuid(1) with "first", then
  // Uuid(2) with "second".
  const std::string choice = "\nMultiple service IDs found. Please select one:\n"
                             "Index   ID                                 Name   Description   \n"
                             "1       " + Uuid(1) + "   twin   first   \n"
                             "2       " + Uuid(2) + "   twin   second   \n\n";
  // Two ids named "twin", made in this order, so the one described "second" is Uuid(2).
  const CaseSetup twins = Both(ServiceId("twin", "first"), ServiceId("twin", "second"));
  const std::string list1 = "GET /iam-token/serviceids?" + kCRNQuery + "&currentpage=1&pagesize=20";
  // With "3\n2\n", the 3 is outside 1..2 and the prompt repeats, then 2 picks Uuid(2), and only
  // that id's three lookups follow. With empty input, the prompt gets no answer and only the
  // listing is sent.
  const E2ECase cases[] = {
      Private({.title = "3 is refused, then 2", .args = {"iam-service-id", "twin"}, .stdin_text = "3\n2\n",
               .setup = twins,
               .out = choice + "Enter a number [1..2]:> 3\nThe index must be between 1 and 2. Please try again.\n"
                               "Enter a number [1..2]:> 2\n\n"
                               "Details for service ID twin\n"
                               "ID                                 Name   Description   \n" +
                      Uuid(2) + "   twin   second   \n\nNo service policies.\n\nNo API keys.\nOK\n",
               // The listing, then the chosen id's lookups.
               .requests = {list1, "GET /iam-token/serviceids/" + Uuid(2),
                            "GET /iam-pap/acms/v1/scopes/n%2fprod/service_ids/iam-" + Uuid(2) + "/policies",
                            "GET /iam-token/apikeys?boundTo=crn%3Av1%3Aorvis%3Aprivate%3Aiam-identity%3A%3A%3A%3A"
                            "serviceid%3AServiceId-" + Uuid(2) + "&currentpage=1&pagesize=20"}}),
      // No answer chooses nothing, and nothing is looked up.
      Private({.title = "input closed", .args = {"iam-service-id", "twin"}, .setup = twins,
               .out = choice + "Enter a number [1..2]:> ", .err = kFailed + "No service ID was chosen.\n\n",
               .status = 1,
               .requests = {list1}}),
  };
  for (const E2ECase& c : cases) Check(c);
}

TEST_F(IAMCommandsE2E, CreatingAServiceId) {
  // The description from -d goes both into the service id and, below, into its API key.
  const std::string create =
      R"(POST /iam-token/serviceids {"name":"app","description":"orders app","boundTo":")" + kCRN + R"("})";
  // Ends in a space because the journal joins the path and the body with one.
  const std::string policies = "POST /iam-pap/acms/v1/scopes/n%2fprod/service_ids/iam-" + Uuid(1) + "/policies ";
  // An empty resource leaves the "resource" key out: the policy covers every resource of that
  // type. For example, policy("Viewer", "topic", "") is the all-topics grant.
  auto policy = [&](const std::string& role, const std::string& type, const std::string& resource) {
    std::string body = R"({"roles":[{"id":"crn:v1:orvis:private:iam::::role:)" + role +
                       R"("}],"resources":[{"namespaceId":"prod","serviceName":"lumora","region":"sandbox","serviceInstance":"r/lm1","resourceType":")" +
                       type + "\"";
    if (!resource.empty()) body += R"(,"resource":")" + resource + "\"";
    return policies + body + "}]}";
  };
  // The key takes the service id's name and description and is bound to the CRN of Uuid(1), the id
  // just made.
  const std::string key = R"(POST /iam-token/apikeys {"name":"app","description":"orders app","boundTo":"crn:v1:orvis:private:iam-identity::::serviceid:ServiceId-)" +
                          Uuid(1) + R"("})";
  const std::string created = "Created service ID app.\nCreated service policy for cluster.\n";
  // Goes to standard error. Standard output is held to the matcher below.
  const std::string warning = "\nPlease preserve the API key! It cannot be retrieved after it's created.\n";
  // The API key differs per run: everything before the key table is pinned.
  auto output = [](const std::string& start) {
    // The start is pinned exactly. The regex then needs the key table's last rows: the uuid of the
    // id made, and a key of "sbx-" plus 32 lower-case hex digits, which differs per run.
    return ::testing::AllOf(::testing::StartsWith(start),
                            ::testing::MatchesRegex("(.|\n)*\n +\nService ID UUID   " + Uuid(1) +
                                                    "   \nAPI key           sbx-[0-9a-f]{32}   \nOK\n"));
  };
  // Requests follow one order: create the id, the cluster policy, the topic and schema policies,
  // then the key. The role is written in capitals whatever case it was given in, so "viewer"
  // becomes "Viewer". --all-topics replaces the two topic policies with one that has no resource.
  const E2ECase cases[] = {
      Private({.title = "role in capitals, two topics",
               .args = {"iam-service-id-create", "app", "-d", "orders app", "--role", "Editor", "--topic", "a,b"},
               .err = warning,
               .requests = {create, policy("Editor", "cluster", ""), policy("Editor", "topic", "a"),
                            policy("Editor", "topic", "b"), key},
               .out_matches = output(created + "Created service policy for topic a.\n"
                                               "Created service policy for topic b.\n")}),
      Private({.title = "all topics wins over --topic, all schemas",
               .args = {"iam-service-id-create", "-n", "app", "-d", "orders app", "-r", "viewer", "--all-topics",
                        "--topic", "a,b", "--all-schemas"},
               .err = warning,
               .requests = {create, policy("Viewer", "cluster", ""), policy("Viewer", "topic", ""),
                            policy("Viewer", "schema", ""), key},
               .out_matches = output(created + "--topic argument ignored as --all-topics was supplied.\n"
                                               "Created service policy for all topics.\n"
                                               "Created service policy for all schemas.\n")}),
  };
  for (const E2ECase& c : cases) Check(c);
}

TEST_F(IAMCommandsE2E, CreationRefusalsSendNothing) {
  // Every refusal happens before any request, so no case lists requests. An empty piece such as
  // "orders," is refused because it would make a policy with no resource, which grants every
  // topic.
  const E2ECase cases[] = {
      Private({.title = "unknown role", .args = {"iam-service-id-create", "app", "--role", "Owner"},
               .err = kFailed + "Role 'Owner' is incorrect. Use one of 'viewer', 'editor', 'operator' or "
                                "'administrator'.\n\n",
               .status = 1}),
      Private({.title = "two role words", .args = {"iam-service-id-create", "app", "--role", "viewer editor"},
               .err = kFailed + "Role 'viewer editor' is incorrect. Use one of 'viewer', 'editor', 'operator' or "
                                "'administrator'.\n\n",
               .status = 1}),
      Private({.title = "no role", .args = {"iam-service-id-create", "app"},
               .err = kFailed + "'--role' flag is required.\n\n", .status = 1}),
      Private({.title = "an empty topic piece would grant every topic",
               .args = {"iam-service-id-create", "app", "--role", "editor", "--topic", "orders,"},
               .err = kFailed + "The value of --topic holds an empty name: 'orders,'. Separate names with single "
                                "commas.\n\n",
               .status = 1}),
      Private({.title = "an empty group piece",
               .args = {"iam-service-id-create", "app", "--role", "editor", "--group", "a,,b"},
               .err = kFailed + "The value of --group holds an empty name: 'a,,b'. Separate names with single "
                                "commas.\n\n",
               .status = 1}),
      Private({.title = "no name", .args = {"iam-service-id-create", "--role", "editor"},
               .err = kFailed + "Service ID name is required. Please specify the name, with or without a preceding "
                                "'--name' flag.\n\n",
               .status = 1}),
  };
  for (const E2ECase& c : cases) Check(c);
}

TEST_F(IAMCommandsE2E, AddingTheReleaseToATeam) {
  // The team named "platform" resolves to t-300, and each grant is one POST to its resources.
  const std::string add = "POST /idmgmt/identity/api/v1/teams/t-300/resources ";
  // Adding the release sends two grants in this order: the namespace's k8 CRN, then the release's
  // CRN. Neither is sent when the team is unknown, and with no --team nothing is sent.
  const E2ECase cases[] = {
      // Two teams are called platform: the later one in the answer is used.
      Private({.title = "namespace, then release", .args = {"iam-add-release-to-team", "--team", "platform"},
               .out = "Lumora release successfully added to IAM team.\nOK\n",
               .requests = {"GET /idmgmt/identity/api/v1/teams",
                            add + R"({"crn":"crn:v1:orvis:private:k8:sandbox:n/prod:::"})",
                            add + R"({"crn":")" + kCRN + R"("})"}}),
      Private({.title = "unknown team", .args = {"iam-add-release-to-team", "-t", "nobody"},
               .err = kFailed + "IAM team not found.\n\n", .status = 1,
               .requests = {"GET /idmgmt/identity/api/v1/teams"}}),
      Private({.title = "no team", .args = {"iam-add-release-to-team"},
               .err = kFailed + "--team is a required flag.\n\n", .status = 1}),
  };
  for (const E2ECase& c : cases) Check(c);
}

}  // namespace
}  // namespace lumora::testing
