// The sandbox cluster's certificate authority (see cluster_ca.h).
#include "sandbox/cluster_ca.h"

#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

#include <chrono>
#include <cstdint>

namespace lumora::sandbox {
namespace {

// BIO_get_mem_data only exposes the BIO's buffer; the string copies it, so the caller may free the
// BIO afterwards.
std::string MemText(BIO* bio) {
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio, &data);
  return std::string(data, static_cast<size_t>(size));
}

// With der starting as null, i2d_X509 allocates the buffer itself, which is released with
// OPENSSL_free after copying; a failed encoding gives "".
std::string Der(X509* cert) {
  unsigned char* der = nullptr;
  const int size = i2d_X509(cert, &der);
  if (size <= 0) return "";
  std::string out(reinterpret_cast<const char*>(der), static_cast<size_t>(size));
  OPENSSL_free(der);
  return out;
}

// Output is twice as long as the random input: RandomHex(8) gives 16 lowercase hex characters,
// high nibble first.
std::string RandomHex(int bytes) {
  std::string raw(static_cast<size_t>(bytes), '\0');
  RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), bytes);
  static const char* kDigits = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : raw) {
    hex += kDigits[c >> 4];
    hex += kDigits[c & 15];
  }
  return hex;
}

// The context names the issuer, which extensions such as the subject key identifier draw on; for
// the self-signed CA, issuer and subject are the same certificate. An extension that cannot be
// built is left out.
void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  if (X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value)) {
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
  }
}

void SetSerial(X509* cert) {
  BIGNUM* serial = BN_new();
  // A 64-bit random serial, so certificates issued within one run are unlikely to repeat a serial.
  BN_rand(serial, 64, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY);
  BN_to_ASN1_INTEGER(serial, X509_get_serialNumber(cert));
  BN_free(serial);
}

// A JKS keystore holding one trusted certificate entry. The format is a
// fixed layout closed by a SHA-1 over the password (as UTF-16 code units),
// the words "Mighty Aphrodite" and everything before it.
std::string JksTruststore(const std::string& cert_der, const std::string& alias, const std::string& password) {
  std::string out;
  // JKS fields are big-endian: u32(2) writes 00 00 00 02.
  auto u32 = [&out](uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xff);
  };
  auto u64 = [&](uint64_t v) {
    u32(static_cast<uint32_t>(v >> 32));
    u32(static_cast<uint32_t>(v));
  };
  // A string is a two-byte big-endian length followed by its bytes.
  auto utf = [&out](const std::string& text) {
    out += static_cast<char>((text.size() >> 8) & 0xff);
    out += static_cast<char>(text.size() & 0xff);
    out += text;
  };
  u32(0xFEEDFEED);
  u32(2);  // version
  u32(1);  // entries
  u32(2);  // a trusted certificate
  utf(alias);
  u64(static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count()));
  utf("X.509");
  u32(static_cast<uint32_t>(cert_der.size()));
  out += cert_der;
  std::string keyed;
  // Each password byte becomes a 16-bit unit with a zero high byte; the hex password is ASCII, so
  // this equals its UTF-16 form.
  for (unsigned char c : password) {
    keyed += '\0';
    keyed += static_cast<char>(c);
  }
  keyed += "Mighty Aphrodite";
  keyed += out;
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(keyed.data(), keyed.size(), digest, &size, EVP_sha1(), nullptr);
  // The 20-byte SHA-1 digest closes the file after the certificate entry.
  out.append(reinterpret_cast<const char*>(digest), size);
  return out;
}

void AddName(X509_NAME* name, const char* field, const std::string& value) {
  X509_NAME_add_entry_by_txt(name, field, MBSTRING_ASC, reinterpret_cast<const unsigned char*>(value.c_str()), -1, -1,
                             0);
}

std::string PemOf(X509* cert) {
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(bio, cert);
  std::string pem = MemText(bio);
  BIO_free(bio);
  return pem;
}

}  // namespace

ServerCert::~ServerCert() {
  X509_free(cert);
  EVP_PKEY_free(key);
}

ClusterCA& ClusterCA::Get() {
  // Function-local static: built on first call, with initialisation that C++ makes thread-safe,
  // and shared by every route and by the HTTPS setup.
  static ClusterCA ca;
  return ca;
}

ClusterCA::ClusterCA() {
  key_ = EVP_EC_gen("P-256");
  cert_ = X509_new();
  X509_set_version(cert_, 2);
  SetSerial(cert_);
  // Validity starts a minute in the past and lasts seven days from construction.
  X509_gmtime_adj(X509_getm_notBefore(cert_), -60);
  X509_gmtime_adj(X509_getm_notAfter(cert_), 7L * 24 * 3600);
  X509_set_pubkey(cert_, key_);
  X509_NAME* name = X509_get_subject_name(cert_);
  AddName(name, "O", "Lumora sandbox");
  AddName(name, "CN", "Lumora sandbox cluster CA");
  // Self-signed: the issuer name is its own subject.
  X509_set_issuer_name(cert_, name);
  AddExtension(cert_, cert_, NID_basic_constraints, "critical,CA:TRUE");
  AddExtension(cert_, cert_, NID_key_usage, "critical,keyCertSign,cRLSign");
  AddExtension(cert_, cert_, NID_subject_key_identifier, "hash");
  X509_sign(cert_, key_, EVP_sha256());

  // The exported forms are made once here. One random password protects both the JKS and the PKCS
  // #12 truststores.
  pem_ = PemOf(cert_);
  password_ = RandomHex(8);
  jks_ = JksTruststore(Der(cert_), "lumora-ca", password_);
  STACK_OF(X509)* cas = sk_X509_new_null();
  sk_X509_push(cas, cert_);
  // No key and no leaf certificate, only the CA in the list, so the result is a truststore; if
  // creation fails, p12_ stays empty.
  PKCS12* p12 = PKCS12_create(password_.c_str(), "lumora-ca", nullptr, nullptr, cas, 0, 0, 0, 0, 0);
  // Frees only the stack; cert_ stays owned by the CA.
  sk_X509_free(cas);
  if (p12) {
    BIO* out = BIO_new(BIO_s_mem());
    i2d_PKCS12_bio(out, p12);
    p12_ = MemText(out);
    BIO_free(out);
    PKCS12_free(p12);
  }
}

std::string ClusterCA::Sign(const std::string& csr_pem) {
  // Serialises signing with key_ across concurrent requests.
  std::lock_guard<std::mutex> lock(mutex_);
  BIO* in = BIO_new_mem_buf(csr_pem.data(), static_cast<int>(csr_pem.size()));
  X509_REQ* req = PEM_read_bio_X509_REQ(in, nullptr, nullptr, nullptr);
  BIO_free(in);
  if (!req) return "";
  EVP_PKEY* req_key = X509_REQ_get0_pubkey(req);
  std::string pem;
  // The self-signature check proves that the requester holds the key it asks to have certified; a
  // request that fails it yields "".
  if (req_key && X509_REQ_verify(req, req_key) == 1) {
    X509* cert = X509_new();
    X509_set_version(cert, 2);
    SetSerial(cert);
    X509_gmtime_adj(X509_getm_notBefore(cert), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24L * 3600);
    // The subject is copied from the request unchanged; the certificate is valid for one day and
    // only for client authentication.
    X509_set_subject_name(cert, X509_REQ_get_subject_name(req));
    X509_set_issuer_name(cert, X509_get_subject_name(cert_));
    X509_set_pubkey(cert, req_key);
    AddExtension(cert, cert_, NID_basic_constraints, "critical,CA:FALSE");
    AddExtension(cert, cert_, NID_key_usage, "critical,digitalSignature,keyEncipherment");
    AddExtension(cert, cert_, NID_ext_key_usage, "clientAuth");
    if (X509_sign(cert, key_, EVP_sha256()) > 0) pem = PemOf(cert);
    X509_free(cert);
  }
  X509_REQ_free(req);
  return pem;
}

bool ClusterCA::IssueServerCert(const std::string& host, ServerCert* out) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Fields are stored in out as soon as they exist, so on any failure ServerCert's destructor
  // still frees what was made.
  out->key = EVP_EC_gen("P-256");
  if (out->key == nullptr) return false;
  X509* cert = X509_new();
  out->cert = cert;
  X509_set_version(cert, 2);
  SetSerial(cert);
  X509_gmtime_adj(X509_getm_notBefore(cert), -60);
  X509_gmtime_adj(X509_getm_notAfter(cert), 24L * 3600);
  X509_set_pubkey(cert, out->key);
  X509_NAME* name = X509_get_subject_name(cert);
  AddName(name, "O", "Lumora sandbox");
  AddName(name, "CN", host);
  X509_set_issuer_name(cert, X509_get_subject_name(cert_));
  std::string san = "DNS:localhost,IP:127.0.0.1";
  if (host != "127.0.0.1" && host != "localhost") {
    const bool ip = host.find_first_not_of("0123456789.") == std::string::npos;
    san += (ip ? ",IP:" : ",DNS:") + host;
  }
  AddExtension(cert, cert_, NID_subject_alt_name, san.c_str());
  AddExtension(cert, cert_, NID_basic_constraints, "critical,CA:FALSE");
  AddExtension(cert, cert_, NID_key_usage, "critical,digitalSignature,keyEncipherment");
  AddExtension(cert, cert_, NID_ext_key_usage, "serverAuth");
  return X509_sign(cert, key_, EVP_sha256()) > 0;
}

}  // namespace lumora::sandbox
