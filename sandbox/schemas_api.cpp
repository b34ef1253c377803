// The schema registry: /schemas, /schemas/{schema}, its versions and their
// status. A schema is found by its id or by its name. Definitions are
// checked with the Apache Avro C library as a registry checks them: a
// definition that does not parse as an Avro schema is refused, and a new
// version must be able to read what the latest version wrote.
#include <avro.h>

#include <algorithm>
#include <ctime>

#include "sandbox/sandbox.h"
#include "util/strings.h"

namespace lumora::sandbox {
namespace {

using Access = Router::Access;
using nlohmann::json;

// The registry's error bodies carry the HTTP status as "error_code" and
// never an incident id: the registry is its own service.
Reply RegistryError(int status, const std::string& message) { return ApiError(false, status, status, message); }

// Reads the sandbox clock as seconds since the epoch and formats it in UTC to whole seconds with a
// literal Z. For example, 2021-03-04T05:06:07Z is 20 characters, well within the 32-byte buffer.
std::string NowRfc3339() {
  std::time_t now = static_cast<std::time_t>(Sandbox::Now());
  std::tm utc{};
  // gmtime_r fills the caller's own tm, so handler threads running at the same time never share a
  // static result buffer.
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

// One parsed Avro schema, released on every way out.
class AvroSchema {
 public:
  AvroSchema() = default;
  // Copying is deleted so that exactly one object releases a given schema handle; a copy would
  // drop the same reference twice.
  AvroSchema(const AvroSchema&) = delete;
  AvroSchema& operator=(const AvroSchema&) = delete;
  // Drops the reference the parser took; after a failed or never-run Parse the handle is null and
  // nothing is released.
  ~AvroSchema() {
    if (schema_ != nullptr) avro_schema_decref(schema_);
  }
  // "" when the text is an Avro schema, else the library's complaint.
  std::string Parse(const std::string& text) {
    // The length-taking parser reads exactly text.size() bytes, so the string needs no terminator.
    // On failure the handle is reset to null so the destructor leaves alone whatever the out
    // parameter holds.
    if (avro_schema_from_json_length(text.data(), text.size(), &schema_) != 0) {
      schema_ = nullptr;
      // Callers treat "" as success, so an empty library message is replaced by a fixed phrase to
      // keep every failure non-empty.
      std::string reason = avro_strerror();
      return reason.empty() ? "not an Avro schema" : reason;
    }
    return "";
  }
  // The handle is borrowed: it stays valid only while this object lives, and it is null until a
  // Parse succeeds.
  avro_schema_t Get() const { return schema_; }

 private:
  avro_schema_t schema_ = nullptr;
};

// The rules the C library leaves out: names unique within a record's
// fields and within an enum's symbols, at any depth.
std::string DuplicateNames(const nlohmann::json& node) {
  // Arrays are unions or lists of schemas; each element is checked in order and the first
  // duplicate found is the one reported.
  if (node.is_array()) {
    for (const auto& item : node) {
      if (std::string bad = DuplicateNames(item); !bad.empty()) return bad;
    }
    return "";
  }
  // A string names a primitive or an already defined type and has nothing to check.
  if (!node.is_object()) return "";
  // "type" may itself be an object or a union rather than a string; then the local type is "" and
  // only the generic descents further down apply.
  const std::string type = node.value("type", nlohmann::json()).is_string() ? node.value("type", "") : "";
  if (type == "enum" && node.contains("symbols") && node["symbols"].is_array()) {
    // Symbols are compared as JSON values with a linear search. For ["A","B","A"] the report reads
    // Duplicate enum symbol "A", keeping the quotes from dump().
    std::vector<nlohmann::json> seen;
    for (const auto& symbol : node["symbols"]) {
      if (std::find(seen.begin(), seen.end(), symbol) != seen.end()) return "Duplicate enum symbol " + symbol.dump();
      seen.push_back(symbol);
    }
  }
  if (type == "record" && node.contains("fields") && node["fields"].is_array()) {
    std::vector<std::string> seen;
    for (const auto& field : node["fields"]) {
      const std::string name = field.is_object() ? field.value("name", "") : "";
      if (std::find(seen.begin(), seen.end(), name) != seen.end()) return "Duplicate field name " + name;
      seen.push_back(name);
      // Recursing into each field's type is what finds duplicates in nested records and enums at
      // any depth.
      if (field.is_object() && field.contains("type")) {
        if (std::string bad = DuplicateNames(field["type"]); !bad.empty()) return bad;
      }
    }
  }
  // Arrays carry their element schema under "items" and maps carry theirs under "values".
  for (const char* key : {"items", "values"}) {
    if (node.contains(key)) {
      if (std::string bad = DuplicateNames(node[key]); !bad.empty()) return bad;
    }
  }
  // Reaches schemas wrapped as {"type": {...}} and unions written as "type": [...].
  if (node.contains("type") && !node["type"].is_string()) return DuplicateNames(node["type"]);
  return "";
}

// "" when `text` is a valid Avro schema, else why not.
std::string Invalidity(const std::string& text, AvroSchema& parsed) {
  // Parsing with the library comes first, so the JSON parse below only ever sees valid JSON. The
  // handle stays in `parsed` for the caller.
  if (std::string bad = parsed.Parse(text); !bad.empty()) return bad;
  return DuplicateNames(nlohmann::json::parse(text, nullptr, false));
}

// "" when data written with `writer` can be read with `reader`. The C
// library's resolver does not use the reader's field defaults, so a record
// field that only the reader has and that has a default (the usual way to
// grow a schema) is left out of the reader before resolving.
std::string Incompatibility(const std::string& writer_text, const AvroSchema& writer, const std::string& reader_text) {
  // Both texts are parsed with exceptions off; if either is not an object, the trimming below is
  // skipped and the reader text is resolved unchanged.
  nlohmann::json reader_json = nlohmann::json::parse(reader_text, nullptr, false);
  const nlohmann::json writer_json = nlohmann::json::parse(writer_text, nullptr, false);
  // Only a top-level record with field arrays on both sides is trimmed. Nested records are
  // resolved exactly as written.
  if (reader_json.is_object() && writer_json.is_object() && reader_json.value("type", nlohmann::json()) == "record" &&
      reader_json.contains("fields") && reader_json["fields"].is_array() && writer_json.contains("fields") &&
      writer_json["fields"].is_array()) {
    nlohmann::json kept = nlohmann::json::array();
    for (const auto& field : reader_json["fields"]) {
      bool in_writer = false;
      for (const auto& w : writer_json["fields"])
        in_writer = in_writer || (w.is_object() && field.is_object() && w.value("name", "") == field.value("name", ""));
      // A reader-only field with a default is dropped. For writer fields [id] and reader fields
      // [id, amount with default 0], kept is [id] and resolution succeeds. A reader-only field
      // without a default is kept, and the resolver then refuses it.
      if (in_writer || !field.is_object() || !field.contains("default")) kept.push_back(field);
    }
    reader_json["fields"] = kept;
  }
  AvroSchema reader;
  // The trimmed reader is parsed again from its dump, while the writer arrives already parsed.
  if (std::string bad = reader.Parse(reader_json.dump()); !bad.empty()) return bad;
  // A null interface means writer data cannot be read as the reader's schema. A non-null one is
  // only a yes and is released straight away.
  avro_value_iface_t* resolved = avro_resolved_writer_new(writer.Get(), reader.Get());
  if (resolved == nullptr) {
    std::string reason = avro_strerror();
    return reason.empty() ? "the schemas do not resolve" : reason;
  }
  avro_value_iface_decref(resolved);
  return "";
}

// "enabled" is not part of this object; callers place it beside the status as a sibling key.
json StatusJson(const SchemaStatus& s) { return {{"state", s.state}, {"comment", s.comment}}; }

json VersionJson(const StoredSchemaVersion& v) {
  return {
      {"id", v.id}, {"name", v.name}, {"date", v.date}, {"state", StatusJson(v.status)}, {"enabled", v.status.enabled}};
}

// Versions appear in stored order, which is ascending id. "topics" is always an empty array.
json InfoJson(const StoredSchema& s) {
  json versions = json::array();
  for (const auto& v : s.versions) versions.push_back(VersionJson(v));
  return {
      {"id", s.id},           {"name", s.name},         {"state", StatusJson(s.status)}, {"enabled", s.status.enabled},
      {"versions", versions}, {"topics", json::array()}};
}

json ListItemJson(const StoredSchema& s) {
  json item = {{"id", s.id}, {"name", s.name}, {"state", StatusJson(s.status)}, {"enabled", s.status.enabled}};
  // The last version has the highest id because AddVersion keeps ascending order. A schema whose
  // versions were all deleted has no "latest" key.
  if (!s.versions.empty()) item["latest"] = VersionJson(s.versions.back());
  return item;
}

// Looks up the exact id (the lower-cased name) first, then scans for an exact name. "order" and
// "Order" both find the seed schema, but "ORDER" finds neither.
StoredSchema* FindSchema(SchemaRegistry& registry, const std::string& key) {
  auto it = registry.schemas.find(key);
  if (it != registry.schemas.end()) return &it->second;
  for (auto& [id, schema] : registry.schemas) {
    if (schema.name == key) return &schema;
  }
  return nullptr;
}

// Version ids in paths are positive decimal numbers; anything else names
// no version.
StoredSchemaVersion* FindVersion(StoredSchema& schema, const std::string& text) {
  // Capping the text at 18 digits keeps stoll within long long range. Leading zeros pass, so "01"
  // finds version 1; "0" passes but matches nothing, since ids are positive.
  if (text.empty() || text.size() > 18 || !std::all_of(text.begin(), text.end(), ::isdigit)) return nullptr;
  const long long id = std::stoll(text);
  for (auto& v : schema.versions) {
    if (v.id == id) return &v;
  }
  return nullptr;
}

Reply SchemaNotFound(const std::string& key) { return RegistryError(404, "Schema " + key + " not found."); }

Reply VersionNotFound(const std::string& key, const std::string& version) {
  return RegistryError(404, "Version " + version + " of schema " + key + " not found.");
}

// Reads an optional status part of a new schema or version.
void ReadStatus(const json& body, const char* enabled_key, const char* state_key, SchemaStatus& status) {
  // A missing or null key leaves the existing value in `status` untouched. Inside a state object,
  // a missing "state" becomes "active" and a missing "comment" becomes empty.
  if (auto e = body.find(enabled_key); e != body.end() && !e->is_null()) status.enabled = e->get<bool>();
  if (auto s = body.find(state_key); s != body.end() && !s->is_null()) {
    status.state = s->value("state", std::string("active"));
    status.comment = s->value("comment", std::string());
  }
}

// Only the state word is checked; a comment is accepted with either state.
std::string CheckState(const SchemaStatus& status) {
  if (status.state != "active" && status.state != "deprecated") {
    return "State must be 'active' or 'deprecated', not '" + status.state + "'.";
  }
  return "";
}

// has_id tells a client-chosen id apart from one the registry assigns later; error holds the first
// problem found and is empty when the request is acceptable.
struct NewVersionRequest {
  StoredSchemaVersion version;
  bool has_id = false;
  std::string error;
};

// Checks run in a fixed order: body shape, id sign, state, name, then definition. Each check runs
// only while no earlier error is set, so only the first problem is reported.
NewVersionRequest ReadNewVersion(const json& body, const std::string& date) {
  NewVersionRequest r;
  if (!body.is_object()) {
    r.error = "The request body must be a JSON object.";
    return r;
  }
  r.version.name = body.value("version", std::string());
  r.version.definition = body.value("definition", std::string());
  r.version.date = date;
  if (auto id = body.find("versionid"); id != body.end() && !id->is_null()) {
    r.version.id = id->get<long long>();
    r.has_id = true;
    if (r.version.id <= 0) r.error = "A version id must be a positive integer.";
  }
  ReadStatus(body, "versionenabled", "versionstate", r.version.status);
  if (r.error.empty()) r.error = CheckState(r.version.status);
  if (r.error.empty() && r.version.name.empty()) r.error = "A schema version name is required.";
  if (r.error.empty() && r.version.definition.empty()) r.error = "A schema definition is required.";
  return r;
}

// A verify request answers with the definition as a JSON string and changes no state.
Reply Verified(const std::string& definition) { return Json(200, json(definition)); }

Reply Create(SchemaRegistry& registry, const Request& req) {
  const json body = json::parse(req.body, nullptr, false);
  // A clock set through the sandbox route overrides the real time, which makes the stamped dates
  // repeatable.
  NewVersionRequest first = ReadNewVersion(body, registry.clock.empty() ? NowRfc3339() : registry.clock);
  if (!first.error.empty()) return RegistryError(400, first.error);
  StoredSchema schema;
  schema.name = body.value("name", std::string());
  if (schema.name.empty()) return RegistryError(400, "A schema name is required.");
  // The conflict check below tries both the id and the name, so "ORDER" is refused while "order"
  // exists.
  schema.id = Lower(schema.name);
  ReadStatus(body, "enabled", "state", schema.status);
  if (std::string bad = CheckState(schema.status); !bad.empty()) return RegistryError(400, bad);
  AvroSchema parsed;
  if (std::string bad = Invalidity(first.version.definition, parsed); !bad.empty()) {
    return RegistryError(400, "Invalid Avro schema: " + bad);
  }
  // Duplicates are checked only after the definition is validated, so an invalid schema gets a 400
  // even when the name is taken.
  if (FindSchema(registry, schema.id) != nullptr || FindSchema(registry, schema.name) != nullptr) {
    return RegistryError(409, "Schema " + schema.name + " already exists.");
  }
  if (req.Param("verify") == "true") return Verified(first.version.definition);
  // The first version gets id 1 unless the client chose one.
  if (!first.has_id) first.version.id = 1;
  schema.versions.push_back(first.version);
  const std::string id = schema.id;
  // The map is keyed by id. The entry is looked up again afterwards because `schema` has been
  // moved from.
  registry.schemas[id] = std::move(schema);
  return Json(201, InfoJson(registry.schemas[id]));
}

Reply AddVersion(SchemaRegistry& registry, const Request& req) {
  StoredSchema* schema = FindSchema(registry, req.Var("schema"));
  if (schema == nullptr) return SchemaNotFound(req.Var("schema"));
  const json body = json::parse(req.body, nullptr, false);
  NewVersionRequest next = ReadNewVersion(body, registry.clock.empty() ? NowRfc3339() : registry.clock);
  if (!next.error.empty()) return RegistryError(400, next.error);
  AvroSchema parsed;
  if (std::string bad = Invalidity(next.version.definition, parsed); !bad.empty()) {
    return RegistryError(400, "Invalid Avro schema: " + bad);
  }
  // A check stores nothing, so only the definition is judged.
  const bool verify = req.Param("verify") == "true";
  // With verify the loop exits at once, so name and id clashes are ignored for a check-only
  // request.
  for (const auto& v : schema->versions) {
    if (verify) break;
    if (v.name == next.version.name) {
      return RegistryError(409, "Version " + v.name + " of schema " + schema->name + " already exists.");
    }
    if (next.has_id && v.id == next.version.id) {
      return RegistryError(409,
                           "Version id " + std::to_string(v.id) + " of schema " + schema->name + " already exists.");
    }
  }
  // Compatibility is judged only against the last stored version. If that stored text no longer
  // parses, the check is skipped.
  if (!schema->versions.empty()) {
    AvroSchema latest;
    const std::string& latest_text = schema->versions.back().definition;
    if (latest.Parse(latest_text).empty()) {
      if (std::string bad = Incompatibility(latest_text, latest, next.version.definition); !bad.empty()) {
        return RegistryError(
            409, "The schema is not compatible with the latest version of schema " + schema->name + ": " + bad);
      }
    }
  }
  if (verify) return Verified(next.version.definition);
  // The assigned id is one past the highest: versions 1 and 2 give 3, and after a client-chosen 5
  // the next assigned id is 6.
  if (!next.has_id) next.version.id = schema->versions.empty() ? 1 : schema->versions.back().id + 1;
  // Inserting before the first larger id keeps the vector ascending. For example, id 2 added to
  // [1, 3] gives [1, 2, 3].
  auto at = std::find_if(schema->versions.begin(), schema->versions.end(),
                         [&](const StoredSchemaVersion& v) { return v.id > next.version.id; });
  schema->versions.insert(at, next.version);
  return Json(201, InfoJson(*schema));
}

// A JSON-patch style list; every entry is checked before any is applied.
Reply Modify(SchemaRegistry& registry, const Request& req) {
  StoredSchema* schema = FindSchema(registry, req.Var("schema"));
  if (schema == nullptr) return SchemaNotFound(req.Var("schema"));
  // The schema's own status is the target unless the route carries a {version} variable.
  SchemaStatus* status = &schema->status;
  if (!req.Var("version").empty()) {
    StoredSchemaVersion* version = FindVersion(*schema, req.Var("version"));
    if (version == nullptr) return VersionNotFound(req.Var("schema"), req.Var("version"));
    status = &version->status;
  }
  const json body = json::parse(req.body, nullptr, false);
  if (!body.is_array() || body.empty()) return RegistryError(400, "The request body must be a list of changes.");
  // Changes go into a copy that is written back only after every entry passes. A bad last entry
  // therefore leaves both enabled and state unchanged.
  SchemaStatus changed = *status;
  for (const json& change : body) {
    if (!change.is_object() || change.value("op", std::string()) != "replace") {
      return RegistryError(400, "Only the 'replace' operation is supported.");
    }
    const std::string path = change.value("path", std::string());
    const json value = change.value("value", json());
    if (path == "/enabled" && value.is_boolean()) {
      changed.enabled = value.get<bool>();
    } else if (path == "/state" && value.is_object()) {
      changed.state = value.value("state", std::string());
      changed.comment = value.value("comment", std::string());
      // The state is checked entry by entry, so the first bad state ends the request with nothing
      // applied.
      if (std::string bad = CheckState(changed); !bad.empty()) return RegistryError(400, bad);
    } else {
      return RegistryError(400, "Cannot replace '" + path + "' with " + value.dump() + ".");
    }
  }
  *status = changed;
  return Json(200, InfoJson(*schema));
}

void SetClock(Sandbox& sb, const Request& req) {
  // An empty body counts as {}. A body that is not an object, or has no "now", clears the clock
  // and brings back the real time.
  const json body = json::parse(req.body.empty() ? "{}" : req.body, nullptr, false);
  sb.State().registry.clock = body.is_object() ? body.value("now", std::string()) : std::string();
}

}  // namespace

void SeedDemoSchemas(SchemaRegistry& registry) {
  const std::string order_v1 =
      R"({"type":"record","name":"Order","namespace":"com.example","fields":[{"name":"id","type":"string"}]})";
  const std::string order_v2 =
      R"({"type":"record","name":"Order","namespace":"com.example","fields":[{"name":"id","type":"string"},)"
      R"({"name":"amount","type":"double","default":0}]})";
  const std::string customer = R"({"type":"record","name":"Customer","fields":[{"name":"email","type":"string"}]})";
  // Aggregate order is id, name, status, versions; {} gives the default status (enabled, active).
  StoredSchema order{"order", "Order", {}, {}};
  // Version aggregates run id, name, date, status, definition. Version 2 adds a field with a
  // default, so it resolves against version 1.
  order.versions.push_back({1, "1.0.0", "2021-03-04T05:06:07Z", {}, order_v1});
  // Dates are stored as given, and this one keeps its +02:00 offset.
  order.versions.push_back({2, "2.0.0", "2021-04-01T10:00:00+02:00", {true, "deprecated", "use 3.0.0"}, order_v2});
  registry.schemas[order.id] = order;
  StoredSchema legacy{"customer", "Customer", {true, "deprecated", "replaced by Account"}, {}};
  legacy.versions.push_back({1, "1.0.0", "2020-12-24T18:30:00Z", {false, "active", ""}, customer});
  registry.schemas[legacy.id] = legacy;
}

void AddSchemaRoutes(Sandbox& sb) {
  Router& r = sb.Routes();
  // The registry is fetched on each request through `sb` instead of being bound once when the
  // routes are added.
  auto reg = [&sb]() -> SchemaRegistry& { return sb.State().registry; };
  r.Add("GET", "/schemas", Access::kToken, [&sb](const Request&) {
    json list = json::array();
    // std::map iterates in key order, so the listing is sorted by id.
    for (const auto& [id, schema] : sb.State().registry.schemas) list.push_back(ListItemJson(schema));
    return Json(200, list);
  });
  r.Add("POST", "/schemas", Access::kToken, [reg](const Request& q) { return Create(reg(), q); });
  r.Add("GET", "/schemas/{schema}", Access::kToken, [&sb](const Request& q) {
    StoredSchema* schema = FindSchema(sb.State().registry, q.Var("schema"));
    return schema == nullptr ? SchemaNotFound(q.Var("schema")) : Json(200, InfoJson(*schema));
  });
  r.Add("PATCH", "/schemas/{schema}", Access::kToken, [reg](const Request& q) { return Modify(reg(), q); });
  r.Add("DELETE", "/schemas/{schema}", Access::kToken, [&sb](const Request& q) {
    StoredSchema* schema = FindSchema(sb.State().registry, q.Var("schema"));
    if (schema == nullptr) return SchemaNotFound(q.Var("schema"));
    // Erasing uses the found schema's id rather than the path key, because the lookup may have
    // matched by name.
    sb.State().registry.schemas.erase(schema->id);
    return Empty(204);
  });
  r.Add("POST", "/schemas/{schema}/versions", Access::kToken, [reg](const Request& q) { return AddVersion(reg(), q); });
  r.Add("GET", "/schemas/{schema}/versions/{version}", Access::kToken, [&sb](const Request& q) {
    StoredSchema* schema = FindSchema(sb.State().registry, q.Var("schema"));
    if (schema == nullptr) return SchemaNotFound(q.Var("schema"));
    StoredSchemaVersion* v = FindVersion(*schema, q.Var("version"));
    if (v == nullptr) return VersionNotFound(q.Var("schema"), q.Var("version"));
    // The schema's status and enabled flag sit at the top level, while the version's own status is
    // nested under "version".
    return Json(200, {{"id", schema->id},
                      {"version", VersionJson(*v)},
                      {"name", schema->name},
                      {"state", StatusJson(schema->status)},
                      {"enabled", schema->status.enabled},
                      {"definition", v->definition}});
  });
  r.Add("PATCH", "/schemas/{schema}/versions/{version}", Access::kToken,
        [reg](const Request& q) { return Modify(reg(), q); });
  r.Add("DELETE", "/schemas/{schema}/versions/{version}", Access::kToken, [&sb](const Request& q) {
    StoredSchema* schema = FindSchema(sb.State().registry, q.Var("schema"));
    if (schema == nullptr) return SchemaNotFound(q.Var("schema"));
    StoredSchemaVersion* v = FindVersion(*schema, q.Var("version"));
    if (v == nullptr) return VersionNotFound(q.Var("schema"), q.Var("version"));
    // Turns the found pointer into an iterator through its offset from the vector's data.
    schema->versions.erase(schema->versions.begin() + (v - schema->versions.data()));
    return Empty(204);
  });
  // Unlike every other route here it needs no token, so tests can set the stamped date directly.
  r.Add("POST", "/_sandbox/schemas/clock", Access::kOpen, [&sb](const Request& q) {
    SetClock(sb, q);
    return Json(200, {{"now", sb.State().registry.clock}});
  });
}

}  // namespace lumora::sandbox
