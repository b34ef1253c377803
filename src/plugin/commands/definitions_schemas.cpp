/*
 * Defines the schema registry commands: list, show, add, remove, verify, modify, export and
 * import. Each gets a CommandDef from Command with kP and ends with the trace option; most
 * commands that print results carry the shared SCHEMAS_ARG_JSON option.
 */
#include "plugin/commands/command_table.h"
#include "plugin/commands/definition_builders.h"

namespace lumora::commands {

using namespace defs;

CommandDef GetSchemasCommand(const std::string& ns, const std::string& cli) {
  CommandDef def = Command(ns, cli, "schemas", "SCHEMAS_DESCRIPTION", "SCHEMAS_USAGE", kP);
  def.options = {Json("SCHEMAS_ARG_JSON", cli), Trace(cli)};
  return def;
}

CommandDef GetSchemaCommand(const std::string& ns, const std::string& cli) {
  CommandDef def = Command(ns, cli, "schema", "SCHEMA_DESCRIPTION", "SCHEMA_USAGE", kP);
  // --version here uses the _DEFINITION help id, while schema-modify uses SCHEMA_ARG_VERSION_ID
  // for the same flag.
  def.options = {
      String("name, n", "SCHEMA_ARG_NAME", cli),
      String("version, v", "SCHEMA_ARG_VERSION_ID_DEFINITION", cli),
      Json("SCHEMAS_ARG_JSON", cli),
      Trace(cli),
  };
  return def;
}

CommandDef GetSchemaAddCommand(const std::string& ns, const std::string& cli) {
  CommandDef def = Command(ns, cli, "schema-add", "SCHEMA_ADD_DESCRIPTION", "SCHEMA_ADD_USAGE", kP);
  // --version is the only option built through the general Option builder, with OptionKind::String
  // and an extra "1" argument that the String helper is not given.
  def.options = {
      String("file, f", "SCHEMA_ARG_FILE", cli),
      String("name, n", "SCHEMA_ADD_ARG_NAME", cli),
      Option("version, v", OptionKind::String, "SCHEMA_ARG_VERSION_OPTIONAL", cli, "1"),
      Bool("interactive, i", "INTERACTIVE_DESCRIPTION", cli),
      Json("SCHEMAS_ARG_JSON", cli),
      Trace(cli),
  };
  return def;
}

CommandDef GetSchemaRemoveCommand(const std::string& ns, const std::string& cli) {
  CommandDef def =
      Command(ns, cli, "schema-remove", "SCHEMA_REMOVE_DESCRIPTION", "SCHEMA_REMOVE_USAGE", kP);
  // --version uses its own remove-specific help id.
  def.options = {
      String("name, n", "SCHEMA_ARG_NAME", cli),
      String("version, v", "SCHEMA_REMOVE_ARG_VERSION_ID", cli),
      Bool("force", "SCHEMA_REMOVE_ARG_FORCE", cli),
      Trace(cli),
  };
  return def;
}

CommandDef GetSchemaVerifyCommand(const std::string& ns, const std::string& cli) {
  CommandDef def =
      Command(ns, cli, "schema-verify", "SCHEMA_VERIFY_DESCRIPTION", "SCHEMA_VERIFY_USAGE", kP);
  def.options = {
      String("file, f", "SCHEMA_ARG_FILE", cli),
      String("name, n", "SCHEMA_VERIFY_ARG_NAME", cli),
      Json("SCHEMAS_ARG_JSON", cli),
      Trace(cli),
  };
  return def;
}

CommandDef GetSchemaModifyCommand(const std::string& ns, const std::string& cli) {
  CommandDef def =
      Command(ns, cli, "schema-modify", "SCHEMA_MODIFY_DESCRIPTION", "SCHEMA_MODIFY_USAGE", kP);
  // Four separate state flags plus --comment for deprecation. The definition sets no rule on how
  // they combine.
  def.options = {
      String("name, n", "SCHEMA_ARG_NAME", cli),
      String("version, v", "SCHEMA_ARG_VERSION_ID", cli),
      Bool("enable, e", "SCHEMA_MODIFY_ARG_ENABLE", cli),
      Bool("disable, d", "SCHEMA_MODIFY_ARG_DISABLE", cli),
      Bool("activate, a", "SCHEMA_MODIFY_ARG_ACTIVE", cli),
      Bool("deprecate, p", "SCHEMA_MODIFY_ARG_DEPRECATE", cli),
      String("comment, c", "SCHEMA_MODIFY_ARG_DEPRECATE_COMMENT", cli),
      Bool("force", "SCHEMA_MODIFY_ARG_FORCE", cli),
      Json("SCHEMAS_ARG_JSON", cli),
      Trace(cli),
  };
  return def;
}

CommandDef GetSchemasExportCommand(const std::string& ns, const std::string& cli) {
  CommandDef def =
      Command(ns, cli, "schemas-export", "SCHEMAS_EXPORT_DESCRIPTION", "SCHEMAS_EXPORT_USAGE", kP);
  // --force's help id here is the overwrite one, as in certificates.
  def.options = {
      String("file, f", "SCHEMAS_EXPORT_ARG_FILE", cli),
      Bool("force", "SCHEMAS_EXPORT_ARG_OVERWRITE", cli),
      Trace(cli),
  };
  return def;
}

CommandDef GetSchemasImportCommand(const std::string& ns, const std::string& cli) {
  CommandDef def =
      Command(ns, cli, "schemas-import", "SCHEMAS_IMPORT_DESCRIPTION", "SCHEMAS_IMPORT_USAGE", kP);
  // Import may change existing schemas only through --modify-existing, and it has a separate
  // --force.
  def.options = {
      String("file, f", "SCHEMAS_IMPORT_ARG_FILE", cli),
      Bool("modify-existing, m", "SCHEMAS_IMPORT_ARG_MODIFY_EXISTING", cli),
      Bool("force", "SCHEMAS_IMPORT_ARG_FORCE", cli),
      Trace(cli),
  };
  return def;
}

}  // namespace lumora::commands
