/*
 * Runs the schema-registry commands. Each Run function first logs its options through OpenCommand,
 * then resolves a schema name or file, calls the registry through reg, and prints either the raw
 * JSON answer or a translated report followed by Ok. schema-add and schema-verify share
 * ReadSchemaFile and SchemaExists: NewVersion is used when the name already exists, and Create
 * when it does not. Verify sends the same request with its last argument true. A registry 404,
 * read through ErrorCode, becomes a not-found message instead of a plain API failure.
 */
#include "plugin/commands/schemas/schemas.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "hostsdk/terminal/colors.h"
#include "hostsdk/terminal/format.h"
#include "plugin/api/schemas/schemas.h"
#include "plugin/commands/utils/prompts.h"
#include "plugin/commands/utils/trace.h"
#include "plugin/config/options.h"
#include "plugin/lmlog/lmlog.h"
#include "util/files.h"
#include "util/rfc3339.h"

namespace lumora::commands {

using hostsdk::terminal::EntityNameColor;
using i18n::T;
namespace reg = api::schemas;

namespace schemas {
namespace {

// Counts the days from 1970-01-01 to a Gregorian date, negative before it. For example, 1970-01-01
// gives y=1969, era=4, yoe=369, doy=306, doe=135080, and 4*146097+135080-719468 = 0.
int DaysFromCivil(int y, unsigned m, unsigned d) {
  // January and February count as months 11 and 12 of the year before, so a leap day falls at the
  // end of the shifted year.
  y -= m <= 2;
  // This rounds toward minus infinity for negative years, so each 400-year era starts on the same
  // weekday and leap pattern.
  const int era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // The day of the shifted year counts from March 1. (153*mp+2)/5 adds up the 31/30 month lengths;
  // for example, April (mp=1) gives 155/5 = 31.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  // Each year adds 365 days, plus a leap day every 4th year but not every 100th; the 400th-year
  // rule is handled by whole eras.
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int>(doe) - 719468;
}

}  // namespace

// Hands the command's option values to ConfigureTrace and then sets the lmlog module to label.
// Each Run function here calls it before its first log line.
void OpenCommand(CommandEnv& env, const std::map<std::string, std::string>& options, const std::string& label) {
  ConfigureTrace(env.config, env.line, options);
  lmlog::SetModule(label);
}

// A disabled schema or version reads as disabled whatever its state is. Otherwise the key is built
// from the state, so "deprecated" looks up SCHEMAS_STATE_DEPRECATED.
std::string StateLabel(bool enabled, const std::string& state) {
  if (!enabled) return T("SCHEMAS_STATE_DISABLED");
  std::string id = "SCHEMAS_STATE_" + state;
  // The cast to unsigned char keeps std::toupper defined for bytes above 127.
  std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return std::toupper(c); });
  return T(id);
}

std::string FormatDate(const std::string& date) {
  // An empty date stays empty, and a date that fails to parse is logged and returned unchanged, so
  // a table cell is never lost.
  if (date.empty()) return date;
  // A registry's date is shown as it came rather than refused: either case
  // of T and Z, and only the day's and second's plain ranges are checked.
  const std::optional<DateTime> t = ReadRfc3339(date, Rfc3339::kLenient);
  if (!t) {
    lmlog::Errorf("Error parsing date: %s", "parsing time \"" + date + "\" as RFC 3339 failed");
    return date;
  }
  std::string zone = "UTC";
  // 'Z' prints as UTC. Any other zone prints as its sign followed by hours and minutes, for
  // example '+', 5, 30 gives "+0530".
  if (t->zone != 'Z') {
    char offset[16];
    std::snprintf(offset, sizeof offset, "%c%02d%02d", t->zone, t->zone_hour, t->zone_minute);
    zone = offset;
  }
  // The list starts at Thu because day 0, 1970-01-01, was a Thursday.
  static const char* const kDays[] = {"Thu", "Fri", "Sat", "Sun", "Mon", "Tue", "Wed"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const int days = DaysFromCivil(t->year, static_cast<unsigned>(t->month), static_cast<unsigned>(t->day));
  char text[64];
  // ((days % 7) + 7) % 7 keeps dates before 1970 in 0..6. For example, 1969-12-31 is days=-1,
  // which gives 6, "Wed".
  std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d %s", kDays[((days % 7) + 7) % 7], t->day,
                kMonths[t->month - 1], t->year, t->hour, t->minute, t->second, zone.c_str());
  return text;
}

// Logs the raw message and returns the translated failure text that the callers show with Failed.
std::string APIFailureText(const Error& error) {
  lmlog::Errorf("Error %s", error.message);
  return T("API_REQUEST_FAILURE", {{"Error", error.message}});
}

// Only a 404 gets a second line. With no schema it names the command as unsupported; with a
// version it uses ids.version; otherwise it uses ids.schema.
std::string RegistryFailureText(const Error& error, const std::string& code, const NotFoundIds& ids,
                                const std::string& schema, const std::string& version) {
  std::string text = APIFailureText(error);
  if (code != "404") return text;
  if (schema.empty()) return text + "\n" + T("COMMAND_NOT_SUPPORTED", {{"CommandName", ids.command}});
  if (!version.empty()) return text + "\n" + T(ids.version, {{"Schema", schema}, {"Version", version}});
  return text + "\n" + T(ids.schema, {{"Schema", schema}});
}

// At most 18 digits keeps std::stoll below the long long limit, and "> 0" refuses "0" and "000".
// Leading zeros pass, so "007" is accepted as 7.
bool IsVersionID(const std::string& text) {
  if (text.empty() || text.size() > 18) return false;
  if (!std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); })) return false;
  return std::stoll(text) > 0;
}

}  // namespace schemas

namespace {

using schemas::APIFailureText;
using schemas::ErrorCode;
using schemas::FormatDate;
using schemas::OpenCommand;
using schemas::StateLabel;

// Turns a flag into the text form that the option map for OpenCommand holds.
const char* Bool(bool value) { return value ? "true" : "false"; }

// The name of schema, schema-modify and schema-remove: --name, or else the
// positional argument; schema takes the first of several, the others
// exactly one.
constexpr std::string_view kNameFromArgument = "Single argument is treated as the schema name - using %s";
constexpr NameRule kFirstSchemaName{
    .missing_id = "SCHEMA_MISSING_ARG_NAME", .option_is_final = true, .argument_log = kNameFromArgument};
constexpr NameRule kOnlySchemaName{.missing_id = "SCHEMA_MISSING_ARG_NAME",
                                   .only_argument = true,
                                   .option_is_final = true,
                                   .argument_log = kNameFromArgument};

// Prints a status line and then one table row per version. The deprecation comment replaces the
// state only when the item is enabled, deprecated and has a comment. With no versions the table is
// skipped and only the none-available line is printed.
void ShowInfo(CommandEnv& env, const models::SchemaSummary& schema,
              const std::vector<models::SchemaVersion>& versions) {
  hostsdk::terminal::UI& ui = env.ui;
  ui.Print("");
  if (schema.Enabled && schema.State.State == "deprecated" && !schema.State.Comment.empty()) {
    ui.Print(T("SCHEMAS_INFO_REPORT_STATUS_DEPRECATION_COMMENT",
               {{"Name", EntityNameColor(schema.Name)}, {"Comment", schema.State.Comment}}));
  } else {
    ui.Print(T("SCHEMAS_INFO_REPORT_STATUS",
               {{"Name", EntityNameColor(schema.Name)}, {"State", StateLabel(schema.Enabled, schema.State.State)}}));
  }
  ui.Print("");
  if (versions.empty()) return ui.Print(T("SCHEMA_VERSIONS_NONE_AVAILABLE"));
  auto table = ui.Table({T("SCHEMAS_VERSION_HEADER"), T("SCHEMAS_VERSION_ID_HEADER"), T("SCHEMAS_NAME_HEADER"),
                         T("SCHEMAS_STATE_HEADER"), T("SCHEMAS_LATEST_DATE_HEADER"), T("SCHEMAS_COMMENT_HEADER")});
  for (const models::SchemaVersion& v : versions) {
    const bool commented = v.Enabled && v.State.State == "deprecated" && !v.State.Comment.empty();
    // Each row repeats the schema's name next to the version's own name and ID, and the date
    // column goes through FormatDate.
    table->Add({v.Name, std::to_string(v.ID), schema.Name, StateLabel(v.Enabled, v.State.State), FormatDate(v.Date),
                commented ? v.State.Comment : ""});
  }
  table->Print();
}

// The schema file of schema-add and schema-verify, read into a new schema;
// nothing after reporting why it could not be.
std::optional<models::NewSchema> ReadSchemaFile(CommandEnv& env) {
  Config& config = env.config;
  // The command's own name is the log label, because schema-add and schema-verify both come
  // through here.
  OpenCommand(env,
              {{opt::kName, config.Name},
               {opt::kFile, config.File},
               {opt::kVersion, config.Version},
               {opt::kTrace, config.Trace},
               {opt::kInteractive, Bool(config.Interactive)}},
              env.command.name);
  if (config.Interactive) {
    // A question that cannot be answered ends the command: adding a schema
    // with half of what the user meant to give is worse than adding none.
    hostsdk::terminal::PromptOptions required;
    required.Required = true;
    // The prompts come in order: name, version, file. Resolve writes each answer into its config
    // field, which the later steps read, so the prompts must run before anything below.
    for (auto [id, field] :
         {std::pair{"SCHEMA_ARG_NAME", &config.Name}, std::pair{"SCHEMA_ARG_VERSION", &config.Version},
          std::pair{"SCHEMA_ARG_FILE", &config.File}}) {
      if (Status failed = env.ui.Prompt(T(id), required).Resolve(*field)) {
        Fail(env, "USER_INPUT_ERROR", {{"Error", failed->message}});
        return std::nullopt;
      }
    }
  }
  std::string file = config.File;
  // Without --file, exactly one positional argument is taken as the file; no argument or two
  // arguments fail.
  if (file.empty()) {
    const std::vector<std::string> args = env.line.Args();
    if (args.size() != 1) {
      Fail(env, "SCHEMA_MISSING_ARG_FILE");
      return std::nullopt;
    }
    file = args.front();
    lmlog::Infof("Single argument is treated as the file name - using %s", file);
  }
  std::string version = config.Version;
  // The default goes into the new schema only; config.Version stays empty.
  if (version.empty()) {
    version = "1.0.0";
    lmlog::Infof("No schema version specified so using default of %s", version);
  }
  std::error_code ec;
  // If absolute() fails, ec is reported in the same "open <path>: ..." form that a failed read
  // would take.
  const std::string path = std::filesystem::absolute(file, ec).string();
  lmlog::Infof("Absolute path to schema %s", path);
  // A definition is a small file: a device or a pipe named as one would be
  // read without end.
  Expected<std::string> text = ec ? Expected<std::string>(MakeError("open " + path + ": " + ec.message()))
                                  : ReadRegularFile(path);
  if (!text) {
    Fail(env, "SCHEMA_BAD_ARG_FILE", {{"Error", text.error().message}});
    return std::nullopt;
  }
  lmlog::Infof("File contents : %s", *text);
  // The decode only checks that the text is a valid definition and supplies a name; the raw text,
  // not a re-encoding, is what is sent.
  Expected<models::AvroSchemaDefinition> definition = models::DecodeText<models::AvroSchemaDefinition>(*text);
  if (!definition) {
    Fail(env, "SCHEMA_BAD_ARG_FILE", {{"Error", definition.error().message}});
    return std::nullopt;
  }
  models::NewSchema schema;
  // --name (or the prompted name) wins over the name inside the file; the command fails when both
  // are empty.
  schema.Name = config.Name.empty() ? definition->Name : config.Name;
  if (schema.Name.empty()) {
    Fail(env, "SCHEMA_MISSING_ARG_NAME");
    return std::nullopt;
  }
  schema.Version = version;
  schema.Definition = *text;
  return schema;
}

// Whether the registry has the schema; nothing after reporting a failure.
std::optional<bool> SchemaExists(CommandEnv& env, const std::string& name) {
  // Listing by name with no version tells the cases apart: an answer means the schema exists, a
  // 404 means it does not, and any other error is reported so that the caller stops.
  auto answer = reg::List(env.client, name, "");
  if (answer) {
    lmlog::Infof("Schema %s found in registry", name);
    return true;
  }
  if (ErrorCode(answer) == "404") return false;
  env.ui.Failed(APIFailureText(answer.error()));
  return std::nullopt;
}

}  // namespace

Outcome RunSchemas(CommandEnv& env) {
  // Positional arguments are refused before anything is logged.
  if (!env.line.Args().empty()) return Fail(env, "INCORRECT_USAGE");
  OpenCommand(env, {{opt::kJson, Bool(env.config.Json)}, {opt::kTrace, env.config.Trace}}, "schemas");
  lmlog::Infof("JSON output requested : %t", env.config.Json);
  // An empty name and an empty version list every schema.
  auto answer = reg::List(env.client, "", "");
  auto items = api::DecodeAnswer<std::vector<models::SchemaListItem>>(answer);
  if (!items) {
    env.ui.Failed(APIFailureText(items.error()));
    // A 404 still ends as a failure, with the none-available line printed after the error.
    if (ErrorCode(items) == "404") env.ui.Print(T("SCHEMAS_NONE_AVAILABLE"));
    return Outcome::Failed;
  }
  // The raw body is printed only after it has decoded, so a malformed answer fails even with
  // --json.
  if (env.config.Json) {
    env.ui.Print(answer->json.value_or(""));
    return Outcome::Done;
  }
  if (items->empty()) {
    env.ui.Print(T("SCHEMAS_NONE_AVAILABLE"));
    env.ui.Ok();
    return Outcome::Done;
  }
  auto table = env.ui.Table({T("SCHEMAS_NAME_HEADER"), T("SCHEMAS_STATE_HEADER"), T("SCHEMAS_LATEST_HEADER"),
                             T("SCHEMAS_LATEST_VERSION_ID_HEADER"), T("SCHEMAS_LATEST_DATE_HEADER")});
  for (const models::SchemaListItem& s : *items) {
    // A latest ID of 0 or below leaves its cell blank.
    table->Add({s.Name, StateLabel(s.Enabled, s.State.State), s.Latest.Name,
                s.Latest.ID > 0 ? std::to_string(s.Latest.ID) : "", FormatDate(s.Latest.Date)});
  }
  table->Print();
  env.ui.Ok();
  return Outcome::Done;
}

Outcome RunSchema(CommandEnv& env) {
  const Config& config = env.config;
  OpenCommand(env,
              {{opt::kName, config.Name},
               {opt::kVersion, config.Version},
               {opt::kJson, Bool(config.Json)},
               {opt::kTrace, config.Trace}},
              "schema");
  lmlog::Infof("JSON output requested : %t", config.Json);
  auto name = RequireName(env, kFirstSchemaName);
  if (!name) return Outcome::Failed;
  auto answer = reg::List(env.client, *name, config.Version);
  if (!answer) {
    // Here a 404 only means nothing matched: the none-available line is printed and the run counts
    // as done.
    if (ErrorCode(answer) == "404") {
      env.ui.Print(T("SCHEMAS_NONE_AVAILABLE"));
      return Outcome::Done;
    }
    return Failed(env, APIFailureText(answer.error()));
  }
  if (config.Json) {
    env.ui.Print(answer->json.value_or(""));
    return Outcome::Done;
  }
  // With a version the answer is one schema version, and only its definition text is printed, with
  // no Ok.
  if (!config.Version.empty()) {
    auto version = api::DecodeAnswer<models::Schema>(answer);
    if (!version) return Failed(env, APIFailureText(version.error()));
    env.ui.Print(version->Definition);
    return Outcome::Done;
  }
  auto info = api::DecodeAnswer<models::SchemaInfo>(answer);
  if (!info) return Failed(env, APIFailureText(info.error()));
  ShowInfo(env, *info, models::Items(info->Versions));
  env.ui.Ok();
  return Outcome::Done;
}

Outcome RunSchemaAdd(CommandEnv& env) {
  auto schema = ReadSchemaFile(env);
  if (!schema) return Outcome::Failed;
  auto exists = SchemaExists(env, schema->Name);
  if (!exists) return Outcome::Failed;
  lmlog::Info(*exists ? "Updating existing schema" : "Creating new schema");
  // false is the last argument for add; RunSchemaVerify makes the same calls with true.
  auto answer = *exists ? reg::NewVersion(env.client, *schema, false) : reg::Create(env.client, *schema, false);
  auto info = api::DecodeAnswer<models::SchemaInfo>(answer);
  // The failure text stacks up to three lines: the API error, a not-found note on 404, and the
  // add-failed line with name and version.
  if (!info) {
    std::string text = APIFailureText(info.error());
    if (ErrorCode(info) == "404") text += "\n" + T("SCHEMA_ADD_NOT_FOUND", {{"Name", schema->Name}});
    text += "\n" + T("SCHEMA_ADD_FAIL", {{"Name", schema->Name}, {"Version", schema->Version}});
    return Failed(env, text);
  }
  if (env.config.Json) {
    env.ui.Print(answer->json.value_or(""));
    return Outcome::Done;
  }
  ShowInfo(env, *info, models::Items(info->Versions));
  env.ui.Print("");
  env.ui.Print(
      T("SCHEMA_ADD_OK", {{"Name", EntityNameColor(schema->Name)}, {"Version", EntityNameColor(schema->Version)}}));
  env.ui.Ok();
  return Outcome::Done;
}

Outcome RunSchemaVerify(CommandEnv& env) {
  // These writes change env.config before ReadSchemaFile reads it, so verify never prompts and
  // always takes the default version.
  env.config.Interactive = false;
  env.config.Version.clear();
  auto schema = ReadSchemaFile(env);
  if (!schema) return Outcome::Failed;
  auto exists = SchemaExists(env, schema->Name);
  if (!exists) return Outcome::Failed;
  lmlog::Info(*exists ? "Verifying existing schema" : "Verifying a new schema");
  auto answer = *exists ? reg::NewVersion(env.client, *schema, true) : reg::Create(env.client, *schema, true);
  // The answer is not decoded, so a body of any shape counts as success.
  if (!answer) {
    std::string text = APIFailureText(answer.error());
    if (ErrorCode(answer) == "404") text += "\n" + T("SCHEMA_ADD_NOT_FOUND", {{"Name", schema->Name}});
    return Failed(env, text);
  }
  if (env.config.Json) {
    // The JSON body is preferred and the raw bytes are the fallback. For example, a body "a\nb"
    // loses its outer quotes and prints as a on one line and b on the next.
    std::string body = answer->json.value_or(answer->bytes.value_or(""));
    const size_t begin = body.find_first_not_of('"');
    const size_t end = body.find_last_not_of('"');
    // If the body is nothing but quotes, begin is npos and the text becomes empty; otherwise end
    // is found too.
    body = begin == std::string::npos ? "" : body.substr(begin, end - begin + 1);
    std::string text;
    for (size_t i = 0; i < body.size(); ++i) {
      // Only \n and \" are unescaped; any other backslash is copied as it stands.
      if (body[i] == '\\' && i + 1 < body.size() && (body[i + 1] == 'n' || body[i + 1] == '"')) {
        text += body[i + 1] == 'n' ? '\n' : '"';
        ++i;
      } else {
        text += body[i];
      }
    }
    env.ui.Print(text);
    return Outcome::Done;
  }
  env.ui.Print(*exists ? T("SCHEMA_VERIFY_VERSION_COMPLETE", {{"Name", schema->Name}}) : T("SCHEMA_VERIFY_COMPLETE"));
  env.ui.Ok();
  return Outcome::Done;
}

Outcome RunSchemaModify(CommandEnv& env) {
  const Config& config = env.config;
  const CommandLine& line = env.line;
  OpenCommand(env,
              {{opt::kName, config.Name},
               {opt::kVersion, config.Version},
               {opt::kEnable, Bool(config.Enable)},
               {opt::kForce, Bool(config.Force)},
               {opt::kActivate, Bool(config.Activate)},
               {opt::kDeprecate, Bool(config.Deprecate)},
               {opt::kComment, config.Comment},
               {opt::kTrace, config.Trace}},
              "schema-modify");
  auto name = RequireName(env, kOnlySchemaName);
  if (!name) return Outcome::Failed;
  lmlog::Infof("Schema name to modify : %s", *name);
  // The conflicts are checked by presence, not value, so --deprecate=false --activate is still
  // refused.
  if (line.IsSet(opt::kDeprecate) && line.IsSet(opt::kActivate)) {
    return Fail(env, "SCHEMA_MODIFY_ARGS_CONFLICT", {{"Param1", "deprecate"}, {"Param2", "activate"}});
  }
  if (line.IsSet(opt::kEnable) && line.IsSet(opt::kDisable)) {
    return Fail(env, "SCHEMA_MODIFY_ARGS_CONFLICT", {{"Param1", "enable"}, {"Param2", "disable"}});
  }
  // Each flag stands for the value it carries: --enable=false disables and
  // --disable=false enables, and the confirmation follows what is sent.
  std::vector<models::SchemaModification> changes;
  if (line.IsSet(opt::kDeprecate) || line.IsSet(opt::kActivate)) {
    // When only --activate is set, its negation decides. For example, --activate=false sends
    // "deprecated".
    const bool deprecate = line.IsSet(opt::kDeprecate) ? config.Deprecate : !config.Activate;
    models::SchemaState state{deprecate ? "deprecated" : "active", ""};
    // A comment is sent only with a deprecation given --comment; every other state change sends an
    // empty comment.
    if (deprecate && line.IsSet(opt::kComment)) state.Comment = config.Comment;
    changes.push_back({"replace", "/state", nlohmann::json{{"state", state.State}, {"comment", state.Comment}}});
  }
  std::optional<bool> enabled;
  if (line.IsSet(opt::kEnable)) enabled = config.Enable;
  // At most one of these two lines can apply, because both set is refused above.
  if (line.IsSet(opt::kDisable)) enabled = !config.Disable;
  if (enabled) changes.push_back({"replace", "/enabled", nlohmann::json(*enabled)});
  if (changes.empty()) return Fail(env, "SCHEMA_NO_FLAGS", {{"Command", "schema-modify"}});
  // Only a disabling change asks first, and the question names the version when one is given.
  if (enabled && !*enabled && !config.Force) {
    const std::string question = config.Version.empty() ? T("SCHEMA_MODIFY_DISABLE_ALL_CONFIRM", {{"Name", *name}})
                                                        : T("SCHEMA_MODIFY_DISABLE_VERSION_CONFIRM",
                                                            {{"Name", *name}, {"Version", config.Version}});
    if (!ConfirmOrForce(env, question, "SCHEMA_MODIFY_CANCELED")) return Outcome::Done;
  }
  auto answer = reg::Modify(env.client, *name, config.Version, changes);
  // On a 404, the message names the version if one was given and otherwise the schema.
  if (!answer) {
    if (ErrorCode(answer) != "404") return Failed(env, APIFailureText(answer.error()));
    lmlog::Errorf("Error %s", answer.error().message);
    return config.Version.empty()
               ? Fail(env, "SCHEMA_NOT_FOUND", {{"Name", *name}})
               : Fail(env, "SCHEMA_VERSION_NOT_FOUND", {{"Name", *name}, {"Version", config.Version}});
  }
  if (config.Json) {
    env.ui.Print(answer->json.value_or(""));
    return Outcome::Done;
  }
  env.ui.Print(hostsdk::terminal::Sprintf("Schema %s modified", *name));
  env.ui.Ok();
  return Outcome::Done;
}

Outcome RunSchemaRemove(CommandEnv& env) {
  const Config& config = env.config;
  OpenCommand(env,
              {{opt::kName, config.Name},
               {opt::kVersion, config.Version},
               {opt::kTrace, config.Trace},
               {opt::kForce, Bool(config.Force)}},
              "schema-remove");
  auto name = RequireName(env, kOnlySchemaName);
  if (!name) return Outcome::Failed;
  lmlog::Infof("Schema name to remove : %s", *name);
  // An empty or unnumbered version must not turn into removing the whole
  // schema or some other resource.
  const bool one_version = env.line.IsSet(opt::kVersion);
  if (one_version && !schemas::IsVersionID(config.Version)) {
    return Fail(env, "SCHEMA_INVALID_VERSION_ID", {{"Version", config.Version}});
  }
  const std::string question = one_version
                                   ? T("SCHEMA_REMOVE_VERSION_CONFIRM", {{"Name", *name}, {"Version", config.Version}})
                                   : T("SCHEMA_REMOVE_ALL_CONFIRM", {{"Name", *name}});
  if (!ConfirmOrForce(env, question, "DELETE_CANCELED")) return Outcome::Done;
  auto removed = reg::Delete(env.client, *name, one_version ? config.Version : "");
  // As in modify, a 404 becomes a not-found message that names the version only when one was
  // given.
  if (!removed) {
    if (ErrorCode(removed) != "404") return Failed(env, APIFailureText(removed.error()));
    lmlog::Errorf("Error %s", removed.error().message);
    return one_version ? Fail(env, "SCHEMA_VERSION_NOT_FOUND", {{"Name", *name}, {"Version", config.Version}})
                       : Fail(env, "SCHEMA_NOT_FOUND", {{"Name", *name}});
  }
  env.ui.Print(one_version ? T("SCHEMA_REMOVE_VERSION_COMPLETE", {{"Name", *name}, {"Version", config.Version}})
                           : T("SCHEMA_REMOVE_ALL_COMPLETE", {{"Name", *name}}));
  env.ui.Ok();
  return Outcome::Done;
}

}  // namespace lumora::commands
