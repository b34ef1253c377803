// Schema registry: schemas, their versions and changes to them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "plugin/models/wire_codec.h"

namespace lumora::models {

// Both keys are written even when empty; this record nests under "state" in the summary, version
// and schema records.
struct SchemaState {
  std::string State;
  std::string Comment;
  bool operator==(const SchemaState&) const = default;
};
LM_WIRE_RECORD(SchemaState,
               Field("state", &R::State),
               Field("comment", &R::Comment));

// The id here is a string, while SchemaVersion's id is an int64_t.
struct SchemaSummary {
  std::string ID;
  std::string Name;
  SchemaState State;
  bool Enabled = false;
  bool operator==(const SchemaSummary&) const = default;
};
LM_WIRE_RECORD(SchemaSummary,
               Field("id", &R::ID),
               Field("name", &R::Name),
               Field("state", &R::State),
               Field("enabled", &R::Enabled));

// A version carries its own state and enabled flag, separate from those of the schema that holds
// it.
struct SchemaVersion {
  int64_t ID = 0;
  std::string Name;
  std::string Date;
  SchemaState State;
  bool Enabled = false;
  bool operator==(const SchemaVersion&) const = default;
};
LM_WIRE_RECORD(SchemaVersion,
               Field("id", &R::ID),
               Field("name", &R::Name),
               Field("date", &R::Date),
               Field("state", &R::State),
               Field("enabled", &R::Enabled));

// The summary's keys come first, then "latest".
struct SchemaListItem : SchemaSummary {
  // The defaulted == compares the SchemaSummary base first, then Latest.
  SchemaVersion Latest;
  bool operator==(const SchemaListItem&) const = default;
};
LM_WIRE_RECORD(SchemaListItem,
               Embed<SchemaSummary>(),
               Field("latest", &R::Latest));

// The summary's keys come first, then "versions" and "topics".
struct SchemaInfo : SchemaSummary {
  // Versions and topics are written even when empty; the topics are bare names.
  List<SchemaVersion> Versions;
  List<std::string> Topics;
  bool operator==(const SchemaInfo&) const = default;
};
LM_WIRE_RECORD(SchemaInfo,
               Embed<SchemaSummary>(),
               Field("versions", &R::Versions),
               Field("topics", &R::Topics));

// One version of a schema with its definition.
struct Schema {
  // Id, name, state and enabled are the same keys as SchemaSummary's, but Version is one whole
  // SchemaVersion record rather than a list of them.
  std::string ID;
  SchemaVersion Version;
  std::string Name;
  SchemaState State;
  bool Enabled = false;
  std::string Definition;
  bool operator==(const Schema&) const = default;
};
LM_WIRE_RECORD(Schema,
               Field("id", &R::ID),
               Field("version", &R::Version),
               Field("name", &R::Name),
               Field("state", &R::State),
               Field("enabled", &R::Enabled),
               Field("definition", &R::Definition));

struct NewSchemaVersion {
  // Version is text, while VersionID is a separate optional number; the three optionals use Omit,
  // so an unset one can be absent.
  std::string Version;
  std::string Definition;
  std::optional<int64_t> VersionID;
  std::optional<bool> VersionEnabled;
  std::optional<SchemaState> VersionState;
  bool operator==(const NewSchemaVersion&) const = default;
};
LM_WIRE_RECORD(NewSchemaVersion,
               Field("version", &R::Version),
               Field("definition", &R::Definition),
               Omit("versionid", &R::VersionID),
               Omit("versionenabled", &R::VersionEnabled),
               Omit("versionstate", &R::VersionState));

// The version's keys come first, then "name", "enabled" and "state".
struct NewSchema : NewSchemaVersion {
  // Name is written even when empty; Enabled and State are optional and use Omit.
  std::string Name;
  std::optional<bool> Enabled;
  std::optional<SchemaState> State;
  bool operator==(const NewSchema&) const = default;

  // Only the version text and the definition; the optional parts absent.
  NewSchemaVersion ToNewSchemaVersion() const {
    // Starts from a default NewSchemaVersion, so a NewSchema with Version "2" and VersionID 3
    // gives a result with Version "2" and no VersionID.
    NewSchemaVersion version;
    version.Version = Version;
    version.Definition = Definition;
    return version;
  }
};
LM_WIRE_RECORD(NewSchema,
               Embed<NewSchemaVersion>(),
               Field("name", &R::Name),
               Omit("enabled", &R::Enabled),
               Omit("state", &R::State));

// One operation of a JSON-patch style list.
struct SchemaModification {
  std::string Op;
  std::string Path;
  AnyJson Value;
  bool operator==(const SchemaModification&) const = default;
};
// All three keys are written even when empty, "value" included.
LM_WIRE_RECORD(SchemaModification,
               Field("op", &R::Op),
               Field("path", &R::Path),
               Field("value", &R::Value));

// The top-level members of an Avro definition that the schema commands read.
struct AvroSchemaDefinition {
  std::string Name;
  std::string Namespace;
  std::string Type;
  // The fields are kept as AnyJson values, not decoded into records of their own.
  List<AnyJson> Fields;
  bool operator==(const AvroSchemaDefinition&) const = default;
};
LM_WIRE_RECORD(AvroSchemaDefinition,
               Field("name", &R::Name),
               Field("namespace", &R::Namespace),
               Field("type", &R::Type),
               Field("fields", &R::Fields));

}  // namespace lumora::models
