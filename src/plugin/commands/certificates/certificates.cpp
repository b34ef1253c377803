/*
 * Downloads the installation's certificate in a chosen format and writes it to a file, and signs a
 * client-authentication certificate request through its own endpoint. The PEM helpers are shared
 * by both commands. FirstPemBlock finds the first block that decodes, CertificateBytes also
 * requires its type to be CERTIFICATE, and EncodePem turns raw bytes back into PEM. Each command
 * checks all its options before it prepares an output path. It converts the server's answer before
 * writing, so a failure never replaces an existing file with partial data.
 */
#include "plugin/commands/certificates/certificates.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <memory>

#include "plugin/api/certificates/certificates.h"
#include "plugin/commands/utils/output_file.h"
#include "plugin/commands/utils/trace.h"
#include "plugin/config/options.h"
#include "plugin/lmlog/lmlog.h"
#include "plugin/models/certificates.h"
#include "util/base64.h"
#include "util/files.h"
#include "util/strings.h"

namespace lumora::commands {
namespace {

namespace fs = std::filesystem;
using i18n::T;

// The first certificate block's bytes, or the "*_API_FORMAT_ERROR" reason.
Expected<std::string> CertificateBytes(const std::string& pem) {
  std::optional<PemBlock> block = FirstPemBlock(pem);
  if (!block) return MakeError("Returned data is not PEM");
  if (block->type != "CERTIFICATE") return MakeError("Returned data is not a certificate");
  // Returns the decoded body, so DER output is the raw bytes of the first certificate, with any
  // later blocks dropped.
  return std::move(block->bytes);
}

std::string ChooseFormat(const Config& config) {
  // Lowercased first, so "PEM" and "pem" both pass the checks below.
  std::string format = Lower(config.Format);
  // The default depends on the installation: p12 when operator-based, jks otherwise.
  if (format == "<default>") format = config.OperatorBased ? "p12" : "jks";
  return format;
}

// The format is valid for this installation; else the failure is reported.
bool CheckFormat(CommandEnv& env, const std::string& format) {
  const bool operator_based = env.config.OperatorBased;
  // pem and der are accepted on both kinds of installation; jks only without an operator and p12
  // only with one.
  if (format != "pem" && format != "der" && format != "jks" && format != "p12") {
    Fail(env, operator_based ? "CERTS_FORMAT_INVALID_ERROR_OPERATOR" : "CERTS_FORMAT_INVALID_ERROR_NON_OPERATOR");
    return false;
  }
  if (format == "jks" && operator_based) {
    Fail(env, "v10_0_ARGUMENT_NOT_SUPPORTED");
    return false;
  }
  if (format == "p12" && !operator_based) {
    Fail(env, "v10_0_AND_LATER_ARGUMENT_SUPPORTED");
    return false;
  }
  return true;
}

Outcome ReportFileFailure(CommandEnv& env, const std::string& path, const Error& error, int error_number) {
  // Permission errors get their own message naming only the file; any other error number also
  // shows the error text.
  if (error_number == EACCES || error_number == EPERM) {
    return Fail(env, "CERTS_PERMISSION_FAILURE", {{"Filename", path}});
  }
  return Fail(env, "CERTS_FILE_FAILURE", {{"Filename", path}, {"Error", error.message}});
}

}  // namespace

// As PEM readers do: text around blocks, and a block whose body does not
// decode, are passed over; header lines ("Proc-Type: ...") are skipped.
std::optional<PemBlock> FirstPemBlock(const std::string& text) {
  const std::string begin = "-----BEGIN ";
  size_t at = 0;
  while ((at = text.find(begin, at)) != std::string::npos) {
    const size_t line_start = at;
    at += begin.size();
    // A BEGIN marker counts only at the start of a line; otherwise the search goes on past it.
    if (line_start > 0 && text[line_start - 1] != '\n') continue;
    const size_t type_end = text.find("-----", at);
    const size_t eol = text.find('\n', at);
    // The closing dashes of the type must sit on the BEGIN line itself, e.g. "-----BEGIN
    // CERTIFICATE-----\n" gives the type CERTIFICATE.
    if (type_end == std::string::npos || eol == std::string::npos || type_end > eol) continue;
    const std::string type = text.substr(at, type_end - at);
    const std::string end = "-----END " + type + "-----";
    // The END line must name the same type; when it is absent the whole search ends empty, and
    // later blocks are not tried.
    const size_t end_at = text.find(end, eol);
    if (end_at == std::string::npos) return std::nullopt;
    std::string body;
    size_t line = eol + 1;
    bool in_headers = true;
    while (line < end_at) {
      size_t next = text.find('\n', line);
      if (next == std::string::npos || next > end_at) next = end_at;
      std::string_view content(text.data() + line, next - line);
      // Only lines before the first body line can be headers: a line with a colon is skipped
      // there, but one later on is kept as body.
      if (in_headers && content.find(':') != std::string_view::npos) {
        line = next + 1;
        continue;
      }
      in_headers = false;
      for (char c : content) {
        // Spaces, tabs and carriage returns are dropped, so CRLF files decode too.
        if (c != ' ' && c != '\t' && c != '\r') body += c;
      }
      line = next + 1;
    }
    if (std::optional<std::string> bytes = DecodeBase64Std(body)) return PemBlock{type, std::move(*bytes)};
    // A body that does not decode is passed over, and the search resumes at its END marker.
    at = end_at;
  }
  return std::nullopt;
}

std::string EncodePem(const std::string& type, const std::string& bytes) {
  const std::string body = EncodeBase64Std(bytes);
  std::string pem = "-----BEGIN " + type + "-----\n";
  // Lines of 64 characters: 100 bytes encode to 136 characters, written as lines of 64, 64 and 8.
  for (size_t i = 0; i < body.size(); i += 64) pem += body.substr(i, 64) + "\n";
  return pem + "-----END " + type + "-----\n";
}

std::string SignedCertificatePath(const std::string& absolute_input) {
  fs::path path(absolute_input);
  const std::string name = path.filename().string();
  const size_t dot = name.rfind('.');
  // Only the last extension of the file name is replaced, e.g. /tmp/a.b.csr gives /tmp/a.b.crt and
  // /tmp/req gives /tmp/req.crt; a dot in a directory name is not looked at.
  if (dot == std::string::npos) return absolute_input + ".crt";
  return (path.parent_path() / (name.substr(0, dot) + ".crt")).string();
}

Outcome RunCertificates(CommandEnv& env) {
  const Config& config = env.config;
  ConfigureTrace(config, env.line, {{opt::kFormat, config.Format}, {opt::kTrace, config.Trace}});
  lmlog::SetModule("certificates");
  const std::string format = ChooseFormat(config);
  lmlog::Infof("OperatorBased: %t", config.OperatorBased);
  if (!CheckFormat(env, format)) return Outcome::Failed;

  std::string file = config.File;
  if (file.empty()) {
    lmlog::Info("generating default filename");
    // The default name follows the resolved format, e.g. lm-cert.p12 on an operator-based
    // installation.
    file = "lm-cert." + format;
  }
  const std::string path = PrepareFilePath(file, env.ui, config.Force);
  // An empty path from PrepareFilePath ends the run as failed, before anything is downloaded.
  if (path.empty()) return Outcome::Failed;
  lmlog::Infof("Trace - Writing the certificate to %s", path);

  // DER is requested as PEM and converted locally below.
  auto download = api::certificates::Get(env.client, format == "der" ? "pem" : format, config.OperatorBased);
  if (!download) {
    lmlog::Errorf("Error %s", download.error().message);
    // A 404 from the server is reported as the command not being supported, not as an API failure.
    if (download.error().code == "404") return Fail(env, "COMMAND_NOT_SUPPORTED", {{"CommandName", "certificates"}});
    return ReportAPIFailure(env, download.error());
  }
  // Raw bytes take precedence over the JSON text; when neither is present the content is empty.
  std::string content = download->bytes ? *download->bytes : download->json.value_or("");
  // Converted before anything is written, so a bad answer leaves an
  // existing file as it was.
  if (format == "der") {
    Expected<std::string> der = CertificateBytes(content);
    if (!der) return Fail(env, "CERTS_API_FORMAT_ERROR", {{"Error", der.error().message}});
    content = std::move(der.value());
  }
  int error_number = 0;
  // A set Status means the write failed; the error number chooses the message in
  // ReportFileFailure.
  if (Status failed = WriteOutputFile(path, content, 0666, &error_number)) {
    return ReportFileFailure(env, path, *failed, error_number);
  }
  const std::string encoded_password = download->header.Get("Truststore-Password");
  // The password is printed only when the header is non-empty and decodes as base64.
  if (auto password = DecodeBase64Std(encoded_password); password && !encoded_password.empty()) {
    env.ui.Print(T("CERTS_PASSWORD", {{"Password", *password}}));
  }
  env.ui.Print(T("CERTS_DOWNLOADED_SUCCESSFULLY", {{"Filename", path}}));
  env.ui.Ok();
  return Outcome::Done;
}

Outcome RunSignClientAuthCSR(CommandEnv& env) {
  const Config& config = env.config;
  // The API key is never written to any log.
  ConfigureTrace(config, env.line,
                 {{opt::kIn, config.InFile}, {opt::kInFormat, config.InFormat}, {opt::kOut, config.OutFile},
                  {opt::kOutFormat, config.OutFormat}, {opt::kForce, config.Force ? "true" : "false"}});
  lmlog::SetModule("sign-clientauth-csr");
  // Checks run in a fixed order (installation, endpoint, API key, input, both formats), so the
  // first missing piece is the one reported.
  if (config.OperatorBased) return Fail(env, "v10_0_COMMAND_NOT_SUPPORTED");
  const std::string endpoint = config.Endpoints.ClientAuthEndpoint;
  if (endpoint.empty()) return Fail(env, "SIGN_CSR_NOT_SUPPORTED");
  if (config.RestApiKey.empty()) return Fail(env, "SIGN_CSR_MISSING_APIKEY");
  if (config.InFile.empty()) return Fail(env, "SIGN_CSR_MISSING_INFILE");
  const std::string in_format = Lower(config.InFormat);
  const std::string out_format = Lower(config.OutFormat);
  if (in_format != "pem" && in_format != "der") return Fail(env, "SIGN_CSR_INVALID_FORMAT", {{"Flag", "--in-format"}});
  if (out_format != "pem" && out_format != "der") {
    return Fail(env, "SIGN_CSR_INVALID_FORMAT", {{"Flag", "--out-format"}});
  }
  // An input of "-" reads the request from standard input.
  const bool from_stdin = config.InFile == "-";
  std::string in_path = config.InFile;
  if (!from_stdin) {
    std::error_code ec;
    // Made absolute so that a derived output path lands next to the input file.
    in_path = fs::absolute(config.InFile, ec).string();
    if (ec) return Fail(env, "SIGN_CSR_INVALID_INPATH", {{"Filename", config.InFile}, {"Error", ec.message()}});
  }
  std::string out_path = config.OutFile;
  if (out_path.empty()) {
    // Nothing to derive a name from, so standard input needs an explicit output.
    if (from_stdin) return Fail(env, "SIGN_CSR_OUTFILE_REQUIRED_FOR_STDIN");
    out_path = SignedCertificatePath(in_path);
  }
  const bool to_stdout = out_path == "-";
  // Output "-" goes to standard output and skips the overwrite handling of PrepareFilePath.
  if (!to_stdout) {
    out_path = PrepareFilePath(out_path, env.ui, config.Force);
    if (out_path.empty()) return Outcome::Failed;
  }

  std::string csr;
  if (from_stdin) {
    Expected<std::string> read = ReadBounded(std::cin);
    if (!read) return Fail(env, "SIGN_CSR_INFILE_READ_ERROR", {{"Filename", "Standard input"}, {"Error", read.error().message}});
    csr = std::move(read.value());
  } else {
    // A request is a small file: a device or a pipe named as one would be
    // read without end.
    Expected<std::string> read = ReadRegularFile(in_path);
    if (!read) return Fail(env, "SIGN_CSR_INFILE_READ_ERROR", {{"Filename", in_path}, {"Error", read.error().message}});
    csr = std::move(read.value());
  }
  // A DER request is wrapped as a PEM "CERTIFICATE REQUEST" before it is sent.
  if (in_format == "der") csr = EncodePem("CERTIFICATE REQUEST", csr);

  auto signed_answer =
      api::DecodeAnswer<models::SignCSRResponse>(api::certificates::Sign(env.client, endpoint, config.RestApiKey, csr));
  if (!signed_answer) return Fail(env, "SIGN_CSR_API_ERROR", {{"Error", signed_answer.error().message}});
  std::string output = signed_answer->CertPem;
  if (out_format == "der") {
    // The signed certificate comes back as PEM; DER output keeps only the first certificate
    // block's bytes.
    Expected<std::string> der = CertificateBytes(output);
    if (!der) return Fail(env, "SIGN_CSR_API_ERROR", {{"Error", der.error().message}});
    output = std::move(der.value());
  }
  if (to_stdout) {
    env.ui.Writer() << output;
    env.ui.Writer().flush();
    // The stream state after the flush is the only sign of a failed write to standard output.
    if (!env.ui.Writer()) {
      return Fail(env, "SIGN_CSR_OUTFILE_WRITE_ERROR", {{"Filename", "-"}, {"Error", "write error"}});
    }
    return Outcome::Done;
  }
  // The signed certificate is written with mode 0600, whereas the download above uses 0666.
  if (Status failed = WriteOutputFile(out_path, output, 0600)) {
    return Fail(env, "SIGN_CSR_OUTFILE_WRITE_ERROR", {{"Filename", out_path}, {"Error", failed->message}});
  }
  env.ui.Print(T("SIGN_CSR_WRITTEN_SUCCESSFULLY", {{"Filename", out_path}}));
  env.ui.Ok();
  return Outcome::Done;
}

}  // namespace lumora::commands
