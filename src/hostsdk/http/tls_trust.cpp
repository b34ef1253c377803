// Trusting a private installation's own certificate authority without
// turning certificate checks off.
//
// The library reads neither SSL_CERT_FILE nor SSL_CERT_DIR, and its CA
// options replace the system's authorities instead of adding to them: an
// installation's CA given that way would make every other server fail. With
// the OpenSSL back end the library hands over its TLS context after it has
// loaded its own authorities, and the variables' file and directories are
// added to that context's store there, the way OpenSSL-based tools read
// them. With another back end the variables become the library's CA
// options and stand in for the system's authorities.
#include "hostsdk/http/tls_trust.h"

#include <dlfcn.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

#include "hostsdk/http/curl_api.h"
#include "hostsdk/http/curl_transport.h"
#include "hostsdk/i18n/i18n.h"
#include "util/files.h"
#include "util/strings.h"

namespace lumora::hostsdk::http {
namespace {

// The three OpenSSL functions the context callback needs, taken from the
// copy of OpenSSL that libcurl itself loaded, never a second one.
struct OpenSsl {
  void* (*get_cert_store)(void* ssl_ctx) = nullptr;                  // SSL_CTX_get_cert_store
  int (*load_locations)(void* store, const char* file, const char* dirs) = nullptr;  // X509_STORE_load_locations
  void (*clear_error)() = nullptr;                                   // ERR_clear_error
  bool Usable() const { return get_cert_store != nullptr && load_locations != nullptr && clear_error != nullptr; }
};

template <class F>
void Bind(void* lib, const char* name, F& out) {
  out = reinterpret_cast<F>(dlsym(lib, name));
}

const OpenSsl& Ssl() {
  static const OpenSsl ssl = [] {
    OpenSsl s;
    const curl_version_info_data* info = curlapi::version_info();
    const std::string version = info != nullptr && info->ssl_version != nullptr ? info->ssl_version : "";
    const char* soname = version.rfind("OpenSSL/3", 0) == 0     ? "libssl.so.3"
                         : version.rfind("OpenSSL/1.1", 0) == 0 ? "libssl.so.1.1"
                                                                : nullptr;
    if (soname == nullptr) return s;
    // Already loaded as the library's dependency; never unloaded.
    void* lib = dlopen(soname, RTLD_LAZY | RTLD_NOLOAD);
    if (lib == nullptr) return s;
    Bind(lib, "SSL_CTX_get_cert_store", s.get_cert_store);
    Bind(lib, "X509_STORE_load_locations", s.load_locations);
    Bind(lib, "ERR_clear_error", s.clear_error);
    return s;
  }();
  return ssl;
}

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr ? v : "";
}

// The library's own authorities: its CA bundle and directory.
struct SystemStore {
  std::string file, dir;
};

const SystemStore& System(CURL* c) {
  static const SystemStore store = [c] {
    SystemStore s;
    char* file = nullptr;
    char* dir = nullptr;
    if (curlapi::easy_getinfo(c, CURLINFO_CAINFO, &file) == CURLE_OK && file != nullptr) s.file = file;
    if (curlapi::easy_getinfo(c, CURLINFO_CAPATH, &dir) == CURLE_OK && dir != nullptr) s.dir = dir;
    return s;
  }();
  return store;
}

// What a request trusts beyond what the library loads by itself.
struct ExtraTrust {
  std::string cert_file, cert_dir;  // SSL_CERT_FILE and SSL_CERT_DIR as set
  std::vector<std::string> files;   // PEM bundles added to the store
  std::string dirs;                 // hashed directories added, colon-separated
  Status problem;                   // why SSL_CERT_FILE cannot be used
};

Status CheckBundle(const std::string& path) {
  Expected<std::string> text = ReadRegularFile(path, size_t{64} << 20);
  if (!text) return MakeError(i18n::T("SSL_CERT_FILE cannot be used: {{.Error}}", {{"Error", text.error().message}}));
  if (text->find("-----BEGIN CERTIFICATE-----") == std::string::npos &&
      text->find("-----BEGIN TRUSTED CERTIFICATE-----") == std::string::npos) {
    return MakeError(i18n::T("SSL_CERT_FILE names {{.Path}}, which holds no PEM certificate.", {{"Path", path}}));
  }
  return std::nullopt;
}

// One entry per set of variables and kind of request, made at its first
// use and kept for the run: the library holds a pointer to it during every
// exchange. A request with an authority of its own (a Kubernetes
// configuration's) gives the library that one in place of its bundle, so
// the bundle is added back here.
const ExtraTrust& Extras(CURL* c, bool own_authority) {
  static std::mutex mu;
  static std::map<std::tuple<std::string, std::string, bool>, ExtraTrust> made;
  const std::string file = Env("SSL_CERT_FILE");
  const std::string dir = Env("SSL_CERT_DIR");
  std::lock_guard lock(mu);
  auto [it, fresh] = made.try_emplace({file, dir, own_authority});
  ExtraTrust& t = it->second;
  if (!fresh) return t;
  const SystemStore& system = System(c);
  t.cert_file = file;
  t.cert_dir = dir;
  if (own_authority && !system.file.empty()) t.files.push_back(system.file);
  // The variables often name the system's own store: nothing to add then.
  if (!file.empty() && file != system.file) {
    t.problem = CheckBundle(file);
    if (!t.problem) t.files.push_back(file);
  }
  if (!dir.empty() && dir != system.dir) t.dirs = dir;
  return t;
}

CURLcode AddTrust(CURL*, void* ssl_ctx, void* user) {
  const auto& extra = *static_cast<const ExtraTrust*>(user);
  const OpenSsl& ssl = Ssl();
  void* store = ssl.get_cert_store(ssl_ctx);
  bool ok = store != nullptr;
  for (const std::string& file : extra.files) ok = ok && ssl.load_locations(store, file.c_str(), nullptr) == 1;
  if (!extra.dirs.empty()) ok = ok && ssl.load_locations(store, nullptr, extra.dirs.c_str()) == 1;
  if (!ok) ssl.clear_error();
  return ok ? CURLE_OK : CURLE_SSL_CACERT_BADFILE;
}

bool IsHttps(const std::string& url) { return Lower(url.substr(0, 8)) == "https://"; }

}  // namespace

Status SetTls(CURL* c, const TransportOptions& options, const std::string& url) {
  // The library copies blobs, so nothing of these outlives the request.
  auto blob = [](const std::string& pem) {
    return curl_blob{const_cast<char*>(pem.data()), pem.size(), CURL_BLOB_COPY};
  };
  if (!options.client_cert_pem.empty() && !options.client_key_pem.empty()) {
    curl_blob cert = blob(options.client_cert_pem);
    curl_blob key = blob(options.client_key_pem);
    curlapi::easy_setopt(c, CURLOPT_SSLCERTTYPE, "PEM");
    curlapi::easy_setopt(c, CURLOPT_SSLCERT_BLOB, &cert);
    curlapi::easy_setopt(c, CURLOPT_SSLKEYTYPE, "PEM");
    curlapi::easy_setopt(c, CURLOPT_SSLKEY_BLOB, &key);
  }
  if (options.insecure_skip_verify) {
    curlapi::easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 0L);
    curlapi::easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 0L);
    return std::nullopt;
  }
  const bool own_authority = !options.ca_pem.empty();
  if (own_authority) {
    // Also what keeps its connections apart from those of other requests
    // to the same server, which trust less.
    curl_blob ca = blob(options.ca_pem);
    curlapi::easy_setopt(c, CURLOPT_CAINFO_BLOB, &ca);
  }
  const ExtraTrust& extra = Extras(c, own_authority);
  if (extra.problem && IsHttps(url)) return extra.problem;
  if (extra.files.empty() && extra.dirs.empty()) return std::nullopt;
  if (Ssl().Usable() && curlapi::easy_setopt(c, CURLOPT_SSL_CTX_FUNCTION, AddTrust) == CURLE_OK) {
    curlapi::easy_setopt(c, CURLOPT_SSL_CTX_DATA, static_cast<const void*>(&extra));
    // A cached store would keep what one request added for the next.
    curlapi::easy_setopt(c, CURLOPT_CA_CACHE_TIMEOUT, 0L);
    return std::nullopt;
  }
  if (!extra.cert_file.empty() && !own_authority) curlapi::easy_setopt(c, CURLOPT_CAINFO, extra.cert_file.c_str());
  if (!extra.cert_dir.empty()) curlapi::easy_setopt(c, CURLOPT_CAPATH, extra.cert_dir.c_str());
  return std::nullopt;
}

std::string VerificationHint(CURL* c, CURLcode code) {
  if (code != CURLE_PEER_FAILED_VERIFICATION) return "";
  long verdict = 0;
  if (curlapi::easy_getinfo(c, CURLINFO_SSL_VERIFYRESULT, &verdict) != CURLE_OK) return "";
  // OpenSSL's verdicts on a chain that ends at no trusted authority: no
  // issuer found (2, 20), a self-signed certificate (18, 19), no signature
  // to verify the leaf with (21), a root not trusted for the purpose (27).
  // A host name that does not match, an expired certificate and the like
  // are not mended by trusting another authority.
  for (long untrusted : {2L, 18L, 19L, 20L, 21L, 27L}) {
    if (verdict == untrusted) {
      return i18n::T(
          "The server's certificate was not issued by a certificate authority this system trusts. To trust the "
          "authority of a private installation, set SSL_CERT_FILE to a PEM file that holds its certificate, or "
          "SSL_CERT_DIR to a directory of hashed certificates.");
    }
  }
  return "";
}

}  // namespace lumora::hostsdk::http
