/*
 * Builds the command-table rows of the schema-registry family. Every row is marked kP, which
 * Command turns into hidden on the public CLI, and every row lists --trace, whose value defaults
 * to "off". The usage texts of the options are translated with the CLI name filled in. The run
 * functions in schemas.cpp read the parsed values back from the config and log them through
 * OpenCommand.
 */
#include "plugin/commands/schemas/schemas.h"
#include "plugin/commands/row_builders.h"
#include "plugin/config/options.h"

namespace lumora::commands {

using namespace defs;

CommandDef GetSchemasCommand(const std::string& ns, const std::string& cli) {
  CommandDef def = Command(ns, cli, "schemas", RunSchemas, "SCHEMAS_DESCRIPTION", "SCHEMAS_USAGE", kP);
  def.options = {Json("SCHEMAS_ARG_JSON", cli), Trace(cli)};
  return def;
}

CommandDef GetSchemaCommand(const std::string& ns, const std::string& cli) {
  CommandDef def = Command(ns, cli, "schema", RunSchema, "SCHEMA_DESCRIPTION", "SCHEMA_USAGE", kP);
  // -n and -v are the short forms. RunSchema takes the name from --name or else from the first
  // positional argument, and with an empty --version it asks for the whole schema instead of one
  // version.
  def.options = {
      String(opt::kName, 'n', "SCHEMA_ARG_NAME", cli),
      String(opt::kVersion, 'v', "SCHEMA_ARG_VERSION_ID_DEFINITION", cli),
      Json("SCHEMAS_ARG_JSON", cli),
      Trace(cli),
  };
  return def;
}

CommandDef GetSchemaAddCommand(const std::string& ns, const std::string& cli) {
  CommandDef def = Command(ns, cli, "schema-add", RunSchemaAdd, "SCHEMA_ADD_DESCRIPTION", "SCHEMA_ADD_USAGE", kP);
  // --version is built through Option directly because that builder takes a default, here "1".
  // --interactive makes ReadSchemaFile prompt for the name, the version and the file.
  def.options = {
      String(opt::kFile, 'f', "SCHEMA_ARG_FILE", cli),
      String(opt::kName, 'n', "SCHEMA_ADD_ARG_NAME", cli),
      Option(opt::kVersion, 'v', OptionKind::String, "SCHEMA_ARG_VERSION_OPTIONAL", cli, "1"),
      Bool(opt::kInteractive, 'i', "INTERACTIVE_DESCRIPTION", cli),
      Json("SCHEMAS_ARG_JSON", cli),
      Trace(cli),
  };
  return def;
}

CommandDef GetSchemaRemoveCommand(const std::string& ns, const std::string& cli) {
  CommandDef def =
      Command(ns, cli, "schema-remove", RunSchemaRemove, "SCHEMA_REMOVE_DESCRIPTION", "SCHEMA_REMOVE_USAGE", kP);
  // RunSchemaRemove accepts --version only as a positive decimal ID; without --version the whole
  // schema is removed.
  def.options = {
      String(opt::kName, 'n', "SCHEMA_ARG_NAME", cli),
      String(opt::kVersion, 'v', "SCHEMA_REMOVE_ARG_VERSION_ID", cli),
      Bool(opt::kForce, "SCHEMA_REMOVE_ARG_FORCE", cli),
      Trace(cli),
  };
  return def;
}

CommandDef GetSchemaVerifyCommand(const std::string& ns, const std::string& cli) {
  CommandDef def =
      Command(ns, cli, "schema-verify", RunSchemaVerify, "SCHEMA_VERIFY_DESCRIPTION", "SCHEMA_VERIFY_USAGE", kP);
  // This row has no --version and no --interactive, because RunSchemaVerify clears both before it
  // reads the file, so ReadSchemaFile falls back to its default version.
  def.options = {
      String(opt::kFile, 'f', "SCHEMA_ARG_FILE", cli),
      String(opt::kName, 'n', "SCHEMA_VERIFY_ARG_NAME", cli),
      Json("SCHEMAS_ARG_JSON", cli),
      Trace(cli),
  };
  return def;
}

CommandDef GetSchemaModifyCommand(const std::string& ns, const std::string& cli) {
  CommandDef def =
      Command(ns, cli, "schema-modify", RunSchemaModify, "SCHEMA_MODIFY_DESCRIPTION", "SCHEMA_MODIFY_USAGE", kP);
  // --enable/--disable and --activate/--deprecate are pairs that RunSchemaModify refuses when both
  // of a pair are set. --comment is sent only with a deprecation.
  def.options = {
      String(opt::kName, 'n', "SCHEMA_ARG_NAME", cli),
      String(opt::kVersion, 'v', "SCHEMA_ARG_VERSION_ID", cli),
      Bool(opt::kEnable, 'e', "SCHEMA_MODIFY_ARG_ENABLE", cli),
      Bool(opt::kDisable, 'd', "SCHEMA_MODIFY_ARG_DISABLE", cli),
      Bool(opt::kActivate, 'a', "SCHEMA_MODIFY_ARG_ACTIVE", cli),
      Bool(opt::kDeprecate, 'p', "SCHEMA_MODIFY_ARG_DEPRECATE", cli),
      String(opt::kComment, 'c', "SCHEMA_MODIFY_ARG_DEPRECATE_COMMENT", cli),
      Bool(opt::kForce, "SCHEMA_MODIFY_ARG_FORCE", cli),
      Json("SCHEMAS_ARG_JSON", cli),
      Trace(cli),
  };
  return def;
}

CommandDef GetSchemasExportCommand(const std::string& ns, const std::string& cli) {
  CommandDef def =
      Command(ns, cli, "schemas-export", RunSchemasExport, "SCHEMAS_EXPORT_DESCRIPTION", "SCHEMAS_EXPORT_USAGE", kP);
  def.options = {
      String(opt::kFile, 'f', "SCHEMAS_EXPORT_ARG_FILE", cli),
      Bool(opt::kForce, "SCHEMAS_EXPORT_ARG_OVERWRITE", cli),
      Trace(cli),
  };
  return def;
}

CommandDef GetSchemasImportCommand(const std::string& ns, const std::string& cli) {
  CommandDef def =
      Command(ns, cli, "schemas-import", RunSchemasImport, "SCHEMAS_IMPORT_DESCRIPTION", "SCHEMAS_IMPORT_USAGE", kP);
  // -m carries the modify-existing text. As in export, --force has only a long form.
  def.options = {
      String(opt::kFile, 'f', "SCHEMAS_IMPORT_ARG_FILE", cli),
      Bool(opt::kModifyExisting, 'm', "SCHEMAS_IMPORT_ARG_MODIFY_EXISTING", cli),
      Bool(opt::kForce, "SCHEMAS_IMPORT_ARG_FORCE", cli),
      Trace(cli),
  };
  return def;
}

}  // namespace lumora::commands
