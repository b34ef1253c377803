// The sandbox cluster's certificate authority, made once per process. It
// issues the certificate the sandbox serves HTTPS with, is handed out by
// the certificate area (as PEM, JKS and PKCS #12) and signs the requests of
// the client-authentication service, so a client that trusts it (the file
// --cert-out writes, or what `lm certificates` downloads) talks to the
// sandbox with certificate checks on, as to a private installation.
#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <mutex>
#include <string>

namespace lumora::sandbox {

// A server certificate and its key, owned.
struct ServerCert {
  X509* cert = nullptr;
  EVP_PKEY* key = nullptr;
  ServerCert() = default;
  ServerCert(const ServerCert&) = delete;
  ServerCert& operator=(const ServerCert&) = delete;
  ~ServerCert();
};

class ClusterCA {
 public:
  static ClusterCA& Get();

  const std::string& Pem() const { return pem_; }
  const std::string& TruststorePassword() const { return password_; }
  const std::string& Jks() const { return jks_; }
  const std::string& P12() const { return p12_; }

  // The signed client certificate as PEM, or "" when `csr_pem` is not a
  // valid, self-consistent request.
  std::string Sign(const std::string& csr_pem);

  // A server certificate for `host`, also valid for localhost and
  // 127.0.0.1, good for one day. False on failure.
  bool IssueServerCert(const std::string& host, ServerCert* out);

 private:
  ClusterCA();

  std::mutex mutex_;
  EVP_PKEY* key_ = nullptr;
  X509* cert_ = nullptr;
  std::string pem_;
  std::string password_;
  std::string jks_;
  std::string p12_;
};

}  // namespace lumora::sandbox
