// Which certificate authorities a request trusts: the system's, plus the
// PEM file of SSL_CERT_FILE and the hashed directories of SSL_CERT_DIR,
// plus a Kubernetes configuration's own authority; and what the user reads
// when a server's certificate leads to none of them. Real TLS servers on
// loopback, with certificates made by the openssl program.
#include "support/loopback_server.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "hostsdk/http/curl_transport.h"
#include "support/process.h"
#include "util/files.h"

namespace lumora::hostsdk::http {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

const std::string kHint =
    "The server's certificate was not issued by a certificate authority this system trusts. To trust the authority "
    "of a private installation, set SSL_CERT_FILE to a PEM file that holds its certificate, or SSL_CERT_DIR to a "
    "directory of hashed certificates.";

// An HTTPS server on a free loopback port answering every GET with {}.
class TlsServer {
 public:
  TlsServer(const std::string& cert, const std::string& key) : server_(cert.c_str(), key.c_str()) {
    server_.Get(".*", [](const httplib::Request&, httplib::Response& res) { res.set_content("{}", "application/json"); });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    for (int i = 0; i < 500 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ~TlsServer() {
    CloseIdleConnections();
    server_.stop();
    thread_.join();
  }
  std::string Url() const { return "https://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  httplib::SSLServer server_;
  std::thread thread_;
  int port_ = 0;
};

void Sh(const std::string& script) {
  auto r = lumora::testing::RunProcess("/bin/sh", {"-ec", script}, {{"PATH", "/usr/bin:/bin"}});
  ASSERT_EQ(r.exit_status, 0) << script << "\n" << r.stderr_text;
}

// Two authorities, "ca" and "other"; a server certificate from "ca" for
// 127.0.0.1 and one from "ca" for another name; a directory holding "ca"
// under its hash; a file with no certificate.
class TlsTrust : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = fs::temp_directory_path() / ("lumora-tls-trust-" + std::to_string(getpid()));
    fs::create_directories(dir_ + "/hashed");
    Sh("cd " + dir_ + "\n"
       "for ca in ca other; do openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 1 "
       "  -subj /CN=$ca -keyout $ca.key -out $ca.pem 2>/dev/null; done\n"
       "for leaf in 'right IP:127.0.0.1' 'wrong DNS:elsewhere.example'; do set -- $leaf\n"
       "  openssl req -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -subj /CN=$1 -addext subjectAltName=$2 "
       "    -keyout $1.key -out $1.csr 2>/dev/null\n"
       "  openssl x509 -req -in $1.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 1 -copy_extensions copyall "
       "    -out $1.pem 2>/dev/null; done\n"
       "cp ca.pem hashed/$(openssl x509 -hash -noout -in ca.pem).0\n"
       "echo 'no certificate here' > empty.pem\n");
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }

  void TearDown() override {
    unsetenv("SSL_CERT_FILE");
    unsetenv("SSL_CERT_DIR");
  }

  // One GET with the variables as given (nothing: unset) and a fresh
  // connection, since a kept one was verified under the earlier setting.
  static Expected<Response> Get(const std::string& url, const std::optional<std::string>& file,
                                const std::optional<std::string>& dirs, TransportOptions options = {}) {
    for (const auto& [name, value] : {std::pair{"SSL_CERT_FILE", file}, std::pair{"SSL_CERT_DIR", dirs}}) {
      if (value) setenv(name, value->c_str(), 1);
      else unsetenv(name);
    }
    CloseIdleConnections();
    Request request;
    request.url = url;
    return NewTransport(options)->RoundTrip(request);
  }

  static std::string P(const std::string& name) { return dir_ + "/" + name; }
  static inline std::string dir_;
};

TEST_F(TlsTrust, TheVariablesAddAuthorities) {
  TlsServer right(P("right.pem"), P("right.key"));
  struct Case {
    std::string title;
    std::optional<std::string> file, dirs;
    std::string ca_pem;  // a Kubernetes configuration's authority
    bool verified;
  };
  const std::string ca = *ReadFile(P("ca.pem"));
  const std::string other = *ReadFile(P("other.pem"));
  const Case cases[] = {
      {"neither variable: the system's authorities only", std::nullopt, std::nullopt, "", false},
      {"SSL_CERT_FILE names the authority", P("ca.pem"), std::nullopt, "", true},
      {"SSL_CERT_FILE names another authority", P("other.pem"), std::nullopt, "", false},
      {"SSL_CERT_DIR holds the authority under its hash", std::nullopt, P("hashed"), "", true},
      {"SSL_CERT_DIR lists directories as OpenSSL reads them", std::nullopt, "/nonexistent:" + P("hashed"), "", true},
      {"each variable adds to the other", P("other.pem"), P("hashed"), "", true},
      {"empty variables count as unset", "", "", "", false},
      {"a configuration's own authority, as before", std::nullopt, std::nullopt, ca, true},
      {"a configuration's authority does not hide the variables", P("ca.pem"), std::nullopt, other, true},
  };
  for (const Case& c : cases) {
    TransportOptions options;
    options.ca_pem = c.ca_pem;
    auto r = Get(right.Url(), c.file, c.dirs, options);
    if (c.verified) {
      EXPECT_TRUE(r.ok()) << c.title << ": " << r.error().message;
    } else {
      ASSERT_FALSE(r.ok()) << c.title;
      EXPECT_EQ(r.error().message, "Get \"" + right.Url() + "\": SSL certificate problem: unable to get local issuer "
                                   "certificate\n" + kHint) << c.title;
    }
  }
}

// Trusting another authority mends only a chain that ends nowhere: a wrong
// host name gets no such advice, and checks turned off accept anything.
TEST_F(TlsTrust, OnlyAnUntrustedChainNamesTheVariables) {
  TlsServer wrong(P("wrong.pem"), P("wrong.key"));
  auto r = Get(wrong.Url(), P("ca.pem"), std::nullopt);
  ASSERT_FALSE(r.ok());
  EXPECT_THAT(r.error().message, HasSubstr("no alternative certificate subject name matches"));
  EXPECT_THAT(r.error().message, Not(HasSubstr("SSL_CERT_FILE")));

  TransportOptions off;
  off.insecure_skip_verify = true;
  EXPECT_TRUE(Get(wrong.Url(), P("missing.pem"), std::nullopt, off).ok());
}

TEST_F(TlsTrust, AnUnusableFileIsNamedBeforeAnythingIsSent) {
  TlsServer right(P("right.pem"), P("right.key"));
  auto missing = Get(right.Url(), P("missing.pem"), std::nullopt);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().message, "Get \"" + right.Url() + "\": SSL_CERT_FILE cannot be used: open " +
                                         P("missing.pem") + ": No such file or directory");
  auto empty = Get(right.Url(), P("empty.pem"), std::nullopt);
  ASSERT_FALSE(empty.ok());
  EXPECT_EQ(empty.error().message, "Get \"" + right.Url() + "\": SSL_CERT_FILE names " + P("empty.pem") +
                                       ", which holds no PEM certificate.");

  // Plain HTTP has no certificate to check, so the file does not matter.
  lumora::testing::LoopbackServer plain;
  plain.On(".*", [](const httplib::Request&, httplib::Response& res) { res.set_content("{}", "application/json"); });
  plain.Start();
  EXPECT_TRUE(Get(plain.Url("/"), P("missing.pem"), std::nullopt).ok());
}

}  // namespace
}  // namespace lumora::hostsdk::http
