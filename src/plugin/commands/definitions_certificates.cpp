/*
 * Builds the definitions of two certificate commands, each a CommandDef from Command (namespace,
 * CLI name, command name, description and usage ids, kP) with its options set in order.
 * certificates takes format, file, force and the shared trace option, while sign-clientauth-csr
 * takes input and output files with their formats, an API key and force.
 */
#include "plugin/commands/command_table.h"
#include "plugin/commands/definition_builders.h"

namespace lumora::commands {

using namespace defs;

CommandDef GetCertificatesCommand(const std::string& ns, const std::string& cli) {
  CommandDef def = Command(ns, cli, "certificates", "CERTS_DESCRIPTION", "CERTS_USAGE", kP);
  def.options = {
      String("format", "CERTS_ARG_FORMAT", cli),
      String("file", "CERTS_ARG_FILE", cli),
      Bool("force", "CERTS_ARG_OVERWRITE", cli),
      Trace(cli),
  };
  return def;
}

CommandDef GetSignClientAuthCSRCommand(const std::string& ns, const std::string& cli) {
  CommandDef def =
      Command(ns, cli, "sign-clientauth-csr", "SIGN_CSR_DESCRIPTION", "SIGN_CSR_USAGE", kP);
  def.options = {
      String("in", "SIGN_CSR_ARG_INFILE", cli),
      String("in-format", "SIGN_CSR_ARG_INFORMAT", cli),
      String("out", "SIGN_CSR_ARG_OUTFILE", cli),
      String("out-format", "SIGN_CSR_ARG_OUTFORMAT", cli),
      String("api-key", "SIGN_CSR_ARG_APIKEY", cli),
      Bool("force", "SIGN_CSR_ARG_FORCE", cli),
  };
  return def;
}

}  // namespace lumora::commands
