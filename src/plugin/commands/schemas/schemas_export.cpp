// schemas-export: every schema of the registry, with its metadata and the
// definition of every version, into one zip archive. The archive is written
// beside the target and renamed over it only once every entry is in it, so
// a failed run leaves an earlier backup as it was and never reports success.
#include <sys/stat.h>
#include <zip.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <vector>

#include "plugin/api/exchange.h"
#include "plugin/api/schemas/schemas.h"
#include "plugin/commands/schemas/schemas.h"
#include "plugin/commands/schemas/schemas_archive.h"
#include "plugin/config/options.h"
#include "plugin/lmlog/lmlog.h"

namespace lumora::commands {
namespace {

namespace fs = std::filesystem;
namespace reg = api::schemas;
using i18n::T;

struct ZipDiscard {
  void operator()(zip_t* archive) const {
    if (archive != nullptr) zip_discard(archive);
  }
};
using ZipArchive = std::unique_ptr<zip_t, ZipDiscard>;

// A required y/n question; a closed input counts as no.
bool MayOverwrite(CommandEnv& env, const std::string& path) {
  hostsdk::terminal::PromptOptions options;
  options.Required = true;
  options.ValidateFunc = [](const std::string& answer) -> Status {
    if (answer == "y" || answer == "Y" || answer == "n" || answer == "N") return {};
    return MakeError(T("SCHEMAS_EXPORT_PROMPT_RESPONSE_ERROR"));
  };
  std::string answer;
  if (env.ui.Prompt(T("SCHEMAS_EXPORT_OVERWRITE_PROMPT", {{"Filename", path}}), options).Resolve(answer)) return false;
  return answer == "y" || answer == "Y";
}

// The absolute path to write, with missing parent directories created;
// "" after reporting why there is none.
std::string ExportPath(CommandEnv& env) {
  const bool given = env.line.IsSet(opt::kFile) && !env.config.File.empty();
  const std::string typed = given ? env.config.File : "schemas.zip";
  std::error_code ec;
  const fs::path absolute = fs::absolute(typed, ec).lexically_normal();
  if (ec) {
    Fail(env, "SCHEMAS_EXPORT_INVALID_PATH", {{"Filename", typed}, {"Error", ec.message()}});
    return "";
  }
  const std::string path = absolute.string();
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    const int err = errno;
    if (err == ENOENT) {
      if (!given) return path;
      const fs::path parent = absolute.parent_path();
      std::vector<fs::path> missing;
      for (fs::path p = parent; !p.empty() && !fs::exists(p, ec); p = p.parent_path()) {
        missing.push_back(p);
        if (p == p.parent_path()) break;
      }
      fs::create_directories(parent, ec);
      if (ec) {
        Fail(env, "SCHEMAS_EXPORT_FAILED_TO_CREATE_DIR", {{"DirPath", parent.string()}, {"Error", ec.message()}});
        return "";
      }
      for (const fs::path& p : missing) {
        fs::permissions(p, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read, ec);
      }
      return path;
    }
    if (given && (err == EACCES || err == EPERM)) {
      Fail(env, "SCHEMAS_EXPORT_PERMISSION_FAILURE", {{"Filename", path}});
    } else {
      Fail(env, "SCHEMAS_EXPORT_EXISTING_FILE_ERROR", {{"Filename", path}, {"Error", std::strerror(err)}});
    }
    return "";
  }
  if (S_ISDIR(info.st_mode)) {
    if (given) {
      Fail(env, "SCHEMAS_EXPORT_DIRECTORY_PASSED_AS_FILENAME", {{"Filename", typed}});
    } else {
      Fail(env, "SCHEMAS_EXPORT_EXISTING_DIR_ERROR", {{"Filename", path}});
    }
    return "";
  }
  if (S_ISREG(info.st_mode) && !env.config.Force && !MayOverwrite(env, path)) {
    Fail(env, "SCHEMAS_EXPORT_CANCEL_COMMAND", {{"Filename", path}});
    return "";
  }
  return path;
}

const schemas::NotFoundIds kNotFound{"schemas-export", "SCHEMAS_EXPORT_NOT_FOUND", "SCHEMAS_EXPORT_VERSION_NOT_FOUND"};

std::string CallFailure(const Error& error, const std::string& code, const std::string& schema,
                        const std::string& version) {
  return schemas::RegistryFailureText(error, code, kNotFound, schema, version);
}

// Adds one Deflate-compressed entry; the archive keeps the bytes until it
// is closed. An empty text is an empty entry. The error text, or "".
std::string AddEntry(zip_t* archive, const std::string& name, const std::string& content) {
  void* copy = nullptr;
  if (!content.empty()) {
    copy = std::malloc(content.size());
    if (copy == nullptr) return std::strerror(ENOMEM);
    std::memcpy(copy, content.data(), content.size());
  }
  zip_source_t* source = zip_source_buffer(archive, copy, content.size(), 1);
  if (source == nullptr) {
    std::free(copy);
    return zip_strerror(archive);
  }
  const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
  if (index < 0) {
    zip_source_free(source);
    return zip_strerror(archive);
  }
  if (zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0) != 0) {
    return zip_strerror(archive);
  }
  return "";
}

// Answers of reads taken one at a time in the order asked, fetched `slice`
// at a time with the reads of each slice sent together: only one slice of
// answers is ever held, however large the registry.
class InOrder {
 public:
  InOrder(const api::APIClient& client, std::vector<hostsdk::rest::Request> requests, size_t slice)
      : client_(client), requests_(std::move(requests)), slice_(slice) {}

  Expected<api::ServiceAnswer> Next() {
    if (taken_ == ready_.size()) {
      const size_t end = std::min(requests_.size(), sent_ + slice_);
      std::vector<hostsdk::rest::Request> part(std::make_move_iterator(requests_.begin() + static_cast<std::ptrdiff_t>(sent_)),
                                               std::make_move_iterator(requests_.begin() + static_cast<std::ptrdiff_t>(end)));
      sent_ = end;
      ready_ = api::CallServiceTogether(client_, part);
      taken_ = 0;
    }
    return std::move(ready_[taken_++]);
  }

 private:
  const api::APIClient& client_;
  std::vector<hostsdk::rest::Request> requests_;
  size_t slice_;
  size_t sent_ = 0;
  std::vector<Expected<api::ServiceAnswer>> ready_;
  size_t taken_ = 0;
};

Outcome Incomplete(CommandEnv& env, const std::string& path, const std::string& text, const std::string& step) {
  return Failed(env, text + "\n" + step + "\n" + T("SCHEMAS_EXPORT_INCOMPLETE", {{"Filename", path}}));
}

// Where the export has got: archive, target and the count for progress.
struct ExportRun {
  zip_t* archive;
  std::string path;
  size_t done = 0;
  size_t total = 0;
};

// One schema's entries: its directory, its metadata as the registry sent
// it, and the definition of each version, the versions' answers taken from
// `versions` in order. Done, or Failed after reporting.
Outcome ExportSchema(CommandEnv& env, ExportRun& run, const models::SchemaListItem& item,
                     const api::ServiceAnswer& answer, const models::SchemaInfo& info, InOrder& versions) {
  const std::string failed_schema = T("SCHEMAS_EXPORT_EXPORT_FAILED", {{"SchemaName", item.Name}});
  std::string failure;
  const std::string folder = schemas::EntryFolder(item.ID);
  if (zip_dir_add(run.archive, folder.c_str(), ZIP_FL_ENC_UTF_8) < 0) failure = zip_strerror(run.archive);
  if (failure.empty()) failure = AddEntry(run.archive, folder + "/metadata.json", answer.json.value_or(""));
  if (!failure.empty()) {
    lmlog::Errorf("Failed to write %s to the zip file: %s", item.ID, failure);
    return Incomplete(env, run.path, T("SCHEMAS_EXPORT_FILE_FAILURE", {{"Filename", run.path}, {"Error", failure}}),
                      failed_schema);
  }
  int64_t written = 0;
  for (const models::SchemaVersion& version : models::Items(info.Versions)) {
    auto schema = api::DecodeAnswer<models::Schema>(versions.Next());
    const std::string failed_version =
        T("SCHEMAS_EXPORT_EXPORT_VERSION_FAILED", {{"SchemaName", item.Name}, {"SchemaVersionName", version.Name}});
    if (!schema) {
      return Incomplete(env, run.path,
                        CallFailure(schema.error(), schemas::ErrorCode(schema), item.Name, version.Name),
                        failed_version);
    }
    failure = AddEntry(run.archive, folder + "/" + std::to_string(version.ID) + ".json", schema->Definition);
    if (!failure.empty()) {
      return Incomplete(env, run.path, T("SCHEMAS_EXPORT_FILE_FAILURE", {{"Filename", run.path}, {"Error", failure}}),
                        failed_version);
    }
    ++written;
  }
  env.ui.Print(written == 1 ? T("SCHEMAS_EXPORT_EXPORTED_SINGLE", {{"SchemaName", item.Name}})
                            : T("SCHEMAS_EXPORT_EXPORTED_MULTIPLE",
                                {{"SchemaName", item.Name}, {"VersionsCount", std::to_string(written)}}));
  env.ui.Progress(T("SCHEMAS_PROGRESS", {{"Count", std::to_string(++run.done)}, {"Total", std::to_string(run.total)}}));
  return Outcome::Done;
}

// A run of schemas in list order: their details read together, then their
// versions' definitions, a slice at a time, written in the registry's order
// whatever order the answers came in. The first failure in that order ends
// the export, as it would one read at a time.
Outcome ExportSchemas(CommandEnv& env, ExportRun& run, const std::vector<models::SchemaListItem>& items,
                      size_t slice) {
  std::vector<hostsdk::rest::Request> detail_requests;
  for (const models::SchemaListItem& item : items) detail_requests.push_back(reg::ListRequest(env.client, item.ID, ""));
  std::vector<Expected<api::ServiceAnswer>> answers = api::CallServiceTogether(env.client, detail_requests);
  std::vector<Expected<models::SchemaInfo>> infos;
  std::vector<hostsdk::rest::Request> version_requests;
  for (size_t i = 0; i < items.size(); ++i) {
    infos.push_back(api::DecodeAnswer<models::SchemaInfo>(answers[i]));
    if (!infos.back()) break;  // the export ends there
    for (const models::SchemaVersion& version : models::Items(infos.back()->Versions)) {
      version_requests.push_back(reg::ListRequest(env.client, items[i].ID, std::to_string(version.ID)));
    }
  }
  InOrder versions(env.client, std::move(version_requests), slice);
  for (size_t i = 0; i < infos.size(); ++i) {
    const models::SchemaListItem& item = items[i];
    if (!infos[i]) {
      return Incomplete(env, run.path, CallFailure(infos[i].error(), schemas::ErrorCode(infos[i]), item.Name, ""),
                        T("SCHEMAS_EXPORT_EXPORT_FAILED", {{"SchemaName", item.Name}}));
    }
    if (ExportSchema(env, run, item, *answers[i], *infos[i], versions) == Outcome::Failed) return Outcome::Failed;
  }
  return Outcome::Done;
}

}  // namespace

Outcome RunSchemasExport(CommandEnv& env) {
  const Config& config = env.config;
  schemas::OpenCommand(
      env, {{opt::kFile, config.File}, {opt::kForce, config.Force ? "true" : "false"}, {opt::kTrace, config.Trace}},
      "schemas");
  const std::string path = ExportPath(env);
  if (path.empty()) return Outcome::Failed;

  auto listed = api::DecodeAnswer<std::vector<models::SchemaListItem>>(reg::List(env.client, "", ""));
  if (!listed) return Failed(env, CallFailure(listed.error(), schemas::ErrorCode(listed), "", ""));
  if (listed->empty()) {
    env.ui.Print(T("SCHEMAS_EXPORT_NO_SCHEMAS_TO_EXPORT"));
    env.ui.Ok();
    return Outcome::Done;
  }

  // The library writes the archive to a temporary file beside `path` and
  // renames it into place when it is closed; a discarded archive leaves
  // `path` untouched.
  int code = 0;
  ZipArchive archive(zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code));
  if (!archive) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const std::string reason = zip_error_strerror(&error);
    zip_error_fini(&error);
    if (code == ZIP_ER_OPEN && (errno == EACCES || errno == EPERM)) {
      return Fail(env, "SCHEMAS_EXPORT_PERMISSION_FAILURE", {{"Filename", path}});
    }
    return Fail(env, "SCHEMAS_EXPORT_FILE_FAILURE", {{"Filename", path}, {"Error", reason}});
  }
  env.ui.Print(T("SCHEMAS_EXPORT_NUMBER_OF_SCHEMAS", {{"SchemasCount", std::to_string(listed->size())}}));
  // Schemas go a few windows' worth at a time: their reads in flight
  // together, their answers held only until their entries are written.
  const size_t slice = 4 * api::ReadsInFlight();
  ExportRun run{archive.get(), path, 0, listed->size()};
  for (size_t first = 0; first < listed->size(); first += slice) {
    const auto begin = listed->begin() + static_cast<std::ptrdiff_t>(first);
    const std::vector<models::SchemaListItem> part(begin, begin + static_cast<std::ptrdiff_t>(std::min(slice, listed->size() - first)));
    if (ExportSchemas(env, run, part, slice) == Outcome::Failed) return Outcome::Failed;
  }
  if (zip_close(archive.get()) != 0) {
    const std::string reason = zip_strerror(archive.get());
    return Fail(env, "SCHEMAS_EXPORT_FILE_FAILURE", {{"Filename", path}, {"Error", reason}});
  }
  archive.release();
  env.ui.Print(T("SCHEMAS_EXPORT_DOWNLOADED_SUCCESSFULLY", {{"Filename", path}}));
  env.ui.Ok();
  return Outcome::Done;
}

}  // namespace lumora::commands
