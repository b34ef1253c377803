// The host CLI's configuration file and, behind it, the legacy file. Only
// the keys the plugin relies on have getters; every other key is kept as
// read so that a token write-back loses nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "hostsdk/configuration/json_file.h"
#include "hostsdk/configuration/legacy_config.h"

namespace lumora::hostsdk {

class HostConfig {
 public:
  // Prepares the objects; nothing is read until the first getter.
  HostConfig(std::string path, std::string legacy_path, ErrorHandler on_error);

  std::string CloudName() const;
  bool IsPrivate() const;
  std::string IAMEndpoint() const;
  std::string IAMPrivateEndpoint() const;
  std::string IAMToken() const;
  std::string IAMRefreshToken() const;
  std::string Locale() const;
  std::string Trace() const;
  std::string ColorEnabled() const;
  int64_t HTTPTimeout() const;
  std::string SDKVersion() const;
  // The APIEndpoint key when SDKVersion is 0.1.1 or later; older hosts kept
  // it as "Target" of the legacy file.
  std::string APIEndpoint() const;

  // Writes IAMToken, then IAMRefreshToken: two rewrites of the whole file.
  // A failure goes to the error handler and is also returned.
  Status SetIAMTokens(const std::string& iam_token, const std::string& refresh_token);

 private:
  std::string StringKey(const char* key) const;
  Status SetKey(const char* key, const std::string& value);

  JsonFile file_;
  LegacyConfig legacy_;
  ErrorHandler on_error_;
};

// Splits at full stops and compares the parts as decimal integers (a part
// that is not a number, or is missing, counts as 0). Returns <0, 0 or >0.
int CompareVersions(const std::string& a, const std::string& b);

// The content of a host configuration file created because none existed:
// every key the host knows, in its order, with empty values.
std::string EmptyHostConfigContent();

}  // namespace lumora::hostsdk
