// The archive side of schemas-import. An archive comes from outside: every
// entry is checked (names, declared sizes, metadata, version IDs) when it is
// loaded, before anything is sent; entry names are only looked up, never
// turned into files, and no entry is read past a fixed size whatever its
// header claims.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plugin/models/schemas.h"

struct zip;

namespace lumora::commands::schemas {

// Metadata and Avro definitions are small; anything larger is not an export
// of a registry.
inline constexpr uint64_t kMaxEntryBytes = 8u << 20;
// Every schema's metadata is held until the import ends; together they are
// bounded too, so many entries just under the bound cannot fill the memory.
inline constexpr uint64_t kMaxMetadataBytes = 32u << 20;

// Why the archive cannot be used: a message id and its values.
struct ArchiveProblem {
  std::string id;
  std::map<std::string, std::string> values;
};

struct ArchiveSchema {
  std::string entry;  // its metadata file
  models::SchemaInfo info;
  std::vector<models::SchemaVersion> versions;  // ascending ID, each positive
};

// An entry name that stays inside the archive: no "..", no leading "/", no
// "\" or ":".
bool SafeEntryName(const std::string& name);

// The folder of one schema in an archive: its registry id as one path
// segment, every byte but letters, digits and "-_.~" encoded as %XX and the
// names "." and ".." as "%2E" and "%2E%2E", so an id can never climb out of
// the folder the archive is unpacked in. Export writes it, import reads it.
std::string EntryFolder(const std::string& id);

class SchemaArchive {
 public:
  SchemaArchive();
  ~SchemaArchive();
  SchemaArchive(const SchemaArchive&) = delete;
  SchemaArchive& operator=(const SchemaArchive&) = delete;

  // Opens the archive at `path`, checks every entry and reads every
  // "<id>/metadata.json"; a problem when any of it fails.
  std::optional<ArchiveProblem> Load(const std::string& path);
  // The same for an archive held in memory; `label` names it in messages.
  std::optional<ArchiveProblem> LoadBytes(std::string_view bytes, const std::string& label);

  // The schemas by their archive id.
  const std::map<std::string, ArchiveSchema>& Schemas() const { return schemas_; }

  // The definition of one version, "<folder>/<version>.json" beside the
  // schema's metadata; nothing when it is
  // missing or unreadable (`problem` says so), or empty.
  std::optional<std::string> Definition(const std::string& id, int64_t version,
                                        std::optional<ArchiveProblem>& problem) const;

 private:
  struct Close {
    void operator()(struct zip* archive) const;
  };

  std::optional<ArchiveProblem> Check();
  std::optional<std::string> ReadEntry(int64_t index) const;

  std::string label_;
  std::string bytes_;  // the archive of LoadBytes, which libzip reads in place
  std::unique_ptr<struct zip, Close> archive_;
  std::map<std::string, ArchiveSchema> schemas_;
};

}  // namespace lumora::commands::schemas
