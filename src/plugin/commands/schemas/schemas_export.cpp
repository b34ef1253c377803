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
#include <memory>

#include "plugin/api/schemas/schemas.h"
#include "plugin/commands/schemas/schemas.h"
#include "plugin/commands/schemas/schemas_archive.h"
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

}  // namespace

Outcome RunSchemasExport(CommandEnv& env) {
  const Config& config = env.config;
  schemas::OpenCommand(
      env, {{opt::kFile, config.File}, {opt::kForce, config.Force ? "true" : "false"}, {opt::kTrace, config.Trace}},
      "schemas");
  const std::string path = ExportPath(env);
  if (path.empty()) return Outcome::Failed;

  auto listed = api::DecodeAnswer<std::vector<models::SchemaListItem>>(reg::List(env.client, "", ""),
                                                                       api::EmptyBody::kEmptyRecord);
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
  const auto incomplete = [&](std::string text, const std::string& step) {
    return Failed(env, text + "\n" + step + "\n" + T("SCHEMAS_EXPORT_INCOMPLETE", {{"Filename", path}}));
  };

  env.ui.Print(T("SCHEMAS_EXPORT_NUMBER_OF_SCHEMAS", {{"SchemasCount", std::to_string(listed->size())}}));
  for (const models::SchemaListItem& item : *listed) {
    const std::string failed_schema = T("SCHEMAS_EXPORT_EXPORT_FAILED", {{"SchemaName", item.Name}});
    auto answer = reg::List(env.client, item.ID, "");
    auto info = api::DecodeAnswer<models::SchemaInfo>(answer, api::EmptyBody::kEmptyRecord);
    if (!info) return incomplete(CallFailure(info.error(), schemas::ErrorCode(info), item.Name, ""), failed_schema);
    std::string failure;
    const std::string folder = schemas::EntryFolder(item.ID);
    if (zip_dir_add(archive.get(), folder.c_str(), ZIP_FL_ENC_UTF_8) < 0) failure = zip_strerror(archive.get());
    if (failure.empty()) failure = AddEntry(archive.get(), folder + "/metadata.json", answer->json.value_or(""));
    if (!failure.empty()) {
      lmlog::Errorf("Failed to write %s to the zip file: %s", item.ID, failure);
      return incomplete(T("SCHEMAS_EXPORT_FILE_FAILURE", {{"Filename", path}, {"Error", failure}}), failed_schema);
    }
    int64_t written = 0;
    for (const models::SchemaVersion& version : models::Items(info->Versions)) {
      const std::string id = std::to_string(version.ID);
      auto schema = api::DecodeAnswer<models::Schema>(reg::List(env.client, item.ID, id), api::EmptyBody::kEmptyRecord);
      const std::string failed_version =
          T("SCHEMAS_EXPORT_EXPORT_VERSION_FAILED", {{"SchemaName", item.Name}, {"SchemaVersionName", version.Name}});
      if (!schema) {
        return incomplete(CallFailure(schema.error(), schemas::ErrorCode(schema), item.Name, version.Name),
                          failed_version);
      }
      failure = AddEntry(archive.get(), folder + "/" + id + ".json", schema->Definition);
      if (!failure.empty()) {
        return incomplete(T("SCHEMAS_EXPORT_FILE_FAILURE", {{"Filename", path}, {"Error", failure}}), failed_version);
      }
      ++written;
    }
    env.ui.Print(written == 1 ? T("SCHEMAS_EXPORT_EXPORTED_SINGLE", {{"SchemaName", item.Name}})
                              : T("SCHEMAS_EXPORT_EXPORTED_MULTIPLE",
                                  {{"SchemaName", item.Name}, {"VersionsCount", std::to_string(written)}}));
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
