// `certificates` and `sign-clientauth-csr` on the private CLI against the
// sandbox's certificate area, which signs requests with a CA of its own: the
// files written are checked with the openssl and keytool programs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <optional>

#include "support/lm_support.h"
#include "util/files.h"

namespace lumora::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;

// A case on the private CLI run from the work folder of its home, with what
// init stores for an installation: its kind and its client-authentication
// endpoint when it has one (on node ports, the admin API's address with
// another port; here the sandbox's one listener).
E2ECase Installed(E2ECase c, bool operator_based, bool client_auth = true) {
  // Installed has no sandbox at hand, so it stores the literal "{base}" where Store writes
  // Sandbox().BaseUrl().
  nlohmann::json endpoints = {{"api-url", "{base}"}};
  // Leaving out clientauth-url is what the "no client authentication" signing refusal relies on.
  if (client_auth) endpoints["clientauth-url"] = "{base}";
  c.store = {{"endpoints", endpoints}, {"operator-based", operator_based}};
  c.cli = kPrivateCLI;
  // Running from "work" is why expected files are keyed "work/…" and output names read
  // "{home}/work/…".
  c.cwd = "work";
  return c;
}

class CertificatesE2E : public CaseSuite {
 protected:
  void SetUp() override {
    CaseSuite::SetUp();
    // Every test in this suite runs with private auth and a logged-in home.
    Sandbox().Settings({{"auth", "private"}});
    LogInPrivate(home_, Sandbox());
    work_ = home_.Dir() + "/work";
    // Run uses this folder as the working directory, so it must exist before the first run.
    fs::create_directories(work_);
  }

  // What init stores for an installation, with its client-authentication
  // endpoint when it has one.
  void Store(bool operator_based, bool client_auth = true) {
    // Tests that call Run rather than Check write the store themselves, with the real sandbox
    // address.
    nlohmann::json endpoints = {{"api-url", Sandbox().BaseUrl()}};
    if (client_auth) endpoints["clientauth-url"] = Sandbox().BaseUrl();
    home_.WritePluginStore({{"endpoints", endpoints}, {"operator-based", operator_based}});
  }

  // lumora run from the work folder, as a user would in a shell.
  RunResult Run(const std::vector<std::string>& args, const std::string& stdin_text = "", EnvVars extra = {}) {
    // Clearing first means Journal() afterwards holds only this run's requests; the signing test
    // expects exactly one.
    Sandbox().ClearJournal();
    EnvVars env = home_.Env();
    // extra carries variables such as NVCLOUD_TRACE for a single run.
    env.insert(extra.begin(), extra.end());
    return RunLumora(args, env, stdin_text, work_);
  }

  // env looks the tool up on PATH; the first argument names openssl or keytool.
  RunResult Tool(const std::vector<std::string>& args) { return RunProcess("/usr/bin/env", args, {}); }

  std::string CaFile() {
    // This leaves the store set to an older installation with client authentication, which
    // sign-clientauth-csr needs; CaFile therefore has to run before signing.
    Store(false);
    RunResult r = Run({"certificates", "--format", "pem", "--file", "ca.pem"});
    EXPECT_EQ(r.exit_status, 0) << r.stderr_text;
    return work_ + "/ca.pem";
  }

  // A key and a certificate request made by openssl, in PEM or DER.
  std::string MakeRequest(const std::string& name, const std::string& format = "PEM") {
    const std::string key = work_ + "/" + name + ".key";
    // -nodes leaves the key unencrypted, so nothing is prompted. -outform DER gives the binary
    // request the DER signing case reads.
    RunResult r = Tool({"openssl", "req", "-new", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes",
                        "-keyout", key, "-subj", "/CN=" + name, "-outform", format, "-out", work_ + "/" + name});
    EXPECT_EQ(r.exit_status, 0) << r.stderr_text;
    // The request path has no added extension. The signed output takes the name with .crt:
    // "client.req" becomes "client.crt", "plain" becomes "plain.crt".
    return work_ + "/" + name;
  }

  TempHome home_;
  std::string work_;
};

TEST_F(CertificatesE2E, DownloadsInEachFormat) {
  auto written = [](const std::string& file) {
    // Keys are relative to the home. Written() only asks that the file exists after the run.
    return std::map<std::string, ::testing::Matcher<const std::optional<std::string>&>>{{"work/" + file, Written()}};
  };
  auto password_then = [](const std::string& file) {
    // The password is 16 lower-case hex digits; the regex escapes the braces of {home} and the
    // final dot.
    return MatchesRegex("Truststore password is [0-9a-f]{16}\n"
                        "Certificate successfully written to \\{home\\}/work/" + file + "\\.\nOK\n");
  };
  // The default format depends on the installation: p12 from /admin/certificates when
  // operator-based, jks from /files/ca-certificates otherwise. The format name is accepted in
  // capitals. The der case writes into work/out, a folder SetUp does not make.
  const E2ECase cases[] = {
      Installed({.title = "default on an operator-based installation: a p12 truststore",
                 .args = {"certificates"},
                 .requests = {"GET /admin/certificates"},
                 .out_matches = password_then("lm-cert.p12"),
                 .files_after = written("lm-cert.p12")},
                true),
      Installed({.title = "default on an older installation: a jks truststore",
                 .args = {"certificates"},
                 .requests = {"GET /files/ca-certificates"},
                 .out_matches = password_then("lm-cert.jks"),
                 .files_after = written("lm-cert.jks")},
                false),
      Installed({.title = "format in capitals",
                 .args = {"certificates", "--format", "PEM"},
                 .out = "Certificate successfully written to {home}/work/lm-cert.pem.\nOK\n",
                 .requests = {"GET /files/ca-certificates"},
                 .files_after = written("lm-cert.pem")},
                false),
      Installed({.title = "der is converted from the downloaded PEM",
                 .args = {"certificates", "--format", "der", "--file", "out/ca.der"},
                 .out = "Certificate successfully written to {home}/work/out/ca.der.\nOK\n",
                 .requests = {"GET /admin/certificates"},
                 .files_after = written("out/ca.der")},
                true),
  };
  for (const E2ECase& c : cases) Check(c);
}

// The truststores open with the password the command printed, and the DER
// file is the same certificate as the PEM one.
TEST_F(CertificatesE2E, TruststoresOpenWithTheShownPassword) {
  const std::string prefix = "Truststore password is ";
  Store(true);
  RunResult p12 = Run({"certificates"});
  ASSERT_EQ(p12.exit_status, 0) << p12.stderr_text;
  // The first line starts with the prefix, so the password is the 16 characters right after it.
  const std::string p12_password = p12.stdout_text.substr(prefix.size(), 16);
  // "pass:" is openssl's form for a password given inline; -nokeys prints only the certificate,
  // since a truststore holds no key.
  RunResult info = Tool({"openssl", "pkcs12", "-in", work_ + "/lm-cert.p12", "-nokeys", "-passin",
                         "pass:" + p12_password});
  EXPECT_EQ(info.exit_status, 0) << info.stderr_text;
  EXPECT_THAT(info.stdout_text, HasSubstr("CN = Lumora sandbox cluster CA"));

  RunResult der = Run({"certificates", "--format", "der", "--file", "ca.der"});
  ASSERT_EQ(der.exit_status, 0);
  RunResult pem = Run({"certificates", "--format", "pem", "--file", "ca.pem"});
  ASSERT_EQ(pem.exit_status, 0);
  // With no -outform, openssl writes PEM to standard output. An exact match with ca.pem shows the
  // DER file holds the same certificate.
  RunResult converted = Tool({"openssl", "x509", "-inform", "DER", "-in", work_ + "/ca.der"});
  EXPECT_EQ(converted.stdout_text, *ReadFile(work_ + "/ca.pem"));

  // The skip comes after the PEM, DER and p12 checks, so those still count without a JDK.
  if (RunProcess("/bin/sh", {"-c", "command -v keytool"}, {}).exit_status != 0) {
    GTEST_SKIP() << "no JDK: the jks truststore is not opened";
  }
  // Switching to an older installation makes the default format jks.
  Store(false);
  RunResult jks = Run({"certificates"});
  ASSERT_EQ(jks.exit_status, 0) << jks.stderr_text;
  const std::string jks_password = jks.stdout_text.substr(prefix.size(), 16);
  RunResult list = Tool({"keytool", "-list", "-keystore", work_ + "/lm-cert.jks", "-storetype", "JKS", "-storepass",
                         jks_password});
  EXPECT_EQ(list.exit_status, 0) << list.stdout_text << list.stderr_text;
  // A trustedCertEntry is a certificate stored without a key, which is what a truststore holds.
  EXPECT_THAT(list.stdout_text, HasSubstr("trustedCertEntry"));
}

TEST_F(CertificatesE2E, RefusalsAndFailures) {
  // The list of formats in the message depends on the installation kind. jks is refused on
  // operator-based installations and p12 on older ones, with messages that differ only by "not".
  // In the declined overwrite, the answer "n" shows in the output after the prompt. The no-PEM
  // case passes --force, yet old.der keeps "old".
  const E2ECase cases[] = {
      Installed({.title = "unknown format, operator-based",
                 .args = {"certificates", "--format", "crt"},
                 .err = kFailed + "Format must be one of 'pem', 'der' or 'p12'.\n\n",
                 .status = 1},
                true),
      Installed({.title = "unknown format, older installation",
                 .args = {"certificates", "--format", "crt"},
                 .err = kFailed + "Format must be one of 'pem', 'der' or 'jks'.\n\n",
                 .status = 1},
                false),
      Installed({.title = "jks on an operator-based installation",
                 .args = {"certificates", "--format", "jks"},
                 .err = kFailed + "This argument is not supported in Lumora v10.0 and later.\n\n",
                 .status = 1},
                true),
      Installed({.title = "p12 on an older installation",
                 .args = {"certificates", "--format", "p12"},
                 .err = kFailed + "This argument is supported in Lumora v10.0 and later.\n\n",
                 .status = 1},
                false),
      Installed({.title = "overwrite declined",
                 .args = {"certificates", "--format", "pem", "--file", "taken.pem"},
                 .stdin_text = "n\n",
                 .out = "The file {home}/work/taken.pem already exists in the system. Do you wish to overwrite the "
                        "file? [y/n]> n\n",
                 .err = kFailed + "File {home}/work/taken.pem will not be downloaded from the server.\n\n",
                 .status = 1,
                 .files = {{"work/taken.pem", "keep me"}},
                 .files_after = {{"work/taken.pem", Holding("keep me")}}},
                false),
      // An instance without the certificate area says the command is not
      // supported, and writes nothing.
      Installed({.title = "404 from the certificate area",
                 .args = {"certificates", "--format", "pem", "--file", "none.pem"},
                 .setup = Faulted({.path = "/files/ca-certificates", .status = 404,
                                   .body = R"({"error_code":404,"message":"Not found"})"}),
                 .err = kFailed + "The certificates command is not supported in this version of Lumora.\n\n",
                 .status = 1,
                 .requests = {"GET /files/ca-certificates"},
                 .files_after = {{"work/none.pem", Absent()}}},
                false),
      // An answer that is no PEM cannot become DER: the old file stays whole.
      Installed({.title = "answer that is no PEM",
                 .args = {"certificates", "--format", "der", "--file", "old.der", "--force"},
                 .setup = Faulted({.path = "/admin/certificates", .status = 200, .body = "garbage",
                                   .content_type = "text/plain"}),
                 .err = kFailed + "Error processing data returned from server: Returned data is not PEM\n\n",
                 .status = 1,
                 .requests = {"GET /admin/certificates"},
                 .files = {{"work/old.der", "old"}},
                 .files_after = {{"work/old.der", Holding("old")}}},
                true),
  };
  for (const E2ECase& c : cases) Check(c);
}

// The truststore password travels in a header; the trace shows every
// exchange but never that value.
TEST_F(CertificatesE2E, TraceHidesTheTruststorePassword) {
  Store(true);
  // NVCLOUD_TRACE makes the request trace appear on standard error, which is searched below.
  RunResult r = Run({"certificates"}, "", {{"NVCLOUD_TRACE", "true"}});
  ASSERT_EQ(r.exit_status, 0) << r.stderr_text;
  const std::string password = r.stdout_text.substr(std::string("Truststore password is ").size(), 16);
  EXPECT_THAT(r.stderr_text, HasSubstr("GET /admin/certificates"));
  EXPECT_THAT(r.stderr_text, HasSubstr("Truststore-Password"));
  // The header's name is shown, but its plain value must not appear anywhere in the trace.
  EXPECT_EQ(r.stderr_text.find(password), std::string::npos);
  // Nor does its Base64 form, which is what the header carries.
  RunResult encoded = RunProcess("/bin/sh", {"-c", "printf %s \"$0\" | base64", password}, {});
  // For 16 characters the encoding is 24 characters on one line, so everything up to the first
  // newline is the whole value.
  std::string b64 = encoded.stdout_text.substr(0, encoded.stdout_text.find('\n'));
  EXPECT_EQ(r.stderr_text.find(b64), std::string::npos) << b64;
}

TEST_F(CertificatesE2E, SignsRequestsThatVerifyAgainstTheCA) {
  const std::string ca = CaFile();
  const std::string request = MakeRequest("client.req");
  RunResult r = Run({"sign-clientauth-csr", "--api-key", "k-123", "--in", "client.req"});
  ASSERT_EQ(r.exit_status, 0) << r.stderr_text;
  const std::string out = work_ + "/client.crt";
  // Run does no {home} substitution, so the expected path is built from work_ itself.
  EXPECT_EQ(r.stdout_text, "Certificate successfully written to file " + out + ".\nOK\n");
  EXPECT_EQ(r.stderr_text, "");
  struct stat st {};
  ASSERT_EQ(stat(out.c_str(), &st), 0);
  // Only the owner may read and write the signed certificate.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  RunResult verify = Tool({"openssl", "verify", "-CAfile", ca, out});
  EXPECT_EQ(verify.stdout_text, out + ": OK\n") << verify.stderr_text;
  auto journal = Sandbox().Journal();
  // One request only, because Run cleared the journal and CaFile's download was before that.
  ASSERT_EQ(journal.size(), 1u);
  EXPECT_EQ(journal[0]["path"], "/sign-csr");
  // The journal keeps the request body as a string, so it is parsed here. csrpem must match the
  // request file byte for byte.
  auto body = nlohmann::json::parse(journal[0]["body"].get<std::string>());
  EXPECT_EQ(body["apikey"], "k-123");
  EXPECT_EQ(body["csrpem"], *ReadFile(request));

  // DER in, DER out, a name without an extension.
  MakeRequest("plain", "DER");
  // --in-format is given in capitals and --out-format in lower case; both are accepted.
  r = Run({"sign-clientauth-csr", "--api-key", "k", "--in", "plain", "--in-format", "DER", "--out-format", "der"});
  ASSERT_EQ(r.exit_status, 0) << r.stderr_text;
  verify = Tool({"openssl", "x509", "-inform", "DER", "-in", work_ + "/plain.crt", "-noout", "-subject"});
  // The subject's CN is the name MakeRequest gave, so this is the request that was signed.
  EXPECT_EQ(verify.stdout_text, "subject=CN = plain\n");

  // Standard input to standard output: the certificate and nothing else.
  r = Run({"sign-clientauth-csr", "--api-key", "k", "--in", "-", "--out", "-"}, *ReadFile(request));
  EXPECT_EQ(r.exit_status, 0) << r.stderr_text;
  EXPECT_THAT(r.stdout_text, ::testing::StartsWith("-----BEGIN CERTIFICATE-----\n"));
  EXPECT_THAT(r.stdout_text, ::testing::EndsWith("-----END CERTIFICATE-----\n"));
}

TEST_F(CertificatesE2E, SigningRefusals) {
  auto refused = [](const std::string& title, std::vector<std::string> args, const std::string& err,
                    bool operator_based = false, bool client_auth = true) {
    // The defaults are an older installation with client authentication, so each case is refused
    // only for its own reason.
    return Installed({.title = title, .args = std::move(args), .err = kFailed + err + "\n\n", .status = 1},
                     operator_based, client_auth);
  };
  const E2ECase cases[] = {
      refused("operator-based installation", {"sign-clientauth-csr", "--api-key", "k", "--in", "x.req"},
              "This command is not supported in Lumora v10.0 and later.", true),
      refused("no client authentication", {"sign-clientauth-csr", "--api-key", "k", "--in", "x.req"},
              "Client authentication is not supported on this instance of Lumora.", false, false),
      refused("no API key", {"sign-clientauth-csr", "--in", "x.req"}, "--api-key is a required parameter."),
      refused("no input", {"sign-clientauth-csr", "--api-key", "k"}, "--in is a required parameter."),
      refused("bad input format", {"sign-clientauth-csr", "--api-key", "k", "--in", "x.req", "--in-format", "crt"},
              "--in-format must be one of 'pem' or 'der'."),
      refused("bad output format", {"sign-clientauth-csr", "--api-key", "k", "--in", "x.req", "--out-format", "p12"},
              "--out-format must be one of 'pem' or 'der'."),
      refused("standard input needs an output name", {"sign-clientauth-csr", "--api-key", "k", "--in", "-"},
              "An output file name is required when reading from standard input."),
  };
  for (const E2ECase& c : cases) Check(c);

  // The service refuses what is not a certificate request; nothing is written.
  Store(false);
  ASSERT_FALSE(WriteFileAtomic(work_ + "/junk.req", "not a request"));
  RunResult r = Run({"sign-clientauth-csr", "--api-key", "k", "--in", "junk.req"});
  // The service's refusal is wrapped in the endpoint's own prefix, and its message follows.
  EXPECT_THAT(r.stderr_text, ::testing::StartsWith(kFailed + "Error calling Lumora TLS client authentication "
                                                             "endpoint: "));
  EXPECT_THAT(r.stderr_text, HasSubstr("The certificate request is not valid."));
  EXPECT_EQ(r.exit_status, 1);
  // After the refusal, no output file named from the input is left behind.
  EXPECT_FALSE(fs::exists(work_ + "/junk.crt"));
}

}  // namespace
}  // namespace lumora::testing
