// The admin API client core: one per command run, made from the stored
// endpoints and the host context. The admin operations are free functions
// over it (one file per family), so this core never changes for them.
#pragma once

#include <memory>
#include <string>

#include "hostsdk/common/rest/client.h"
#include "hostsdk/http/header.h"
#include "hostsdk/http/http.h"
#include "plugin/config/endpoints.h"

namespace lumora::hostsdk {
class PluginContext;
}

namespace lumora::api {

class APIClient {
 public:
  APIClient(Endpoints endpoints, hostsdk::rest::Client client, std::string mode)
      : endpoints_(std::move(endpoints)), client_(std::move(client)), mode_(std::move(mode)) {}
  virtual ~APIClient() = default;

  const std::string& GetEndpoint() const { return endpoints_.AdminAPIEndpoint; }
  const std::string& GetSchemaRegEndpoint() const { return endpoints_.SchemaRegEndpoint; }
  const std::string& GetClientAuthEndpoint() const { return endpoints_.ClientAuthEndpoint; }
  const hostsdk::rest::Client& GetClient() const { return client_; }
  // "cli" on a public cloud, "api" on the private platform.
  const std::string& Mode() const { return mode_; }

 private:
  Endpoints endpoints_;
  hostsdk::rest::Client client_;
  std::string mode_;
};

// Makes the client for one run: NewHTTPClient, DefaultHeader, and the mode
// from the host's cloud name. Header values are read now; a token refreshed
// later needs a new client.
std::unique_ptr<APIClient> NewAPIClientFromConfig(const Endpoints& endpoints,
                                                  hostsdk::PluginContext& context);

// Installs the trace log of the host's trace setting and returns an HTTP
// client with the proxy of the environment (no-proxy honoured), tracing,
// certificate checks off only when the private platform configuration says
// "SSLDisabled": true, and the host's time-out.
hostsdk::http::Client NewHTTPClient(hostsdk::PluginContext& context);

// Authorization (the stored IAM token on a public cloud, "Bearer " and the
// private platform's access token otherwise) and User-Agent.
hostsdk::http::Header DefaultHeader(hostsdk::PluginContext& context);

}  // namespace lumora::api
