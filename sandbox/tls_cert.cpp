/*
 * Builds an EC P-256 key and a self-signed X.509 v3 certificate in memory and fills a SelfSigned
 * with them, plus the certificate's PEM text in cert_pem. The SelfSigned owns the key and
 * certificate, and its destructor frees both.
 */
#include "sandbox/tls_cert.h"

#include <openssl/ec.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

namespace lumora::sandbox {

// X509_free and EVP_PKEY_free do nothing on null, so a SelfSigned whose generation stopped early
// can still be destroyed.
SelfSigned::~SelfSigned() {
  X509_free(cert);
  EVP_PKEY_free(key);
}

// The key and certificate are stored in out as soon as they exist, so after a false return they
// are still freed by out's destructor.
bool MakeSelfSigned(const std::string& host, SelfSigned* out) {
  EVP_PKEY_CTX* kctx = EVP_PKEY_CTX_new_id(EVP_PKEY_EC, nullptr);
  if (!kctx || EVP_PKEY_keygen_init(kctx) <= 0 ||
      EVP_PKEY_CTX_set_ec_paramgen_curve_nid(kctx, NID_X9_62_prime256v1) <= 0 ||
      EVP_PKEY_keygen(kctx, &out->key) <= 0) {
    EVP_PKEY_CTX_free(kctx);
    return false;
  }
  EVP_PKEY_CTX_free(kctx);
  X509* x = X509_new();
  out->cert = x;
  // The version field counts from zero, so 2 means v3, which the extensions added below require.
  X509_set_version(x, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(x), static_cast<long>(time(nullptr)));
  // notBefore is set one minute in the past to tolerate small clock differences; notAfter is one
  // day ahead.
  X509_gmtime_adj(X509_getm_notBefore(x), -60);
  X509_gmtime_adj(X509_getm_notAfter(x), 24L * 3600);
  X509_set_pubkey(x, out->key);
  X509_NAME* name = X509_get_subject_name(x);
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("Lumora sandbox"), -1, -1, 0);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(host.c_str()), -1, -1, 0);
  // Making the issuer the same name as the subject is what makes the certificate self-signed.
  X509_set_issuer_name(x, name);
  std::string san = "DNS:localhost,IP:127.0.0.1";
  if (host != "127.0.0.1" && host != "localhost") {
    bool ip = host.find_first_not_of("0123456789.") == std::string::npos;
    san += (ip ? ",IP:" : ",DNS:") + host;
  }
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, x, x, nullptr, nullptr, 0);
  for (auto [nid, value] : {std::pair<int, std::string>{NID_subject_alt_name, san},
                            {NID_basic_constraints, "critical,CA:TRUE"}}) {
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
    if (!ext) return false;
    X509_add_ext(x, ext, -1);
    X509_EXTENSION_free(ext);
  }
  // The certificate is signed with its own key over SHA-256.
  if (X509_sign(x, out->key, EVP_sha256()) <= 0) return false;
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(bio, x);
  char* data = nullptr;
  long len = BIO_get_mem_data(bio, &data);
  out->cert_pem.assign(data, static_cast<size_t>(len));
  BIO_free(bio);
  return true;
}

}  // namespace lumora::sandbox
