/*
 * Builds the command-table rows for the two certificate commands. Each row names its run function
 * and its translated description and usage ids, and lists the options whose help texts are filled
 * with the CLI name.
 */
#include "plugin/commands/certificates/certificates.h"
#include "plugin/commands/row_builders.h"
#include "plugin/config/options.h"

namespace lumora::commands {

using namespace defs;

CommandDef GetCertificatesCommand(const std::string& ns, const std::string& cli) {
  CommandDef def = Command(ns, cli, "certificates", RunCertificates, "CERTS_DESCRIPTION", "CERTS_USAGE", kP);
  def.options = {
      String(opt::kFormat, "CERTS_ARG_FORMAT", cli),
      String(opt::kFile, "CERTS_ARG_FILE", cli),
      Bool(opt::kForce, "CERTS_ARG_OVERWRITE", cli),
      Trace(cli),
  };
  return def;
}

// The request file and the signed output each get a path option and a format option; the API key
// is passed as its own option.
CommandDef GetSignClientAuthCSRCommand(const std::string& ns, const std::string& cli) {
  CommandDef def =
      Command(ns, cli, "sign-clientauth-csr", RunSignClientAuthCSR, "SIGN_CSR_DESCRIPTION", "SIGN_CSR_USAGE", kP);
  def.options = {
      String(opt::kIn, "SIGN_CSR_ARG_INFILE", cli),
      String(opt::kInFormat, "SIGN_CSR_ARG_INFORMAT", cli),
      String(opt::kOut, "SIGN_CSR_ARG_OUTFILE", cli),
      String(opt::kOutFormat, "SIGN_CSR_ARG_OUTFORMAT", cli),
      String(opt::kApiKey, "SIGN_CSR_ARG_APIKEY", cli),
      Bool(opt::kForce, "SIGN_CSR_ARG_FORCE", cli),
  };
  return def;
}

}  // namespace lumora::commands
