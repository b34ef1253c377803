// The host context: what the plugin learns from the host CLI's configuration
// files and environment, its own directory and its configuration store.
// Created once per run with InitPluginContext; copies share the same state.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "util/expected.h"

namespace lumora::hostsdk {

class HostConfig;
class PluginConfig;
class PluginContext;

// Asks the IAM token service for new tokens and stores them through
// StoreIAMTokens; returns the stored access token with its type prefix.
// The token layer supplies it, so this layer needs nothing from it.
using IAMTokenRefresher = std::function<Expected<std::string>(PluginContext&)>;

// Installs the refresher used by every context that has none of its own.
void SetIAMTokenRefresher(IAMTokenRefresher refresher);

class PluginContext {
 public:
  PluginContext(std::string plugin_directory, std::shared_ptr<HostConfig> host,
                std::shared_ptr<hostsdk::PluginConfig> store);

  hostsdk::PluginConfig& PluginConfig() const { return *store_; }
  const std::string& PluginDirectory() const { return plugin_directory_; }

  std::string CloudName() const;
  // NVCLOUD_CLI, else BRELIX_CLI, else "".
  std::string CLIName() const;
  // Stored with its type prefix ("Bearer ...").
  std::string IAMToken() const;
  std::string IAMRefreshToken() const;
  // IAMPrivateEndpoint when IsPrivate is true (even when empty), else the
  // public IAMEndpoint.
  std::string IAMEndpoint() const;
  // The public IAMEndpoint key as stored, whatever IsPrivate says.
  std::string RawIAMEndpoint() const;
  int64_t HTTPTimeout() const;
  // NVCLOUD_TRACE, else BRELIX_TRACE, else the Trace key.
  std::string Trace() const;
  // NVCLOUD_COLOR, else BRELIX_COLOR, else the ColorEnabled key.
  std::string ColorEnabled() const;
  std::string Locale() const;
  std::string APIEndpoint() const;

  // Runs the installed refresher; an error when none is installed.
  Expected<std::string> RefreshIAMToken();
  // Overrides the process-wide refresher for this context and its copies.
  void SetIAMTokenRefresher(IAMTokenRefresher refresher);

  // Writes IAMToken and IAMRefreshToken back into the host configuration
  // (one rewrite; keys sorted, two-space indent, 0600, unknown keys kept).
  // A failure goes to the context's error handler and is also returned.
  Status StoreIAMTokens(const std::string& iam_token, const std::string& refresh_token);

 private:
  std::string plugin_directory_;
  std::shared_ptr<HostConfig> host_;
  std::shared_ptr<hostsdk::PluginConfig> store_;
  std::shared_ptr<IAMTokenRefresher> refresher_;
};

// Builds the context for the plugin named `plugin_name`. Nothing is read
// yet; configuration errors raise a panic "configuration error: <text>".
PluginContext InitPluginContext(const std::string& plugin_name);

}  // namespace lumora::hostsdk
