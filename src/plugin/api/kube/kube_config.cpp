/*
 * Reads the user's Kubernetes configuration into a RestConfig. LoadRestConfig finds the file
 * (KUBECONFIG, else ~/.kube/config), reads it, and passes its text and directory to
 * ParseRestConfig. Parsing follows current-context to its context, then to the named cluster for
 * the server and certificate authority, then to the named user for the client certificate, key and
 * token. Relative file paths resolve against the file's directory, inline -data values are
 * base64-decoded, and users needing exec or auth-provider plugins are refused. Every problem comes
 * back as an Error, never as an exception.
 */
#include "plugin/api/kube/kube_config.h"

#include <yaml-cpp/yaml.h>

#include <optional>

#include "hostsdk/authentication/iam_token_info.h"
#include "hostsdk/configuration/config_paths.h"
#include "util/files.h"
#include "util/strings.h"

namespace lumora::api::kube {
namespace {

using hostsdk::EnvValue;
using hostsdk::JoinPath;

// A missing or non-scalar value gives "". A scalar gives its text, so insecure-skip-tls-verify:
// true reads as "true".
std::string Text(const YAML::Node& map, const char* key) {
  const YAML::Node v = map[key];
  return v && v.IsScalar() ? v.as<std::string>() : "";
}

// The entry of a named list ("clusters", "users", "contexts") with that
// name, as its inner map ("cluster", "user", "context").
// A default YAML node is defined (null), so "not found" needs its own value.
std::optional<YAML::Node> Named(const YAML::Node& root, const char* list, const char* inner,
                                const std::string& name) {
  const YAML::Node entries = root[list];
  if (!entries || !entries.IsSequence()) return std::nullopt;
  for (const auto& entry : entries) {
    if (entry.IsMap() && Text(entry, "name") == name) {
      const YAML::Node v = entry[inner];
      // An entry whose inner map is missing still counts as found, as an empty map. Its lookups
      // then give "" instead of a not-found error.
      return v && v.IsMap() ? v : YAML::Node(YAML::NodeType::Map);
    }
  }
  return std::nullopt;
}

// Standard base64 is accepted by mapping + and / to the URL alphabet and dropping line breaks and
// spaces; for example "ab+/" becomes "ab-_" before DecodeBase64URL.
Expected<std::string> DecodeData(const std::string& data, const std::string& what) {
  std::string text;
  for (char c : data) {
    if (c == '\n' || c == '\r' || c == ' ') continue;
    text.push_back(c == '+' ? '-' : c == '/' ? '_' : c);
  }
  std::optional<std::string> decoded = hostsdk::authentication::DecodeBase64URL(text);
  // The message names the key, for example "client-key-data is not valid base64", and never the
  // data itself.
  if (!decoded) return MakeError(what + " is not valid base64");
  return std::move(*decoded);
}

// A "-data" member wins over the file member, as in the usual clients.
Expected<std::string> DataOrFile(const YAML::Node& map, const char* data_key, const char* file_key,
                                 const std::string& dir) {
  if (std::string data = Text(map, data_key); !data.empty()) return DecodeData(data, data_key);
  std::string file = Text(map, file_key);
  // When neither member is present the result is "", which callers treat as no certificate.
  if (file.empty()) return std::string();
  // Relative paths resolve against the directory of the configuration file, not the working
  // directory.
  if (file.front() != '/') file = JoinPath(dir, file);
  return ReadRegularFile(file);
}

// "/home/u/.kube/config" gives "/home/u/.kube", "/config" gives "/", and a bare "config" gives
// ".".
std::string DirOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

Expected<std::string> ConfigPath() {
  // A non-empty KUBECONFIG is taken as the path as given.
  if (std::string path = EnvValue("KUBECONFIG"); !path.empty()) return path;
  const std::string home = hostsdk::UserHomeDir();
  if (home.empty()) {
    return MakeError("the home directory is not known, so the Kubernetes configuration cannot be found; "
                     "set KUBECONFIG to its path");
  }
  return JoinPath(JoinPath(home, ".kube"), "config");
}

Expected<RestConfig> LoadRestConfig() {
  auto path = ConfigPath();
  if (!path) return path.error();
  auto text = ReadRegularFile(*path);
  if (!text) return text.error();
  return ParseRestConfig(*text, DirOf(*path));
}

Expected<RestConfig> ParseRestConfig(const std::string& text, const std::string& dir) {
  YAML::Node root;
  // yaml-cpp throws on malformed text, and the exception is turned into an Error here.
  try {
    root = YAML::Load(text);
  } catch (const YAML::Exception& e) {
    return MakeError("the Kubernetes configuration cannot be read: " + std::string(e.what()));
  }
  // An empty file loads as a null node and is refused here.
  if (!root.IsMap()) return MakeError("invalid configuration: no configuration has been provided");
  const std::string current = Text(root, "current-context");
  if (current.empty()) return MakeError("invalid configuration: no current context is set");
  const auto found_context = Named(root, "contexts", "context", current);
  if (!found_context) return MakeError("invalid configuration: context was not found for specified context: " + current);

  const YAML::Node& context = *found_context;
  RestConfig config;
  config.default_namespace = Text(context, "namespace");
  if (config.default_namespace.empty()) config.default_namespace = "default";

  const std::string cluster_name = Text(context, "cluster");
  const auto found_cluster = Named(root, "clusters", "cluster", cluster_name);
  if (!found_cluster) return MakeError("invalid configuration: cluster \"" + cluster_name + "\" was not found");
  const YAML::Node& cluster = *found_cluster;
  config.server = Text(cluster, "server");
  while (!config.server.empty() && config.server.back() == '/') config.server.pop_back();
  if (config.server.empty()) {
    return MakeError("invalid configuration: no server found for cluster \"" + cluster_name + "\"");
  }
  // Only the exact text "true" turns verification off; "True" or "yes" leave it on.
  config.insecure = Text(cluster, "insecure-skip-tls-verify") == "true";
  auto ca = DataOrFile(cluster, "certificate-authority-data", "certificate-authority", dir);
  if (!ca) return ca.error();
  config.ca_pem = *ca;
  // Runs after the CA is loaded, so it covers a CA given either as data or as a file.
  if (config.insecure && !config.ca_pem.empty()) {
    return MakeError("invalid configuration: specifying a root certificates file with the insecure flag is not allowed");
  }

  const std::string user_name = Text(context, "user");
  // A user the configuration does not describe has no credentials.
  const YAML::Node user = Named(root, "users", "user", user_name).value_or(YAML::Node(YAML::NodeType::Map));
  // Running a program named by a configuration file is not something a
  // Kafka administration plugin does on the user's behalf.
  if (user["exec"]) {
    return MakeError("the Kubernetes user \"" + user_name +
                     "\" needs an exec credential plugin, which is not supported; use a configuration with a "
                     "token or a client certificate");
  }
  if (user["auth-provider"]) {
    return MakeError("the Kubernetes user \"" + user_name +
                     "\" needs an auth-provider plugin, which is not supported; use a configuration with a "
                     "token or a client certificate");
  }
  // The certificate and key follow the same data-or-file rule as the CA, including relative paths.
  auto cert = DataOrFile(user, "client-certificate-data", "client-certificate", dir);
  if (!cert) return cert.error();
  auto key = DataOrFile(user, "client-key-data", "client-key", dir);
  if (!key) return key.error();
  // A certificate without a key, or a key without a certificate, is refused instead of being sent
  // half-configured.
  if (cert->empty() != key->empty()) {
    return MakeError("invalid configuration: the client certificate and key of user \"" + user_name +
                     "\" must be given together");
  }
  config.client_cert_pem = *cert;
  config.client_key_pem = *key;
  // An inline token wins; tokenFile is read only when token is absent or empty.
  config.token = Text(user, "token");
  if (config.token.empty()) {
    if (std::string file = Text(user, "tokenFile"); !file.empty()) {
      if (file.front() != '/') file = JoinPath(dir, file);
      auto token = ReadRegularFile(file);
      if (!token) return token.error();
      config.token = *token;
      // Trailing CR and LF are trimmed, so a file ending in a newline still gives a usable header
      // value; line breaks inside the token remain and are caught by the check below.
      while (!config.token.empty() && (config.token.back() == '\n' || config.token.back() == '\r')) {
        config.token.pop_back();
      }
    }
  }
  // The token goes into the Authorization header; a line break in it would
  // add headers of its own.
  if (HasControlBytes(config.token)) {
    return MakeError("invalid configuration: the token of user \"" + user_name + "\" holds a control character");
  }
  return config;
}

}  // namespace lumora::api::kube
