// The transport over the network, and its options.
#pragma once

#include <memory>
#include <string>

#include "hostsdk/http/http.h"

namespace lumora::hostsdk::http {

struct TransportOptions {
  // HTTP_PROXY/http_proxy, HTTPS_PROXY/https_proxy and NO_PROXY/no_proxy,
  // upper case first.
  bool proxy_from_environment = true;
  // Skips verification of the server's certificate chain and host name.
  bool insecure_skip_verify = false;
  // PEM texts: a certificate authority to trust besides the system's and
  // those of SSL_CERT_FILE and SSL_CERT_DIR (see tls_trust.h), and a client
  // certificate with its key (both or neither), as a Kubernetes
  // configuration carries them.
  std::string ca_pem;
  std::string client_cert_pem;
  std::string client_key_pem;
};

// A transport over the process's one connection handle: every transport of
// the run shares it, so consecutive requests to the same server reuse the
// connection.
std::shared_ptr<RoundTripper> NewTransport(const TransportOptions& options = {});

// Drops the connections kept open for reuse (the next request opens anew).
void CloseIdleConnections();

// Proxy from the environment, verification on, no tracing.
std::shared_ptr<RoundTripper> DefaultTransport();

}  // namespace lumora::hostsdk::http
