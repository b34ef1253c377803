/*
 * Reads an archive written by schemas-export, either from a path or from bytes held in memory, and
 * checks it before the import uses any of it. Load and LoadBytes both open it through libzip with
 * consistency checks and then call Check, which walks every entry twice. The first pass wants a
 * readable name that SafeEntryName accepts and a declared size within kMaxEntryBytes. The second
 * pass reads each "/metadata.json" entry, bounds their total size, decodes each into a SchemaInfo
 * and files it under that ID with its versions sorted. Definition later finds a version's text
 * beside its metadata entry, and ReadEntry caps every read whatever size the entry declares.
 */
#include "plugin/commands/schemas/schemas_archive.h"

#include <zip.h>

#include <algorithm>

#include "plugin/api/exchange.h"
#include "plugin/lmlog/lmlog.h"
#include "plugin/models/wire_codec.h"

namespace lumora::commands::schemas {

// Empty names, names starting with "/" and names with a backslash or colon fail at once; the loop
// then splits on "/" and rejects only a segment that is exactly "..", so "a/../b" fails while
// "a..b/x" and "..a" pass.
bool SafeEntryName(const std::string& name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos ||
      name.find(':') != std::string::npos) {
    return false;
  }
  size_t start = 0;
  // The "<=" lets the segment after the last "/" be checked too; for "a/b/" the segments are "a",
  // "b" and an empty one at start 4, after which start becomes 5 and the loop ends.
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    if (name.compare(start, end - start, "..") == 0 && end - start == 2) return false;
    start = end + 1;
  }
  return true;
}

std::string EntryFolder(const std::string& id) { return api::PathSegment(id); }

// Discarding rather than closing frees the handle without writing anything back to a file opened
// read-only.
void SchemaArchive::Close::operator()(struct zip* archive) const {
  if (archive != nullptr) zip_discard(archive);
}

SchemaArchive::SchemaArchive() = default;
SchemaArchive::~SchemaArchive() = default;

std::optional<ArchiveProblem> SchemaArchive::Load(const std::string& path) {
  label_ = path;
  int code = 0;
  // With ZIP_CHECKCONS libzip runs extra consistency checks on the archive while opening it; on
  // failure `code` holds the libzip error number, which is logged while the user sees only the
  // file name.
  archive_.reset(zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
  if (!archive_) {
    lmlog::Errorf("Unable to open %s: zip error %d", path, code);
    return ArchiveProblem{"SCHEMAS_IMPORT_SCHEMAS_ZIP_READ_FAILED", {{"Filename", label_}}};
  }
  return Check();
}

std::optional<ArchiveProblem> SchemaArchive::LoadBytes(std::string_view bytes, const std::string& label) {
  label_ = label;
  // The bytes are copied into the member because the buffer source reads them in place for as long
  // as the archive stays open, which can outlast the caller's view.
  bytes_.assign(bytes);
  zip_error_t error;
  zip_error_init_with_code(&error, ZIP_ER_OK);
  // The freep argument 0 keeps libzip from freeing the buffer, which stays owned by bytes_.
  zip_source_t* source = zip_source_buffer_create(bytes_.data(), bytes_.size(), 0, &error);
  if (source != nullptr) {
    archive_.reset(zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error));
    // The archive owns its source once open; until then it is ours.
    if (!archive_) zip_source_free(source);
  }
  // The code is read before zip_error_fini releases the error.
  const int code = error.zip_err;
  zip_error_fini(&error);
  if (!archive_) {
    lmlog::Errorf("Unable to open %s: zip error %d", label_, code);
    return ArchiveProblem{"SCHEMAS_IMPORT_SCHEMAS_ZIP_READ_FAILED", {{"Filename", label_}}};
  }
  return Check();
}

std::optional<ArchiveProblem> SchemaArchive::Check() {
  const zip_int64_t count = zip_get_num_entries(archive_.get(), 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    // An entry that cannot be statted or has no name is reported with the same message as an
    // archive that would not open.
    if (zip_stat_index(archive_.get(), static_cast<zip_uint64_t>(i), 0, &st) != 0 || (st.valid & ZIP_STAT_NAME) == 0) {
      return ArchiveProblem{"SCHEMAS_IMPORT_SCHEMAS_ZIP_READ_FAILED", {{"Filename", label_}}};
    }
    const std::string name = st.name;
    if (!SafeEntryName(name)) {
      return ArchiveProblem{"SCHEMAS_IMPORT_UNSAFE_ENTRY", {{"Filename", label_}, {"Entry", name}}};
    }
    // Only a size the header declares is checked here; an entry without one is still bounded by
    // ReadEntry while it is read.
    if ((st.valid & ZIP_STAT_SIZE) != 0 && st.size > kMaxEntryBytes) {
      return ArchiveProblem{"SCHEMAS_IMPORT_ENTRY_TOO_LARGE",
                            {{"Filename", label_}, {"Entry", name}, {"Limit", std::to_string(kMaxEntryBytes)}}};
    }
  }

  // Only names ending in "/metadata.json" count, so a top-level "metadata.json" is skipped and
  // "a/b/metadata.json" is taken.
  const std::string suffix = "/metadata.json";
  uint64_t metadata_bytes = 0;
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* entry = zip_get_name(archive_.get(), static_cast<zip_uint64_t>(i), 0);
    const std::string name = entry != nullptr ? entry : "";
    if (name.size() < suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) continue;
    std::optional<std::string> text = ReadEntry(i);
    if (!text) {
      return ArchiveProblem{"SCHEMAS_IMPORT_SCHEMA_INFO_READ_FAILED", {{"SchemaInfoPath", name}, {"Filename", label_}}};
    }
    // The sum counts bytes actually read; five metadata entries of 7 MiB each pass the per-entry
    // bound, but the fifth brings the total to 35 MiB and fails.
    metadata_bytes += text->size();
    if (metadata_bytes > kMaxMetadataBytes) {
      return ArchiveProblem{"SCHEMAS_IMPORT_METADATA_TOO_LARGE",
                            {{"Filename", label_}, {"Limit", std::to_string(kMaxMetadataBytes)}}};
    }
    Expected<models::SchemaInfo> info = models::DecodeText<models::SchemaInfo>(*text);
    // Metadata with an empty ID or Name is rejected the same way as metadata that does not decode.
    if (!info || info->ID.empty() || info->Name.empty()) {
      return ArchiveProblem{"SCHEMAS_IMPORT_UNMARSHAL_SCHEMA_INFO_FAILED",
                            {{"SchemaInfoPath", name}, {"Filename", label_}}};
    }
    ArchiveSchema schema{name, *info, models::Items(info->Versions)};
    for (const models::SchemaVersion& v : schema.versions) {
      // A version is later found as "<ID>.json" and sent with its ID, so zero and negative IDs are
      // refused before anything is sent.
      if (v.ID <= 0) {
        return ArchiveProblem{"SCHEMAS_IMPORT_INVALID_VERSION_ID",
                              {{"SchemaInfoPath", name}, {"Filename", label_}, {"ID", std::to_string(v.ID)}}};
      }
    }
    // Sorting puts the lowest ID first; the import creates a new schema from that version and adds
    // the others after it.
    std::sort(schema.versions.begin(), schema.versions.end(),
              [](const models::SchemaVersion& a, const models::SchemaVersion& b) { return a.ID < b.ID; });
    // When two metadata entries carry the same ID, the later one in archive order replaces the
    // earlier one.
    schemas_[info->ID] = std::move(schema);
  }
  return std::nullopt;
}

std::optional<std::string> SchemaArchive::ReadEntry(int64_t index) const {
  // The deleter closes the opened entry on every return path, including the early ones inside the
  // loop.
  std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(
      zip_fopen_index(archive_.get(), static_cast<zip_uint64_t>(index), 0), zip_fclose);
  if (!file) return std::nullopt;
  std::string text;
  char buffer[16384];
  while (true) {
    const zip_int64_t got = zip_fread(file.get(), buffer, sizeof buffer);
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    text.append(buffer, static_cast<size_t>(got));
    // The cap is tested after each chunk, so reading stops at most one 16 KiB buffer past
    // kMaxEntryBytes, whatever the entry really holds.
    if (text.size() > kMaxEntryBytes) return std::nullopt;
  }
  return text;
}

std::optional<std::string> SchemaArchive::Definition(const std::string& id, int64_t version,
                                                     std::optional<ArchiveProblem>& problem) const {
  // Beside the metadata the schema was read from, whatever its folder's name.
  const std::string suffix = "metadata.json";
  const auto schema = schemas_.find(id);
  std::string folder = EntryFolder(id) + "/";
  // The folder is the stored metadata name without "metadata.json", keeping its "/"; entry
  // "x%2Fy/metadata.json" with version 3 gives "x%2Fy/3.json". Only an id that was never loaded
  // falls back to EntryFolder.
  if (schema != schemas_.end()) folder = schema->second.entry.substr(0, schema->second.entry.size() - suffix.size());
  const std::string name = folder + std::to_string(version) + ".json";
  const zip_int64_t index = zip_name_locate(archive_.get(), name.c_str(), 0);
  std::optional<std::string> text;
  if (index >= 0) text = ReadEntry(index);
  // A missing or unreadable entry sets `problem`; an entry that exists but is empty returns
  // nothing and leaves `problem` unset.
  if (!text) {
    problem = ArchiveProblem{"SCHEMAS_IMPORT_SCHEMA_INFO_READ_FAILED", {{"SchemaInfoPath", name}, {"Filename", label_}}};
  }
  if (!text || text->empty()) return std::nullopt;
  return text;
}

}  // namespace lumora::commands::schemas
