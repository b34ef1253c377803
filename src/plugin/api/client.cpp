/*
 * Builds the per-run admin API client: an HTTP client with the environment's proxy, trace logging,
 * an optional certificate-check bypass and the host's time-out, plus a default header that depends
 * on whether the host's cloud is public. NewAPIClientFromConfig joins both with the stored
 * endpoints and a mode string.
 */
#include "plugin/api/client.h"

#include "hostsdk/http/curl_transport.h"
#include "hostsdk/plugin/plugin_context.h"
#include "hostsdk/trace/logger.h"
#include "hostsdk/trace/transport.h"
#include "plugin/config/clouds.h"
#include "plugin/config/orvis_config.h"
#include "plugin/version/version.h"

namespace lumora::api {

namespace http = hostsdk::http;
namespace rest = hostsdk::rest;

namespace {

bool SSLDisabled() {
  const auto value = GetOrvisConfigValue("SSLDisabled");
  // Certificate checks stay on for anything but a JSON boolean true, including a missing key or
  // the string "true".
  return value && value->is_boolean() && value->get<bool>();
}

}  // namespace

http::Client NewHTTPClient(hostsdk::PluginContext& context) {
  hostsdk::trace::SetLogger(hostsdk::trace::NewLogger(context.Trace()));
  http::TransportOptions options;
  options.proxy_from_environment = true;
  options.insecure_skip_verify = SSLDisabled();
  http::Client client;
  client.transport = hostsdk::trace::NewTraceLoggingTransport(http::NewTransport(options));
  client.timeout = std::chrono::seconds(context.HTTPTimeout());
  return client;
}

http::Header DefaultHeader(hostsdk::PluginContext& context) {
  http::Header header;
  if (IsPublicCloudName(context.CloudName())) {
    header.Set("Authorization", context.IAMToken());
  } else {
    const auto token = GetOrvisConfigValue("access-token");
    // A missing or non-string access token sets Authorization to an empty value instead of leaving
    // the header out.
    header.Set("Authorization", token && token->is_string() ? "Bearer " + token->get<std::string>() : "");
  }
  header.Set("User-Agent", version::UserAgent());
  return header;
}

std::unique_ptr<APIClient> NewAPIClientFromConfig(const Endpoints& endpoints,
                                                  hostsdk::PluginContext& context) {
  rest::Client client;
  client.HTTPClient = NewHTTPClient(context);
  client.DefaultHeader = DefaultHeader(context);
  // This is the same public-cloud test that DefaultHeader uses, so the mode always agrees with the
  // kind of token sent.
  const std::string mode = IsPublicCloudName(context.CloudName()) ? "cli" : "api";
  return std::make_unique<APIClient>(endpoints, std::move(client), mode);
}

}  // namespace lumora::api
