// TLS material of a private installation: `certificates` downloads the
// cluster's CA certificate or truststore into a file, `sign-clientauth-csr`
// has the client-authentication service sign a certificate request.
#pragma once

#include <string>

#include "plugin/commands/command_def.h"
#include "plugin/commands/utils/env.h"
#include "util/expected.h"

namespace lumora::commands {

// The table rows of this family, each for the namespace and the CLI name.
CommandDef GetCertificatesCommand(const std::string& ns, const std::string& cli);
CommandDef GetSignClientAuthCSRCommand(const std::string& ns, const std::string& cli);

Outcome RunCertificates(CommandEnv& env);
Outcome RunSignClientAuthCSR(CommandEnv& env);

// A PEM text's first block: its type ("CERTIFICATE") and decoded bytes.
struct PemBlock {
  std::string type;
  std::string bytes;
};
// Nothing when the text holds no PEM block.
std::optional<PemBlock> FirstPemBlock(const std::string& text);

// One PEM block of `type` around `bytes`.
std::string EncodePem(const std::string& type, const std::string& bytes);

// The output path of a signed request: the input path with the extension
// of its last element replaced by ".crt", or ".crt" appended.
std::string SignedCertificatePath(const std::string& absolute_input);

}  // namespace lumora::commands
