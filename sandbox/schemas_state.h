// The schema registry the sandbox serves: schemas by id, each with its
// status and its versions (ascending version id), each version with its
// own status and Avro definition. Plain data, changed under the sandbox's
// lock by sandbox/schemas_api.cpp.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace lumora::sandbox {

// Enabled flag and state are independent; the comment only means
// something with "deprecated".
struct SchemaStatus {
  bool enabled = true;
  std::string state = "active";
  std::string comment;
};

struct StoredSchemaVersion {
  long long id = 0;
  std::string name;
  std::string date;  // RFC 3339
  SchemaStatus status;
  std::string definition;  // as the client sent it
};

struct StoredSchema {
  std::string id;  // the name in lower case
  std::string name;
  SchemaStatus status;
  std::vector<StoredSchemaVersion> versions;  // ascending id
};

struct SchemaRegistry {
  std::map<std::string, StoredSchema> schemas;  // by id
  // The date stamped on new versions; empty: the current time. Tests set it
  // (POST /_sandbox/schemas/clock) so that listings can be compared exactly.
  std::string clock;
};

// The demo seed's schemas.
void SeedDemoSchemas(SchemaRegistry& registry);

}  // namespace lumora::sandbox
