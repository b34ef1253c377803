// The sandbox's schema registry judges Avro definitions as a registry does:
// what does not parse as an Avro schema is refused, a new version must read
// what the latest version wrote, and a check (verify=true) stores nothing.
#include <gtest/gtest.h>

#include "support/lm_support.h"

namespace lumora::testing {
namespace {

using nlohmann::json;

// Fixture whose Post sends a JSON value, dumped to text, as an authorized request body.
class SchemaRegistry : public SandboxSuite {
 protected:
  HttpResponse Post(const std::string& path, const json& body) {
    return Sandbox().CallAuthorized("POST", path, body.dump());
  }
};

// Every definition is posted with verify=true. Valid Avro gives 200, and a definition that breaks
// a rule (duplicate names or symbols, a missing items or size, an unknown type, a bad name) or is
// not JSON gives 400. The final listing must still be empty.
TEST_F(SchemaRegistry, DefinitionsAreJudgedByAvroRules) {
  struct Case {
    std::string definition;
    int status;
  } cases[] = {
      {R"({"type":"record","name":"R","fields":[{"name":"a","type":"int"}]})", 200},
      {R"("string")", 200},
      {R"({"type":"enum","name":"E","symbols":["A","B"]})", 200},
      {R"({"type":"map","values":{"type":"array","items":"long"}})", 200},
      {R"({"type":"record","name":"R","fields":"a"})", 400},       // fields not a list
      {R"({"type":"record","name":"1R","fields":[]})", 400},       // not an Avro name
      {R"({"type":"enum","name":"E","symbols":["A","A"]})", 400},  // repeated symbol
      {R"({"type":"record","name":"R","fields":[{"name":"a","type":"int"},{"name":"a","type":"int"}]})", 400},
      {R"({"type":"array"})", 400},                // no items
      {R"({"type":"map","values":"nope"})", 400},  // unknown type
      {R"({"type":"fixed","name":"F"})", 400},     // no size
      {R"(not json)", 400},
  };
  Sandbox().Reset("empty");
  for (const Case& c : cases) {
    auto r = Post("/schemas?verify=true", {{"name", "Probe"}, {"version", "1"}, {"definition", c.definition}});
    EXPECT_EQ(r.status, c.status) << c.definition << ": " << r.body;
    if (c.status == 200) {
      // json(c.definition) is a JSON string holding the definition text, so the answer must return
      // that text as a string, not a parsed object.
      EXPECT_EQ(json::parse(r.body), json(c.definition));
    }
  }
  EXPECT_EQ(Sandbox().CallAuthorized("GET", "/schemas").body, "[]");
}

// Version 1 of Order holds only a string id, and each candidate version 2 is only checked. Adding
// a field with a default, or dropping the field, can still read version 1's data (200). A field
// without a default, or with another type, cannot (409). Since nothing is stored, Order keeps one
// version.
TEST_F(SchemaRegistry, NewVersionsMustReadWhatTheLatestWrote) {
  struct Case {
    std::string title, fields;
    int status;
  } cases[] = {
      {"a field with a default", R"([{"name":"id","type":"string"},{"name":"n","type":"int","default":1}])", 200},
      {"a field without a default", R"([{"name":"id","type":"string"},{"name":"n","type":"int"}])", 409},
      {"a field of another type", R"([{"name":"id","type":"int"}])", 409},
      {"a field dropped", R"([])", 200},
  };
  Sandbox().Reset("empty");
  ASSERT_EQ(Post("/schemas?verify=false",
                 {{"name", "Order"},
                  {"version", "1.0.0"},
                  {"definition", R"({"type":"record","name":"Order","fields":[{"name":"id","type":"string"}]})"}})
                .status,
            201);
  for (const Case& c : cases) {
    const std::string definition = R"({"type":"record","name":"Order","fields":)" + c.fields + "}";
    // The name is sent in lower case here and read back as "Order" below, so the test expects
    // schema names to match regardless of case.
    auto r = Post("/schemas/order/versions?verify=true", {{"version", "2.0.0"}, {"definition", definition}});
    EXPECT_EQ(r.status, c.status) << c.title << ": " << r.body;
  }
  auto info = json::parse(Sandbox().CallAuthorized("GET", "/schemas/Order").body);
  EXPECT_EQ(info["versions"].size(), 1u);
}

// An explicit versionid of 5 is kept. Reusing 5 for a second version gives 409, and leaving it out
// gives the next id, 6. A missing schema, a missing version and a non-numeric version all give 404
// with a plain 404 error_code, not a five-digit one.
TEST_F(SchemaRegistry, VersionIdsAreKeptAndMissingThingsAre404) {
  Sandbox().Reset("empty");
  const std::string v1 = R"({"type":"record","name":"P","fields":[]})";
  ASSERT_EQ(
      Post("/schemas?verify=false", {{"name", "P"}, {"version", "a"}, {"definition", v1}, {"versionid", 5}}).status,
      201);
  EXPECT_EQ(Post("/schemas/p/versions?verify=false", {{"version", "b"}, {"definition", v1}, {"versionid", 5}}).status,
            409);
  EXPECT_EQ(Post("/schemas/p/versions?verify=false", {{"version", "b"}, {"definition", v1}}).status, 201);
  auto info = json::parse(Sandbox().CallAuthorized("GET", "/schemas/p").body);
  EXPECT_EQ(info["versions"][0]["id"], 5);
  EXPECT_EQ(info["versions"][1]["id"], 6);
  for (const std::string path : {"/schemas/q", "/schemas/p/versions/7", "/schemas/p/versions/x"}) {
    auto r = Sandbox().CallAuthorized("GET", path);
    EXPECT_EQ(r.status, 404) << path;
    EXPECT_EQ(json::parse(r.body)["error_code"], 404) << path;
  }
}

}  // namespace
}  // namespace lumora::testing
