/*
 * Generates a Korm sink or source connector configuration: the command-line settings become a
 * request, missing or invalid settings are reported together as one failure, the admin API
 * completes the request, and the answer is rendered in the chosen format. Sink and source share
 * every step, and a Side value picks the topic option, the builder and the fields that only one of
 * them sends. Without --file the rendered text is the whole output. With --file, the path is
 * checked first and then written with mode 0600, followed by a confirmation and OK.
 */
#include "plugin/commands/connectors/connectors.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "plugin/api/service_ops.h"
#include "plugin/commands/connectors/render.h"
#include "plugin/commands/utils/arguments.h"
#include "plugin/commands/utils/trace.h"
#include "plugin/config/options.h"
#include "plugin/lmlog/lmlog.h"
#include "util/files.h"
#include "util/strings.h"

namespace lumora::commands {
namespace {

namespace fs = std::filesystem;
using i18n::T;

// What differs between the sink and the source.
struct Side {
  // True for the sink, which picks Topics, the message builder, time-to-live and persistence;
  // false picks Topic, the record builder and the record key header.
  bool sink;
  const char* topic_option;
  // Added to the missing-flags list when this side's topic value is empty, so that it is printed,
  // translated, with the other missing options.
  const char* missing_topic_id;
};

constexpr Side kSink = {true, opt::kTopics, "CONNECTOR_KORM_TOPICS_NOT_SPECIFIED"};
constexpr Side kSource = {false, opt::kTopic, "CONNECTOR_TOPIC_NOT_SPECIFIED"};

// Byte-wise suffix test. The size check comes first, so a text shorter than the suffix never
// reaches compare with an out-of-range position; for example "a" against ".json" is false.
bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Records every option value this side can take, keyed by option name, and hands the map to
// ConfigureTrace before later log lines go under the "connectors" module. --json is written as
// "true" or "false" because the map holds only text.
void StartTrace(CommandEnv& env, const Side& side) {
  const Config& c = env.config;
  std::map<std::string, std::string> options = {
      {opt::kMaxTasks, c.MaxTasks},
      {side.topic_option, side.sink ? c.Topics : c.Topic},
      {opt::kKormQueueManager, c.KormQM},
      {opt::kKormConnectionMode, c.KormConnectionMode},
      {opt::kKormConnectionNameList, c.KormConnectionName},
      {opt::kKormChannel, c.KormChannel},
      {opt::kKormQueue, c.KormQueue},
      {opt::kKeyConverter, c.KeyConverter},
      {opt::kValueConverter, c.ValueConverter},
      {opt::kMessageBodyJms, c.MessageBodyJMS},
      {opt::kSslCipherSuite, c.SSLCipherSuite},
      {opt::kSslPeerName, c.SSLPeerName},
      {opt::kJson, c.Json ? "true" : "false"},
      {opt::kFile, c.File},
      {opt::kTrace, c.Trace},
  };
  // Options that only one side has are added here, so the other side's trace does not show them.
  if (side.sink) {
    options[opt::kKormMessageBuilder] = c.KormMessageBuilder;
    options[opt::kTimeToLive] = c.TimeToLive;
    options[opt::kPersistent] = c.Persistent;
  } else {
    options[opt::kKormRecordBuilder] = c.KormRecordBuilder;
    options[opt::kRecordKeyHeader] = c.RecordKeyHeader;
  }
  ConfigureTrace(c, env.line, options);
  lmlog::SetModule("connectors");
}

// Copies the settings into the request that the admin API completes; fields the other side lacks
// are left at their defaults.
models::KormConnectorConfigRequest Request(const Config& c, const Side& side) {
  models::KormConnectorConfigRequest r;
  r.MaxTasks = c.MaxTasks;
  (side.sink ? r.Topics : r.Topic) = side.sink ? c.Topics : c.Topic;
  r.KormQM = c.KormQM;
  r.KormConnectionMode = c.KormConnectionMode;
  r.KormConnectionName = c.KormConnectionName;
  r.KormChannel = c.KormChannel;
  r.KormQueue = c.KormQueue;
  (side.sink ? r.KormMessageBuilder : r.KormRecordBuilder) = side.sink ? c.KormMessageBuilder : c.KormRecordBuilder;
  if (!side.sink) r.RecordKeyHeader = c.RecordKeyHeader;
  r.KeyConverter = c.KeyConverter;
  r.ValueConverter = c.ValueConverter;
  r.MessageBodyJMS = c.MessageBodyJMS;
  if (side.sink) {
    r.TimeToLive = c.TimeToLive;
    r.Persistent = c.Persistent;
  }
  r.SSLCipherSuite = c.SSLCipherSuite;
  r.SSLPeerName = c.SSLPeerName;
  return r;
}

// "properties", "json" or "yaml"; nothing after reporting a bad choice.
std::optional<std::string> Format(CommandEnv& env) {
  // Lower-cased so that "YAML" and "yaml" are the same choice; the value "<default>" counts as not
  // given. With --json alone the result is json, and with --json plus --format json it is also
  // json. --json with --format yaml fails, no option at all gives properties, and --format xml
  // fails.
  std::string format = Lower(env.config.Format);
  const std::string unset = "<default>";
  if (env.config.Json) {
    if (format != unset && format != "json") {
      Fail(env, "CONNECTOR_KORM_INVALID_FORMAT");
      return std::nullopt;
    }
    format = "json";
  }
  if (format == unset) format = "properties";
  if (format != "properties" && format != "json" && format != "yaml") {
    Fail(env, "CONNECTOR_KORM_INVALID_FORMAT");
    return std::nullopt;
  }
  return format;
}

Expected<std::string> Render(const models::KormConnectorConfigResponse& answer, const std::string& format,
                             const Config& c) {
  if (format == "json") return connectors::RenderJSON(answer);
  if (format == "yaml") return connectors::RenderYAML(answer);
  // The list exactly as the user wrote it, "host(port),host(port)".
  models::KormConnectorConfigResponse properties = answer;
  properties.KormConnectionName = c.KormConnectionName;
  return connectors::RenderProperties(properties);
}

// The checked output path: the name given the format's extension when it
// has none, made absolute, its missing folders created. A name whose own
// extension names another format, a folder, or an existing file without
// --force is refused.
struct Target {
  std::string extended;
  std::string absolute;
};
std::optional<Target> CheckFile(CommandEnv& env, const std::string& format) {
  Target target{env.config.File, ""};
  lmlog::Infof("File parameter passed to command %s", target.extended);
  // A name that already ends in one of the three extensions must match the format: "out.json" with
  // yaml fails, while "out.yaml" with yaml is kept. Any other ending is extended, so "out" becomes
  // "out.yaml" and "out.txt" becomes "out.txt.properties".
  for (const char* extension : {".properties", ".json", ".yaml"}) {
    if (EndsWith(target.extended, extension) && std::string(".") + format != extension) {
      Fail(env, "CONNECTOR_KORM_FLAG_MISMATCH");
      return std::nullopt;
    }
  }
  if (!EndsWith(target.extended, "." + format)) target.extended += "." + format;
  std::error_code ec;
  // The error_code overload of fs::absolute does not throw, and lexically_normal removes "." and
  // ".." parts without touching the disk.
  const fs::path absolute = fs::absolute(target.extended, ec).lexically_normal();
  if (ec) {
    Fail(env, "CONNECTOR_KORM_INVALID_PATH", {{"Filename", target.extended}, {"Error", ec.message()}});
    return std::nullopt;
  }
  target.absolute = absolute.string();
  lmlog::Infof("Absolute path for supplied file param: %s", target.absolute);
  struct stat info {};
  // lstat does not follow a final symbolic link, so a link is judged as itself. It is neither a
  // folder nor a regular file, so it passes on to WriteFile.
  if (::lstat(target.absolute.c_str(), &info) != 0) {
    const int err = errno;
    // Only a missing path leads to creating folders: the parent chain is made with mode 0744 and
    // the target is returned with no further check.
    if (err == ENOENT) {
      lmlog::Info("File does not exist. Creating parent directories if required");
      const std::string parent = absolute.parent_path().string();
      if (Status failed = MakeDirs(parent, 0744)) {
        Fail(env, "CONNECTOR_KORM_FAILED_TO_CREATE_DIR", {{"DirPath", parent}, {"Error", failed->message}});
        return std::nullopt;
      }
      return target;
    }
    if (err == EACCES || err == EPERM) {
      Fail(env, "CONNECTOR_KORM_PERMISSION_FAILURE", {{"Filename", target.absolute}});
    } else {
      Fail(env, "CONNECTOR_KORM_EXISTING_FILE_ERROR", {{"Filename", target.absolute}, {"Error", std::strerror(err)}});
    }
    return std::nullopt;
  }
  if (S_ISDIR(info.st_mode)) {
    Fail(env, "CONNECTOR_KORM_DIRECTORY_PASSED_AS_FILENAME", {{"Filename", target.absolute}});
    return std::nullopt;
  }
  // --force is needed only to replace a regular file; devices, pipes and links pass without it.
  if (S_ISREG(info.st_mode) && !env.config.Force) {
    Fail(env, "CONNECTOR_KORM_FILE_ALREADY_EXISTS", {{"Filename", target.absolute}});
    return std::nullopt;
  }
  return target;
}

// The file holds the queue manager's credentials: it is made 0600, written
// beside its place and renamed over it, and a symbolic link there is
// replaced, never written through. A device or a pipe is written into.
Outcome WriteFile(CommandEnv& env, const Target& target, const std::string& text) {
  struct stat info {};
  // Checked again at write time because a link is replaced rather than written through.
  const bool exists = ::lstat(target.absolute.c_str(), &info) == 0;
  // Only WriteOutputFile fills this value. On the atomic path it stays 0, so a failure there
  // always reports the general file failure.
  int err = 0;
  Status failed;
  if (exists && S_ISLNK(info.st_mode)) {
    failed = WriteFileAtomic(target.absolute, text, 0600);
  } else {
    failed = WriteOutputFile(target.absolute, text, 0600, &err);
  }
  if (failed) {
    lmlog::Error(failed->message);
    if (err == EACCES || err == EPERM) return Fail(env, "CONNECTOR_KORM_PERMISSION_FAILURE", {{"Filename", target.extended}});
    return Fail(env, "CONNECTOR_KORM_FILE_FAILURE", {{"Filename", target.absolute}});
  }
  env.ui.Print(T("CONNECTOR_CONFIGURATION_WRITTEN_SUCCESSFULLY", {{"Filename", target.absolute}}));
  env.ui.Ok();
  return Outcome::Done;
}

// Validation comes before any request. The max-tasks value must parse as a decimal of at least 1,
// so "0" or "abc" fails at once, ahead of any missing flags. Next, all missing options are printed
// in one FAILED block, and then the format is checked. Only after that is the admin API called.
Outcome Generate(CommandEnv& env, const Side& side) {
  StartTrace(env, side);
  const Config& c = env.config;
  const models::KormConnectorConfigRequest request = Request(c, side);
  // The common check returns a pair whose second member lists the message ids of missing options.
  // The side's topic is checked here because it differs per side.
  std::vector<std::string> missing = request.ValidateCommonKormConnectorDetails().second;
  if ((side.sink ? request.Topics : request.Topic).empty()) missing.emplace_back(side.missing_topic_id);
  const Expected<int64_t> tasks = ParseDecimal(c.MaxTasks);
  if (!tasks || *tasks < 1) return Fail(env, "CONNECTOR_KORM_INVALID_VALUE_FOR_MAX_TASKS");
  if (!missing.empty()) {
    // One header line, then one translated line per missing option, all inside the single FAILED
    // block.
    std::string text = T("CONNECTOR_KORM_MISSING_FLAGS") + "\n";
    for (const std::string& id : missing) text += T(id) + "\n";
    env.ui.Failed(text);
    return Outcome::Failed;
  }
  const auto format = Format(env);
  if (!format) return Outcome::Failed;
  const auto answer = side.sink ? api::CreateKormSinkConfig(env.client, request)
                                : api::CreateKormSourceConfig(env.client, request);
  if (!answer) return ReportAPIFailure(env, answer.error());
  const Expected<std::string> text = Render(*answer, *format, c);
  if (!text) return Fail(env, "CONNECTOR_CONFIGURATION_GENERATION_FAILED", {{"Error", text.error().message}});
  // Without --file the text goes to standard output. One trailing line feed, such as the one
  // RenderYAML appends, is dropped.
  if (c.File.empty()) {
    std::string_view shown = *text;
    if (!shown.empty() && shown.back() == '\n') shown.remove_suffix(1);
    // The configuration is the whole output: a program reading it (a JSON or
    // YAML parser, a properties file) must not meet an "OK" after it.
    env.ui.Print(shown);
    return Outcome::Done;
  }
  // A failed path check has already printed its own FAILED block.
  const auto target = CheckFile(env, *format);
  if (!target) return Outcome::Failed;
  return WriteFile(env, *target, *text);
}

}  // namespace

Outcome RunConnectorConfigKormSink(CommandEnv& env) { return Generate(env, kSink); }

Outcome RunConnectorConfigKormSource(CommandEnv& env) { return Generate(env, kSource); }

}  // namespace lumora::commands
