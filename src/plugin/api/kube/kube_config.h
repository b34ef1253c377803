// Where the plugin finds the user's Kubernetes configuration and what it
// takes from it: the current context's cluster (server, certificate
// authority, insecure-skip-tls-verify) and user (client certificate and key,
// bearer token). Files named inside it are read now, so a client made from
// the result needs nothing else from the disk.
#pragma once

#include <string>

#include "util/expected.h"

namespace lumora::api::kube {

struct RestConfig {
  std::string server;  // "https://host:port", no trailing slash
  std::string ca_pem;  // empty: none beyond the system's
  std::string client_cert_pem;
  std::string client_key_pem;
  std::string token;   // bearer token
  bool insecure = false;
  std::string default_namespace;  // of the current context; "default" when unset
};

// KUBECONFIG when non-empty (one path, not a list), else the home
// directory's .kube/config. Without a home directory this is an error: the
// working directory may be a tree the user does not trust.
Expected<std::string> ConfigPath();

// Reads the file at ConfigPath() and resolves its current context.
Expected<RestConfig> LoadRestConfig();

// The same over a configuration's text; relative file names are taken from
// `dir`, the directory of the file the text came from.
Expected<RestConfig> ParseRestConfig(const std::string& text, const std::string& dir);

}  // namespace lumora::api::kube
