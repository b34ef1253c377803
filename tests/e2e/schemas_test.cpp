// The schema registry commands on a private installation, against the
// sandbox's registry (Avro definitions checked by the Avro library). The
// demo seed holds Order (versions 1.0.0 and 2.0.0, ids 1 and 2, the second
// deprecated) and Customer (deprecated, its only version disabled).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "support/lm_support.h"

namespace lumora::testing {
namespace {

// The definition of the demo's Order version 1.0.0, with a single string field; the JSON case in
// Showing expects it back as the definition string, escaped by Quoted.
const std::string kOrderV1 =
    R"({"type":"record","name":"Order","namespace":"com.example","fields":[{"name":"id","type":"string"}]})";
// Order 2.0.0 adds a double with a default; showing version 2 prints this text and a newline,
// nothing else.
const std::string kOrderV2 =
    R"({"type":"record","name":"Order","namespace":"com.example","fields":[{"name":"id","type":"string"},)"
    R"({"name":"amount","type":"double","default":0}]})";

// Order 3.0.0 keeps both earlier fields and adds a string with a default. The cases expect the
// registry to take it as a new version and to call it compatible with the latest version of Order.
const std::string kOrderV3 =
    R"({"type":"record","name":"Order","namespace":"com.example","fields":[{"name":"id","type":"string"},)"
    R"({"name":"amount","type":"double","default":0},{"name":"note","type":"string","default":""}]})";
// Same name as the demo's Order but with id as an int and no namespace, so the registry answers
// 409 with "Cannot store string into int" both when adding and when verifying.
const std::string kBreaking = R"({"type":"record","name":"Order","fields":[{"name":"id","type":"int"}]})";
// A name the demo registry does not hold, so adding or verifying it takes the new-schema path,
// POST /schemas, with the name read from the file.
const std::string kPayment = R"({"type":"record","name":"Payment","fields":[{"name":"total","type":"long"}]})";
// An enum whose symbol repeats. It passes the command's own reading of the file but the registry
// refuses it with 400; the schema name Colour comes from the file.
const std::string kDupSymbols = R"({"type":"enum","name":"Colour","symbols":["RED","RED"]})";

// JSON-encodes the text as one string literal, so a definition goes into a request body escaped,
// as in "definition":"{\"type\":...}".
std::string Quoted(const std::string& text) { return nlohmann::json(text).dump(); }
// The request bodies of a new version and of a new schema.
std::string VersionBody(const std::string& version, const std::string& definition) {
  // Keys appear in this order, version then definition, because the expected journal entries are
  // compared as text with what the command sent.
  return R"({"version":)" + Quoted(version) + R"(,"definition":)" + Quoted(definition) + "}";
}
// Like VersionBody but with the name last, the order the expected POST /schemas entries use.
std::string SchemaBody(const std::string& version, const std::string& definition, const std::string& name) {
  return R"({"version":)" + Quoted(version) + R"(,"definition":)" + Quoted(definition) + R"(,"name":)" + Quoted(name) +
         "}";
}

// New versions are stamped with this date, so listings compare exactly.
CaseSetup Demo() {
  // Seeds the demo registry, then sets the sandbox's clock; a version added in a case shows as
  // "Sun, 02 Jan 2022 03:04:05 UTC" in the Updated column.
  return Both(Seeded("demo"), Called("POST", "/_sandbox/schemas/clock", R"({"now":"2022-01-02T03:04:05Z"})"));
}

// A listing whose latest version has ID 0, an empty name and the date "yesterday"; the Listing
// case expects the version and ID columns left blank and the date printed as received.
const std::string kOddList =
    R"([{"id":"odd","name":"Odd","state":{"state":"active","comment":""},"enabled":true,)"
    R"("latest":{"id":0,"name":"","date":"yesterday","state":{"state":"active","comment":""},"enabled":true}}])";

// The registry's listing answered with `body` instead.
CaseSetup Answering(int status, const std::string& body) {
  // Status and body are captured by value, since the setup runs after Answering has returned.
  return [status, body](const SandboxProcess& sb) {
    FaultSpec f;
    // No trailing star here, unlike the pattern in RegistryFailures; together with the method, the
    // fault is aimed at the listing only.
    f.path = "/schemas";
    f.method = "GET";
    f.status = status;
    f.body = body;
    sb.Fault(f);
  };
}

// The demo's Order as `schema` and `schema-add` show it, without the end.
const std::string kOrderShown =
    "\nSchema Order is active.\n\n"
    "Version   Version ID   Schema   State        Updated                           Comment   \n"
    "1.0.0     1            Order    active       Thu, 04 Mar 2021 05:06:07 UTC        \n"
    "2.0.0     2            Order    deprecated   Thu, 01 Apr 2021 10:00:00 +0200   use 3.0.0   \n";

// The standard error of a failing command: kFailed, the message, then a blank line, so
// Failed("Incorrect usage.") expects kFailed + "Incorrect usage.\n\n".
std::string Failed(const std::string& text) { return kFailed + text + "\n\n"; }

// The text for an error answer from the registry, for example code "404" and "Not found" give
// "...Status code: 404. Not found". Adding cases append a further line after it, inside Failed.
std::string APIFailure(const std::string& code, const std::string& message) {
  return "Lumora API request failed:\nError response from server. Status code: " + code + ". " + message;
}

// Each test builds a table of E2ECase and passes every case through Private to Check. From the
// cases, an E2ECase holds, by position, a name, the arguments, the standard input, a setup, the
// expected standard output and error, the exit status, and the requests expected in order, each as
// method, path and body.
class SchemasE2E : public CaseSuite {
 protected:
  // Every test gets the definition files before its first case runs; cases name them through File.
  void SetUp() override {
    CaseSuite::SetUp();
    // Definition files the cases add and verify.
    Write("order3.avsc", kOrderV3);
    Write("order-breaking.avsc", kBreaking);
    Write("payment.avsc", kPayment);
    Write("dup-symbols.avsc", kDupSymbols);
    // The next four shapes are turned down while the command reads the file, so their cases expect
    // no request at all.
    Write("array.avsc", R"([{"type":"record","name":"A","fields":[]}])");
    // Fields given as a text where an array is required.
    Write("fields-text.avsc", R"({"type":"record","name":"A","fields":"id"})");
    // A type given as an object where the reader takes a string.
    Write("type-object.avsc", R"({"type":{"type":"string"},"name":"A"})");
    // A valid Avro shape with no name, so with no --name the command stops at the missing name and
    // sends no request.
    Write("nameless.avsc", R"({"type":"array","items":"string"})");
  }
  // A path inside dir_; for a name never written, such as missing.avsc, the path points at a file
  // that does not exist.
  std::string File(const std::string& name) const { return dir_.Dir() + "/" + name; }
  // The ofstream is a temporary, so it is flushed and closed at the end of this statement, before
  // any case reads the file.
  void Write(const std::string& name, const std::string& text) { std::ofstream(File(name)) << text; }

  // Takes a copy, so the case tables stay unchanged and the public cloud case in Listing keeps its
  // own CLI.
  E2ECase Private(E2ECase c) {
    c.cli = kPrivateCLI;
    return c;
  }

  // Used here only as a directory for the definition files; each test has its own, so files
  // written by one test do not reach another.
  TempHome dir_;
};

// Listing prints a table, or the body as received with --json. An empty registry or a 404 on the
// listing prints "No schemas were found."; only the 404 also fails with the API message and exit
// status 1.
TEST_F(SchemasE2E, Listing) {
  // The extra-argument case expects no request, so usage is checked before the registry is called.
  const E2ECase cases[] = {
      {"demo registry",
       {"schemas"},
       "",
       Demo(),
       "Schema     State        Latest version   Latest version ID   Updated   \n"
       "Customer   deprecated   1.0.0            1                   Thu, 24 Dec 2020 18:30:00 UTC   \n"
       "Order      active       2.0.0            2                   Thu, 01 Apr 2021 10:00:00 +0200   \n"
       "OK\n",
       "",
       0,
       {"GET /schemas"}},
      {"as JSON, the body as received",
       {"schemas", "--json"},
       "",
       Demo(),
       R"([{"enabled":true,"id":"customer","latest":{"date":"2020-12-24T18:30:00Z","enabled":false,"id":1,)"
       R"("name":"1.0.0","state":{"comment":"","state":"active"}},"name":"Customer","state":{"comment":)"
       R"("replaced by Account","state":"deprecated"}},{"enabled":true,"id":"order","latest":{"date":)"
       R"("2021-04-01T10:00:00+02:00","enabled":true,"id":2,"name":"2.0.0","state":{"comment":"use 3.0.0",)"
       R"("state":"deprecated"}},"name":"Order","state":{"comment":"","state":"active"}}])"
       "\n",
       "",
       0,
       {"GET /schemas"}},
      {"empty registry", {"schemas"}, "", nullptr, "No schemas were found.\nOK\n", "", 0, {"GET /schemas"}},
      {"an argument", {"schemas", "extra"}, "", Demo(), "", Failed("Incorrect usage."), 1, {}},
      {"a latest version with ID 0 and a date that does not parse",
       {"schemas"},
       "",
       Answering(200, kOddList),
       "Schema   State    Latest version   Latest version ID   Updated   \n"
       "Odd      active                                        yesterday   \n"
       "OK\n",
       "",
       0,
       {"GET /schemas"}},
      {"a registry without the listing",
       {"schemas"},
       "",
       Answering(404, R"({"error_code":404,"message":"Not found"})"),
       "No schemas were found.\n",
       Failed(APIFailure("404", "Not found")),
       1,
       {"GET /schemas"}},
  };
  // Every case here runs on the private installation; the public cloud case below is checked
  // without Private.
  for (const E2ECase& c : cases) Check(Private(c));
  // The registry commands exist on private installations only.
  Check({"the public cloud", {"schemas"}, "", Demo(), "", "No help topic for 'schemas'\n", 3, {}});
}

// The name is sent as typed ("customer" goes to /schemas/customer) while the output uses the
// registry's own name. An unknown schema still exits 0.
TEST_F(SchemasE2E, Showing) {
  // With --version the command reads one version and prints its definition alone; with --json as
  // well, the whole version object.
  const E2ECase cases[] = {
      {"a schema with its versions",
       {"schema", "Order"},
       "",
       Demo(),
       kOrderShown + "OK\n",
       "",
       0,
       {"GET /schemas/Order"}},
      {"a deprecated schema by --name",
       {"schema", "--name", "customer"},
       "",
       Demo(),
       "\nSchema Customer is deprecated: 'replaced by Account'\n\n"
       "Version   Version ID   Schema     State      Updated                         Comment   \n"
       "1.0.0     1            Customer   disabled   Thu, 24 Dec 2020 18:30:00 UTC      \n"
       "OK\n",
       "",
       0,
       {"GET /schemas/customer"}},
      {"one version's definition",
       {"schema", "Order", "--version", "2"},
       "",
       Demo(),
       kOrderV2 + "\n",
       "",
       0,
       {"GET /schemas/Order/versions/2"}},
      {"one version as JSON",
       {"schema", "Order", "-v", "1", "--json"},
       "",
       Demo(),
       R"({"definition":)" + Quoted(kOrderV1) +
           R"(,"enabled":true,"id":"order","name":"Order","state":{"comment":"","state":"active"},"version":)"
           R"({"date":"2021-03-04T05:06:07Z","enabled":true,"id":1,"name":"1.0.0","state":{"comment":"",)"
           R"("state":"active"}}})"
           "\n",
       "",
       0,
       {"GET /schemas/Order/versions/1"}},
      {"unknown schema", {"schema", "Nope"}, "", Demo(), "No schemas were found.\n", "", 0, {"GET /schemas/Nope"}},
      {"no name", {"schema"}, "", Demo(), "", Failed("The schema name has not been set"), 1, {}},
  };
  // Each showing case is checked on the private installation.
  for (const E2ECase& c : cases) Check(Private(c));
}

// schema-add first reads the schema by name. If the schema exists, it posts to its versions;
// otherwise it posts a new schema with the name in the body. Both posts carry verify=false. With
// no --version, 1.0.0 is sent.
TEST_F(SchemasE2E, Adding) {
  // No --name is given with this file, so the name Order comes from the definition inside it.
  const std::string v3 = File("order3.avsc");
  // The version given with -v is sent as typed, "9" in the incompatible case, and the failure then
  // names it in the last line.
  const E2ECase cases[] = {
      {"a new version of an existing schema",
       {"schema-add", v3, "--version", "3.0.0"},
       "",
       Demo(),
       kOrderShown + "3.0.0     3            Order    active       Sun, 02 Jan 2022 03:04:05 UTC        \n"
                     "\nAdded version 3.0.0 of schema Order to the registry.\nOK\n",
       "",
       0,
       {"GET /schemas/Order", "POST /schemas/Order/versions?verify=false " + VersionBody("3.0.0", kOrderV3)}},
      {"a new schema named by its file",
       {"schema-add", "--file", File("payment.avsc")},
       "",
       Demo(),
       "\nSchema Payment is active.\n\n"
       "Version   Version ID   Schema    State    Updated                         Comment   \n"
       "1.0.0     1            Payment   active   Sun, 02 Jan 2022 03:04:05 UTC      \n"
       "\nAdded version 1.0.0 of schema Payment to the registry.\nOK\n",
       "",
       0,
       {"GET /schemas/Payment", "POST /schemas?verify=false " + SchemaBody("1.0.0", kPayment, "Payment")}},
      {"a version the registry finds incompatible",
       {"schema-add", File("order-breaking.avsc"), "-v", "9"},
       "",
       Demo(),
       "",
       Failed(APIFailure("409",
                         "The schema is not compatible with the latest version of schema Order: Field id isn't "
                         "compatible: Cannot store string into int") +
              "\nUnable to add version 9 of schema Order to the registry."),
       1,
       {"GET /schemas/Order", "POST /schemas/Order/versions?verify=false " + VersionBody("9", kBreaking)}},
      {"a definition the registry refuses",
       {"schema-add", File("dup-symbols.avsc")},
       "",
       Demo(),
       "",
       Failed(APIFailure("400", "Invalid Avro schema: Duplicate enum symbol \"RED\"") +
              "\nUnable to add version 1.0.0 of schema Colour to the registry."),
       1,
       {"GET /schemas/Colour", "POST /schemas?verify=false " + SchemaBody("1.0.0", kDupSymbols, "Colour")}},
      {"a JSON array",
       {"schema-add", File("array.avsc")},
       "",
       Demo(),
       "",
       Failed("Unable to read schema in the supplied file:\njson: cannot unmarshal array into value of type "
              "AvroSchemaDefinition"),
       1,
       {}},
      {"fields as a text",
       {"schema-add", File("fields-text.avsc")},
       "",
       Demo(),
       "",
       Failed("Unable to read schema in the supplied file:\njson: cannot unmarshal string into field "
              "AvroSchemaDefinition.fields of type array"),
       1,
       {}},
      {"type as an object",
       {"schema-add", File("type-object.avsc")},
       "",
       Demo(),
       "",
       Failed("Unable to read schema in the supplied file:\njson: cannot unmarshal object into field "
              "AvroSchemaDefinition.type of type string"),
       1,
       {}},
      {"a file that is not there",
       {"schema-add", File("missing.avsc")},
       "",
       Demo(),
       "",
       Failed("Unable to read schema in the supplied file:\nopen " + File("missing.avsc") +
              ": No such file or directory"),
       1,
       {}},
      {"no name anywhere",
       {"schema-add", File("nameless.avsc")},
       "",
       Demo(),
       "",
       Failed("The schema name has not been set"),
       1,
       {}},
      {"no file", {"schema-add", "--name", "x"}, "", Demo(), "", Failed("Path to schema file has not been set"), 1, {}},
      {"interactive",
       {"schema-add", "--interactive"},
       "Payment\n2.0.0\n" + File("payment.avsc") + "\n",
       Demo(),
       "Schema name.> Payment\nSchema version.> 2.0.0\nPath to the file containing the schema.> " +
           File("payment.avsc") +
           "\n\nSchema Payment is active.\n\n"
           "Version   Version ID   Schema    State    Updated                         Comment   \n"
           "2.0.0     1            Payment   active   Sun, 02 Jan 2022 03:04:05 UTC      \n"
           "\nAdded version 2.0.0 of schema Payment to the registry.\nOK\n",
       "",
       0,
       {"GET /schemas/Payment", "POST /schemas?verify=false " + SchemaBody("2.0.0", kPayment, "Payment")}},
      // A question left unanswered ends the command: nothing is added.
      {"interactive, input ends early",
       {"schema-add", "-i"},
       "Payment\n",
       Demo(),
       "Schema name.> Payment\nSchema version.> ",
       Failed("Unable to process input\nCould not read from input: EOF"),
       1,
       {}},
  };
  // The interactive cases answer the prompts in the order name, version, file path.
  for (const E2ECase& c : cases) Check(Private(c));
}

// schema-verify makes the same two requests as schema-add but with verify=true. With no --version
// it sends 1.0.0 even for Order, whose latest version is 2.0.0.
TEST_F(SchemasE2E, Verifying) {
  // With --json the verified definition is printed as text, unescaped, rather than as a JSON
  // string.
  const E2ECase cases[] = {
      {"a new schema",
       {"schema-verify", File("payment.avsc")},
       "",
       Demo(),
       "Schema file is valid.\nOK\n",
       "",
       0,
       {"GET /schemas/Payment", "POST /schemas?verify=true " + SchemaBody("1.0.0", kPayment, "Payment")}},
      {"a compatible version",
       {"schema-verify", File("order3.avsc")},
       "",
       Demo(),
       "Schema file is valid and compatible with the latest version of schema Order.\nOK\n",
       "",
       0,
       {"GET /schemas/Order", "POST /schemas/Order/versions?verify=true " + VersionBody("1.0.0", kOrderV3)}},
      {"as JSON, escapes undone",
       {"schema-verify", File("payment.avsc"), "--json"},
       "",
       Demo(),
       kPayment + "\n",
       "",
       0,
       {"GET /schemas/Payment", "POST /schemas?verify=true " + SchemaBody("1.0.0", kPayment, "Payment")}},
      {"an incompatible version",
       {"schema-verify", "-f", File("order-breaking.avsc"), "-n", "Order"},
       "",
       Demo(),
       "",
       Failed(APIFailure("409",
                         "The schema is not compatible with the latest version of schema Order: Field id isn't "
                         "compatible: Cannot store string into int")),
       1,
       {"GET /schemas/Order", "POST /schemas/Order/versions?verify=true " + VersionBody("1.0.0", kBreaking)}},
  };
  // Each verifying case is checked on the private installation.
  for (const E2ECase& c : cases) Check(Private(c));
}

// Each flag becomes one JSON Patch replace: --deprecate and --activate set /state, --enable and
// --disable set /enabled. Disabling asks first unless --force is given; a refusal exits 0 with no
// request.
TEST_F(SchemasE2E, Modifying) {
  // The patch for --deprecate with --comment old; with no comment the value holds an empty
  // comment.
  const std::string deprecate = R"([{"op":"replace","path":"/state","value":{"comment":"old","state":"deprecated"}}])";
  // The "two names" case shows that a second positional name leaves the name unset rather than
  // picking one.
  const E2ECase cases[] = {
      {"deprecate with a comment",
       {"schema-modify", "Order", "--deprecate", "--comment", "old"},
       "",
       Demo(),
       "Schema Order modified\nOK\n",
       "",
       0,
       {"PATCH /schemas/Order " + deprecate}},
      {"deprecate and disable with force",
       {"schema-modify", "Order", "-p", "-d", "--force"},
       "",
       Demo(),
       "Schema Order modified\nOK\n",
       "",
       0,
       {R"(PATCH /schemas/Order [{"op":"replace","path":"/state","value":{"comment":"","state":"deprecated"}},)"
        R"({"op":"replace","path":"/enabled","value":false}])"}},
      {"disable refused",
       {"schema-modify", "Order", "--disable"},
       "n\n",
       Demo(),
       "Disable all versions of schema Order? [y/n]> n\n",
       "Schema modification canceled\n",
       0,
       {}},
      {"disable a version, confirmed",
       {"schema-modify", "Order", "-v", "2", "--disable"},
       "y\n",
       Demo(),
       "Disable version id 2 of schema Order? [y/n]> y\nSchema Order modified\nOK\n",
       "",
       0,
       {R"(PATCH /schemas/Order/versions/2 [{"op":"replace","path":"/enabled","value":false}])"}},
      // The question follows the value sent, not the flag's name.
      {"--enable=false asks too",
       {"schema-modify", "Order", "--enable=false"},
       "n\n",
       Demo(),
       "Disable all versions of schema Order? [y/n]> n\n",
       "Schema modification canceled\n",
       0,
       {}},
      {"--disable=false enables without asking",
       {"schema-modify", "Customer", "--disable=false"},
       "",
       Demo(),
       "Schema Customer modified\nOK\n",
       "",
       0,
       {R"(PATCH /schemas/Customer [{"op":"replace","path":"/enabled","value":true}])"}},
      {"activate as JSON",
       {"schema-modify", "Customer", "--activate", "--json"},
       "",
       Demo(),
       R"({"enabled":true,"id":"customer","name":"Customer","state":{"comment":"","state":"active"},"topics":[],)"
       R"("versions":[{"date":"2020-12-24T18:30:00Z","enabled":false,"id":1,"name":"1.0.0","state":{"comment":"",)"
       R"("state":"active"}}]})"
       "\n",
       "",
       0,
       {R"(PATCH /schemas/Customer [{"op":"replace","path":"/state","value":{"comment":"","state":"active"}}])"}},
      {"no flags",
       {"schema-modify", "Order"},
       "",
       Demo(),
       "",
       Failed("No flags were supplied for the 'schema-modify' command"),
       1,
       {}},
      {"activate and deprecate",
       {"schema-modify", "Order", "-a", "-p"},
       "",
       Demo(),
       "",
       Failed("Only one of the flags --deprecate and --activate can be set"),
       1,
       {}},
      {"enable and disable",
       {"schema-modify", "Order", "-e", "-d"},
       "",
       Demo(),
       "",
       Failed("Only one of the flags --enable and --disable can be set"),
       1,
       {}},
      {"unknown schema",
       {"schema-modify", "Nope", "-e"},
       "",
       Demo(),
       "",
       Failed("Schema Nope is not in the registry."),
       1,
       {R"(PATCH /schemas/Nope [{"op":"replace","path":"/enabled","value":true}])"}},
      {"unknown version",
       {"schema-modify", "Order", "-v", "7", "-e"},
       "",
       Demo(),
       "",
       Failed("Version id 7 of schema Order is not in the registry."),
       1,
       {R"(PATCH /schemas/Order/versions/7 [{"op":"replace","path":"/enabled","value":true}])"}},
      {"two names",
       {"schema-modify", "a", "b", "-e"},
       "",
       Demo(),
       "",
       Failed("The schema name has not been set"),
       1,
       {}},
  };
  // Each modifying case is checked on the private installation.
  for (const E2ECase& c : cases) Check(Private(c));
}

// Removal asks unless --force is given. The version ID must be a positive integer and is checked
// before any request, so "../2" and "0" never reach a path.
TEST_F(SchemasE2E, Removing) {
  // An unknown schema fails only after the DELETE, from the registry's answer.
  const E2ECase cases[] = {
      {"refused",
       {"schema-remove", "Order"},
       "n\n",
       Demo(),
       "Remove schema Order and all versions? [y/n]> n\n",
       "Schema removal canceled\n",
       0,
       {}},
      {"with force",
       {"schema-remove", "Order", "--force"},
       "",
       Demo(),
       "Schema Order and all versions removed.\nOK\n",
       "",
       0,
       {"DELETE /schemas/Order"}},
      {"one version, confirmed",
       {"schema-remove", "--name", "Order", "--version", "2"},
       "y\n",
       Demo(),
       "Remove version with ID 2 of schema Order? [y/n]> y\nVersion with ID 2 of schema Order removed.\nOK\n",
       "",
       0,
       {"DELETE /schemas/Order/versions/2"}},
      {"a version that is not a number",
       {"schema-remove", "Order", "-v", "../2", "--force"},
       "",
       Demo(),
       "",
       Failed("Schema version ID ../2 is not a positive integer."),
       1,
       {}},
      {"version zero",
       {"schema-remove", "Order", "-v", "0", "--force"},
       "",
       Demo(),
       "",
       Failed("Schema version ID 0 is not a positive integer."),
       1,
       {}},
      {"unknown schema",
       {"schema-remove", "Nope", "--force"},
       "",
       Demo(),
       "",
       Failed("Schema Nope is not in the registry."),
       1,
       {"DELETE /schemas/Nope"}},
      {"two names", {"schema-remove", "a", "b"}, "", Demo(), "", Failed("The schema name has not been set"), 1, {}},
  };
  for (const E2ECase& c : cases) Check(Private(c));
}

// With the registry answering 500, each command stops at its first request; adding fails on the
// read by name and never posts.
TEST_F(SchemasE2E, RegistryFailures) {
  // Nothing is captured, so the same setup serves every case below.
  const auto broken = [](const SandboxProcess& sb) {
    FaultSpec f;
    // The pattern covers the listing and the paths under it: the cases expect GET /schemas, GET
    // /schemas/Order, GET /schemas/Payment and DELETE /schemas/Order all to fail.
    f.path = "/schemas*";
    f.status = 500;
    f.body = R"({"error_code":500,"message":"registry unavailable"})";
    f.count = 5;
    sb.Fault(f);
  };
  // Each case combines the demo setup with the broken registry through Both.
  const E2ECase cases[] = {
      {"listing",
       {"schemas"},
       "",
       Both(Demo(), broken),
       "",
       Failed(APIFailure("500", "registry unavailable")),
       1,
       {"GET /schemas"}},
      {"showing",
       {"schema", "Order"},
       "",
       Both(Demo(), broken),
       "",
       Failed(APIFailure("500", "registry unavailable")),
       1,
       {"GET /schemas/Order"}},
      {"adding",
       {"schema-add", File("payment.avsc")},
       "",
       Both(Demo(), broken),
       "",
       Failed(APIFailure("500", "registry unavailable")),
       1,
       {"GET /schemas/Payment"}},
      {"removing",
       {"schema-remove", "Order", "--force"},
       "",
       Both(Demo(), broken),
       "",
       Failed(APIFailure("500", "registry unavailable")),
       1,
       {"DELETE /schemas/Order"}},
  };
  // Each failing case is checked on the private installation.
  for (const E2ECase& c : cases) Check(Private(c));
}

}  // namespace
}  // namespace lumora::testing
