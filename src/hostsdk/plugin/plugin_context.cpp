/*
 * Builds the plugin context from the host configuration and the plugin's own store, and answers
 * most queries by passing them to HostConfig. Trace and ColorEnabled let environment variables
 * override the stored keys. Token refresh prefers the context's own refresher, which its copies
 * share through one pointer, over the process-wide one.
 */
#include "hostsdk/plugin/plugin_context.h"

#include "hostsdk/configuration/config_paths.h"
#include "hostsdk/configuration/host_config.h"
#include "hostsdk/plugin/plugin_config.h"

namespace lumora::hostsdk {
namespace {

IAMTokenRefresher& DefaultRefresher() {
  // Starts empty; SetIAMTokenRefresher fills it for the whole process.
  static IAMTokenRefresher refresher;
  return refresher;
}

}  // namespace

void SetIAMTokenRefresher(IAMTokenRefresher refresher) { DefaultRefresher() = std::move(refresher); }

// Each context starts with its own empty refresher, and copies share this pointer, so an override
// set on one copy reaches all of them.
PluginContext::PluginContext(std::string plugin_directory, std::shared_ptr<HostConfig> host,
                             std::shared_ptr<hostsdk::PluginConfig> store)
    : plugin_directory_(std::move(plugin_directory)),
      host_(std::move(host)),
      store_(std::move(store)),
      refresher_(std::make_shared<IAMTokenRefresher>()) {}

std::string PluginContext::CloudName() const { return host_->CloudName(); }
std::string PluginContext::CLIName() const { return FirstEnvValue({"NVCLOUD_CLI", "BRELIX_CLI"}); }
std::string PluginContext::IAMToken() const { return host_->IAMToken(); }
std::string PluginContext::IAMRefreshToken() const { return host_->IAMRefreshToken(); }
std::string PluginContext::RawIAMEndpoint() const { return host_->IAMEndpoint(); }
int64_t PluginContext::HTTPTimeout() const { return host_->HTTPTimeout(); }
std::string PluginContext::Locale() const { return host_->Locale(); }
std::string PluginContext::APIEndpoint() const { return host_->APIEndpoint(); }

std::string PluginContext::IAMEndpoint() const {
  return host_->IsPrivate() ? host_->IAMPrivateEndpoint() : host_->IAMEndpoint();
}

std::string PluginContext::Trace() const {
  std::string env = FirstEnvValue({"NVCLOUD_TRACE", "BRELIX_TRACE"});
  // An empty result from the variables falls back to the stored key.
  return env.empty() ? host_->Trace() : env;
}

std::string PluginContext::ColorEnabled() const {
  std::string env = FirstEnvValue({"NVCLOUD_COLOR", "BRELIX_COLOR"});
  return env.empty() ? host_->ColorEnabled() : env;
}

void PluginContext::SetIAMTokenRefresher(IAMTokenRefresher refresher) {
  *refresher_ = std::move(refresher);
}

Expected<std::string> PluginContext::RefreshIAMToken() {
  IAMTokenRefresher& own = *refresher_;
  // The default is looked up at call time, so a refresher installed after this context was built
  // still applies; it receives this context so it can store the new tokens.
  if (own) return own(*this);
  if (DefaultRefresher()) return DefaultRefresher()(*this);
  return MakeError("IAM token refresh is not available");
}

Status PluginContext::StoreIAMTokens(const std::string& iam_token, const std::string& refresh_token) {
  return host_->SetIAMTokens(iam_token, refresh_token);
}

PluginContext InitPluginContext(const std::string& plugin_name) {
  std::string dir = HostConfigDir();
  // Errors in the host configuration files throw Panic with this prefix.
  ErrorHandler panic = [](const Error& e) { throw Panic{"configuration error: " + e.message}; };
  auto host = std::make_shared<HostConfig>(JoinPath(dir, "config.json"),
                                           JoinPath(JoinPath(dir, ".cf"), "config.json"), panic);
  std::string plugin_dir = JoinPath(JoinPath(dir, "plugins"), plugin_name);
  // The store lives at plugins/<plugin_name>/config.json and uses PluginConfig's own handler,
  // whose panic text has no prefix.
  auto store = std::make_shared<hostsdk::PluginConfig>(JoinPath(plugin_dir, "config.json"));
  return PluginContext(std::move(plugin_dir), std::move(host), std::move(store));
}

}  // namespace lumora::hostsdk
