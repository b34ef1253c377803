// The schema registry commands: list, show, add, verify, modify and remove
// Avro schemas and their versions, and export the registry to a zip archive
// or import one into it.
#pragma once

#include <map>
#include <string>

#include "plugin/commands/command_def.h"
#include "plugin/api/common/service_call.h"
#include "plugin/commands/utils/env.h"
#include "plugin/models/schemas.h"

namespace lumora::commands {

// The table rows of this family, each for the namespace and the CLI name.
CommandDef GetSchemasCommand(const std::string& ns, const std::string& cli);
CommandDef GetSchemaCommand(const std::string& ns, const std::string& cli);
CommandDef GetSchemaAddCommand(const std::string& ns, const std::string& cli);
CommandDef GetSchemaRemoveCommand(const std::string& ns, const std::string& cli);
CommandDef GetSchemaVerifyCommand(const std::string& ns, const std::string& cli);
CommandDef GetSchemaModifyCommand(const std::string& ns, const std::string& cli);
CommandDef GetSchemasExportCommand(const std::string& ns, const std::string& cli);
CommandDef GetSchemasImportCommand(const std::string& ns, const std::string& cli);

Outcome RunSchemas(CommandEnv& env);
Outcome RunSchema(CommandEnv& env);
Outcome RunSchemaAdd(CommandEnv& env);
Outcome RunSchemaVerify(CommandEnv& env);
Outcome RunSchemaModify(CommandEnv& env);
Outcome RunSchemaRemove(CommandEnv& env);
Outcome RunSchemasExport(CommandEnv& env);
Outcome RunSchemasImport(CommandEnv& env);

namespace schemas {

// Starts the diagnostic log of a schema command: its level from --trace,
// the start line with `options` (name to value text), and the label.
void OpenCommand(CommandEnv& env, const std::map<std::string, std::string>& options, const std::string& label);

// "disabled", "active", "deprecated" (translated), from the enabled flag
// and the state; the comment does not enter the label.
std::string StateLabel(bool enabled, const std::string& state);

// An RFC 3339 date in RFC 1123 form in the zone it carried ("Thu, 04 Mar
// 2021 05:06:07 UTC"); "" stays "", an unreadable date is shown as it came.
std::string FormatDate(const std::string& date);

// The registry's error code ("404", ...) of a failed call; "" otherwise.
template <class T>
const std::string& ErrorCode(const Expected<T>& answer) {
  static const std::string kNone;
  return answer ? kNone : answer.error().code;
}

// The text of one FAILED block: "API_REQUEST_FAILURE" around the error,
// followed by further translated lines.
std::string APIFailureText(const Error& error);

// The FAILED text of a failed registry call of export or import: the API
// failure, and for a 404 what was not there (`command` when the listing
// itself is missing, else the schema or the version, with the message ids
// of the command).
struct NotFoundIds {
  const char* command;
  const char* schema;   // {{.Schema}}
  const char* version;  // {{.Schema}}, {{.Version}}
};
std::string RegistryFailureText(const Error& error, const std::string& code, const NotFoundIds& ids,
                                const std::string& schema, const std::string& version);

// Whether `text` is a positive decimal integer that fits a version ID.
bool IsVersionID(const std::string& text);

}  // namespace schemas
}  // namespace lumora::commands
