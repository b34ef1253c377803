// schemas-import: recreates in the registry what an exported archive holds
// and the registry lacks. The archive is read and checked whole
// (schemas_archive.h) before anything is sent.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <thread>

#include "hostsdk/terminal/colors.h"
#include "plugin/api/schemas/schemas.h"
#include "plugin/commands/schemas/schemas.h"
#include "plugin/commands/schemas/schemas_archive.h"
#include "plugin/config/options.h"
#include "plugin/lmlog/lmlog.h"

namespace lumora::commands {
namespace {

namespace reg = api::schemas;
using hostsdk::terminal::EntityNameColor;
using i18n::T;

// The three parts of a state that import compares and sends. The default value (enabled, "active",
// no comment) is what a freshly created schema or version is taken to have, so after creation a
// change is sent only when the archive differs from it.
struct Status3 {
  bool enabled = true;
  std::string state = "active";
  std::string comment;
  bool operator==(const Status3&) const = default;
};

Status3 StatusOf(bool enabled, const models::SchemaState& state) { return {enabled, state.State, state.Comment}; }

// The registry is given time to settle after each change (configurable for
// benchmarks that would otherwise mostly wait).
void Pause() {
  // The pause is read once per process; an unset or empty variable gives 500 ms, while text
  // without leading digits gives 0 and, like any negative number, skips the sleep.
  static const long ms = [] {
    const char* text = std::getenv("LUMORA_SCHEMA_IMPORT_PAUSE_MS");
    return text != nullptr && *text != '\0' ? std::strtol(text, nullptr, 10) : 500L;
  }();
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Holds the checked archive and the outcome of the run. Run loads the archive, lists the registry
// once and hands each archive schema to ImportSchema, which may call ModifyState and AddVersions.
// A failure inside one schema goes through Failed and the loop carries on, so the run can end
// Failed after importing everything else.
class Importer {
 public:
  Importer(CommandEnv& env, std::string path) : env_(env), path_(std::move(path)) {}

  // Failed when anything could not be imported, though the rest was.
  Outcome Run();

 private:
  using ArchiveSchema = schemas::ArchiveSchema;

  // A failure that does not end the import: reported, and remembered for
  // the run's outcome.
  void Failed(const std::string& text) {
    env_.ui.Failed(text);
    outcome_ = Outcome::Failed;
  }

  std::optional<std::string> Definition(const std::string& id, int64_t version);
  std::string CallFailure(const Error& error, const std::string& code, const std::string& schema,
                          const std::string& version) const;
  void ImportSchema(const ArchiveSchema& schema, const std::map<std::string, models::SchemaListItem>& registry);
  void AddVersions(const ArchiveSchema& schema, const std::string& registry_id,
                   const std::vector<models::SchemaVersion>& versions);
  // `created`: this run made the schema or version, so disabling it takes
  // nothing from anyone and is not asked about.
  void ModifyState(const std::string& registry_id, const std::string& name, const std::string& version_id,
                   const std::string& version_name, const Status3& target, const Status3& current,
                   bool created = false);

  CommandEnv& env_;
  std::string path_;
  schemas::SchemaArchive archive_;
  Outcome outcome_ = Outcome::Done;
};

// A definition the archive lacks is reported; an empty one is skipped.
std::optional<std::string> Importer::Definition(const std::string& id, int64_t version) {
  std::optional<schemas::ArchiveProblem> problem;
  std::optional<std::string> text = archive_.Definition(id, version, problem);
  // An archive problem is printed and its Failed outcome stored, but the import goes on; an empty
  // definition returns nothing without touching the outcome.
  if (problem) outcome_ = Fail(env_, problem->id, problem->values);
  return text;
}

std::string Importer::CallFailure(const Error& error, const std::string& code, const std::string& schema,
                                  const std::string& version) const {
  // RegistryFailureText uses these ids for a 404: the command name when the listing itself is
  // missing, otherwise the schema or version message.
  static const schemas::NotFoundIds kNotFound{"schemas-import", "SCHEMAS_IMPORT_SCHEMA_NOT_FOUND",
                                              "SCHEMAS_IMPORT_SCHEMA_VERSION_NOT_FOUND"};
  return schemas::RegistryFailureText(error, code, kNotFound, schema, version);
}

void Importer::ModifyState(const std::string& registry_id, const std::string& name, const std::string& version_id,
                           const std::string& version_name, const Status3& target, const Status3& current,
                           bool created) {
  // Only a change from enabled to disabled is confirmed, and not under Force or for something this
  // run created. A declined or failed confirmation warns, sends nothing and returns before the
  // Pause.
  if (!target.enabled && current.enabled && !env_.config.Force && !created) {
    const std::string question = version_id.empty() ? T("SCHEMAS_IMPORT_MODIFY_DISABLE_ALL_CONFIRM", {{"Name", name}})
                                                    : T("SCHEMAS_IMPORT_MODIFY_DISABLE_VERSION_CONFIRM",
                                                        {{"Name", name}, {"Version", version_name}});
    Expected<bool> yes = env_.ui.Confirm(question);
    if (!yes || !*yes) return env_.ui.Warn(T("SCHEMAS_IMPORT_MODIFY_CANCELED"));
  }
  // Both the state with its comment and the enabled flag are always replaced together, whichever
  // of them actually differs.
  const std::vector<models::SchemaModification> changes = {
      {"replace", "/state", nlohmann::json{{"state", target.state}, {"comment", target.comment}}},
      {"replace", "/enabled", nlohmann::json(target.enabled)}};
  auto answer = reg::Modify(env_.client, registry_id, version_id, changes);
  if (answer) {
    std::string change = "SCHEMAS_IMPORT_MODIFY_SCHEMA_MODIFIED";
    // The message names the most telling change: disabling first, then enabling (with or without
    // deprecation), then deprecating or reactivating an item that stays enabled. Anything else,
    // such as a changed comment alone, is reported as modified.
    if (!target.enabled && current.enabled) {
      change = "SCHEMAS_IMPORT_MODIFY_SCHEMA_DISABLED";
    } else if (target.enabled && !current.enabled) {
      change = target.state == "deprecated" ? "SCHEMAS_IMPORT_MODIFY_SCHEMA_ENABLED_AND_DEPRECATED"
                                            : "SCHEMAS_IMPORT_MODIFY_SCHEMA_ENABLED";
    } else if (target.enabled && target.state == "deprecated" && current.state != "deprecated") {
      change = "SCHEMAS_IMPORT_MODIFY_SCHEMA_DEPRECATED";
    } else if (target.enabled && target.state != "deprecated" && current.state == "deprecated") {
      change = "SCHEMAS_IMPORT_MODIFY_SCHEMA_ACTIVATED";
    }
    env_.ui.Print(version_id.empty() ? T("SCHEMAS_IMPORT_MODIFY_SCHEMA_STATE_COMPLETE",
                                         {{"Schema", name}, {"Modification", T(change)}})
                                     : T("SCHEMAS_IMPORT_MODIFY_SCHEMA_VERSION_STATE_COMPLETE",
                                         {{"Schema", name}, {"Version", version_name}, {"Modification", T(change)}}));
  } else {
    // The registry failure and the schema or version message are joined into one FAILED block, and
    // the run is marked Failed.
    Failed(CallFailure(answer.error(), schemas::ErrorCode(answer), name, version_name) + "\n" +
                   (version_id.empty() ? T("SCHEMAS_IMPORT_MODIFY_SCHEMA_STATE_FAILED", {{"Schema", name}})
                                       : T("SCHEMAS_IMPORT_MODIFY_SCHEMA_VERSION_STATE_FAILED",
                                           {{"Schema", name}, {"Version", version_name}})));
  }
  // The pause also follows a failed request, not only a successful one.
  Pause();
}

void Importer::AddVersions(const ArchiveSchema& schema, const std::string& registry_id,
                           const std::vector<models::SchemaVersion>& versions) {
  const std::string& name = schema.info.Name;
  for (const models::SchemaVersion& v : versions) {
    // The definition is looked up by the archive's id, while the version is sent under
    // registry_id, which for a new schema can be the id the registry assigned.
    std::optional<std::string> definition = Definition(schema.info.ID, v.ID);
    if (!definition) {
      lmlog::Errorf("Failed to read definition %s/%d.json in zip file. Not adding new schema version", schema.info.ID,
                    v.ID);
      // A version with a missing or empty definition is logged and skipped; the remaining versions
      // are still added.
      continue;
    }
    models::NewSchema added;
    added.Name = registry_id;
    added.Version = v.Name;
    added.Definition = *definition;
    // The archive's version ID is sent along, so the registry's version IDs can match those the
    // archive and later imports compare by.
    added.VersionID = v.ID;
    auto answer = reg::NewVersion(env_.client, added, false);
    if (!answer) {
      Failed(CallFailure(answer.error(), schemas::ErrorCode(answer), name, ""));
      // A version the registry refuses is reported, and the loop moves on to the next one.
      continue;
    }
    env_.ui.Print(T("SCHEMAS_IMPORT_NEW_SCHEMA_VERSION_ADDED", {{"Schema", name}, {"Version", v.Name}}));
    Pause();
    const Status3 status = StatusOf(v.Enabled, v.State);
    // The new version is assumed to start in the default state, so a modification is sent only
    // when the archive says otherwise. It is passed as created, so disabling it is not asked
    // about.
    if (!(status == Status3{})) ModifyState(registry_id, name, std::to_string(v.ID), v.Name, status, Status3{}, true);
  }
}

// An existing schema is read and changed through the id the registry knows
// it by; a new one through the id the registry gave it when it was created.
void Importer::ImportSchema(const ArchiveSchema& schema,
                            const std::map<std::string, models::SchemaListItem>& registry) {
  const models::SchemaInfo& info = schema.info;
  env_.ui.Print("");
  env_.ui.Print(T("SCHEMAS_IMPORT_CHECKING_SCHEMA", {{"Schema", EntityNameColor(info.Name)}}));
  const bool modify = env_.config.ModifyExisting;
  std::vector<models::SchemaVersion> added;
  std::string registry_id = info.ID;
  // The listing is keyed by the registry's ids, so an archive schema counts as existing only when
  // its archive ID is listed there.
  if (registry.count(info.ID) > 0) {
    auto current = api::DecodeAnswer<models::SchemaInfo>(reg::List(env_.client, info.ID, ""));
    if (!current) return Failed(CallFailure(current.error(), schemas::ErrorCode(current), info.Name, ""));
    const Status3 target = StatusOf(info.Enabled, info.State);
    const Status3 now = StatusOf(current->Enabled, current->State);
    // Existing schemas change state only when ModifyExisting is set and the archive's state
    // differs from the registry's.
    if (modify && !(target == now)) ModifyState(registry_id, info.Name, "", "", target, now);
    for (const models::SchemaVersion& v : schema.versions) {
      // Existing versions are matched by ID. An absent ID is queued for adding; the same ID under
      // another name is only reported; a differing state is changed only with ModifyExisting.
      const auto& present = models::Items(current->Versions);
      auto same =
          std::find_if(present.begin(), present.end(), [&](const models::SchemaVersion& p) { return p.ID == v.ID; });
      if (same == present.end()) {
        added.push_back(v);
      } else if (same->Name != v.Name) {
        env_.ui.Print(T("SCHEMAS_IMPORT_SCHEMA_VERSION_NAMES_DO_NOT_MATCH",
                        {{"ID", std::to_string(v.ID)}, {"VersionName", same->Name}, {"ZipVersionName", v.Name}}));
      } else if (modify && !(StatusOf(v.Enabled, v.State) == StatusOf(same->Enabled, same->State))) {
        ModifyState(registry_id, info.Name, std::to_string(v.ID), v.Name, StatusOf(v.Enabled, v.State),
                    StatusOf(same->Enabled, same->State));
      }
    }
    if (added.empty()) return env_.ui.Print(T("SCHEMAS_IMPORT_NO_NEW_SCHEMA_VERSIONS_TO_ADD", {{"Schema", info.Name}}));
    // Only versions whose IDs the registry lacks are added, in ascending ID order.
    return AddVersions(schema, registry_id, added);
  }
  // A new schema is created from its lowest version, so with no versions there is nothing to
  // create it from.
  if (schema.versions.empty())
    return env_.ui.Print(T("SCHEMAS_IMPORT_NO_SCHEMA_VERSIONS_TO_IMPORT", {{"Schema", info.Name}}));
  const models::SchemaVersion& first = schema.versions.front();
  std::optional<std::string> definition = Definition(info.ID, first.ID);
  // When the lowest version's definition is missing, the whole schema is skipped, including its
  // other versions.
  if (!definition) {
    lmlog::Errorf("Failed to read definition %s/%d.json in zip file. Not adding new schema", info.ID, first.ID);
    return;
  }
  models::NewSchema created;
  created.Name = info.Name;
  created.Version = first.Name;
  created.Definition = *definition;
  created.VersionID = first.ID;
  auto answer = api::DecodeAnswer<models::SchemaInfo>(reg::Create(env_.client, created, false));
  if (!answer) return Failed(CallFailure(answer.error(), schemas::ErrorCode(answer), info.Name, ""));
  // Later calls for this schema use the id the registry answered with; an empty id in the answer
  // keeps the archive's.
  if (!answer->ID.empty()) registry_id = answer->ID;
  env_.ui.Print(T("SCHEMAS_IMPORT_NEW_SCHEMA_ADDED", {{"Schema", info.Name}, {"Version", first.Name}}));
  Pause();
  const Status3 status = StatusOf(info.Enabled, info.State);
  // The schema's own state is set before the first version's, and both only when they differ from
  // the default a new schema starts with.
  if (!(status == Status3{})) ModifyState(registry_id, info.Name, "", "", status, Status3{}, true);
  const Status3 first_status = StatusOf(first.Enabled, first.State);
  if (!(first_status == Status3{})) {
    ModifyState(registry_id, info.Name, std::to_string(first.ID), first.Name, first_status, Status3{}, true);
  }
  // The remaining versions, still in ascending ID order, are added after the first.
  AddVersions(schema, registry_id,
              std::vector<models::SchemaVersion>(schema.versions.begin() + 1, schema.versions.end()));
}

Outcome Importer::Run() {
  // A problem anywhere in the archive ends the run before any registry call is made.
  if (std::optional<schemas::ArchiveProblem> problem = archive_.Load(path_)) {
    return Fail(env_, problem->id, problem->values);
  }
  const std::map<std::string, ArchiveSchema>& schemas = archive_.Schemas();
  if (schemas.empty()) {
    env_.ui.Print(T("SCHEMAS_IMPORT_NO_SCHEMAS_TO_IMPORT", {{"Filename", path_}}));
    env_.ui.Ok();
    return Outcome::Done;
  }
  env_.ui.Print(T("SCHEMAS_IMPORT_NUMBER_OF_SCHEMAS", {{"SchemasCount", std::to_string(schemas.size())}}));
  // A single listing decides for every archive schema whether it is new or existing; if it fails,
  // the run ends before any change is made.
  auto listed = api::DecodeAnswer<std::vector<models::SchemaListItem>>(reg::List(env_.client, "", ""));
  if (!listed) {
    env_.ui.Failed(CallFailure(listed.error(), schemas::ErrorCode(listed), "", "") + "\n" +
                   T("SCHEMAS_IMPORT_LISTING_SCHEMAS_FAILED"));
    return Outcome::Failed;
  }
  std::map<std::string, models::SchemaListItem> registry;
  // Keyed by registry id to match archive ids; a duplicate id keeps the last item listed.
  for (models::SchemaListItem& item : *listed) registry[item.ID] = std::move(item);
  size_t done = 0;
  // Schemas are imported in ascending archive id order, the order of the map.
  for (const auto& [id, schema] : schemas) {
    ImportSchema(schema, registry);
    env_.ui.Progress(T("SCHEMAS_PROGRESS", {{"Count", std::to_string(++done)}, {"Total", std::to_string(schemas.size())}}));
  }
  env_.ui.Progress("");
  // A schema or version that could not be imported has been reported; the
  // run is then not a success.
  if (outcome_ == Outcome::Done) env_.ui.Ok();
  return outcome_;
}

}  // namespace

Outcome RunSchemasImport(CommandEnv& env) {
  const Config& config = env.config;
  schemas::OpenCommand(env,
                       {{opt::kFile, config.File},
                        {opt::kModifyExisting, config.ModifyExisting ? "true" : "false"},
                        {opt::kForce, config.Force ? "true" : "false"},
                        {opt::kTrace, config.Trace}},
                       "schemas");
  // The file option wins; otherwise exactly one positional argument is required, and none or
  // several fail.
  std::string file = config.File;
  if (file.empty()) {
    const std::vector<std::string> args = env.line.Args();
    if (args.size() != 1) return Fail(env, "SCHEMAS_IMPORT_MISSING_ARG_FILE");
    file = args.front();
  }
  std::error_code ec;
  // The path is made absolute and normalised for the messages and the archive label;
  // "backups/../s.zip" typed in /work becomes "/work/s.zip".
  const std::string path = std::filesystem::absolute(file, ec).lexically_normal().string();
  if (ec) return Fail(env, "SCHEMAS_IMPORT_INVALID_PATH", {{"Filename", file}, {"Error", ec.message()}});
  struct stat info {};
  // Only existence is checked here; a directory or an unreadable file gets past this point and
  // fails when Load tries to open it.
  if (::stat(path.c_str(), &info) != 0) {
    const int err = errno;
    if (err == ENOENT) return Fail(env, "SCHEMAS_IMPORT_FILE_NOT_EXISTS_ERROR", {{"Filename", path}});
    return Fail(env, "SCHEMAS_IMPORT_EXISTING_FILE_ERROR", {{"Filename", path}, {"Error", std::strerror(err)}});
  }
  return Importer(env, path).Run();
}

}  // namespace lumora::commands
