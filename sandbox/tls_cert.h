// A self-signed certificate made at start-up, so HTTPS paths can be
// exercised without files on disk.
#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <string>

namespace lumora::sandbox {

struct SelfSigned {
  X509* cert = nullptr;
  EVP_PKEY* key = nullptr;
  std::string cert_pem;
  ~SelfSigned();
};

// An EC P-256 key and a certificate for `host` (also valid for localhost
// and 127.0.0.1), good for one day. False on failure.
bool MakeSelfSigned(const std::string& host, SelfSigned* out);

}  // namespace lumora::sandbox
