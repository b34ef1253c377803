// Refreshing the stored IAM access token of the host configuration.
#pragma once

#include <string>

#include "hostsdk/plugin/plugin_context.h"
#include "util/expected.h"

namespace lumora::hostsdk::authentication {

// IAM_ENDPOINT when set, else the host's IAM endpoint; asks the token
// service with the stored refresh token and stores "<type> <access token>"
// and the new refresh token through the host context. Returns the stored
// access token text. Nothing is stored on failure.
Expected<std::string> RefreshIAMToken(PluginContext& context);

// Makes RefreshIAMToken the refresher of every host context (what
// PluginContext::RefreshIAMToken runs). Safe to call more than once.
void InstallIAMTokenRefresher();

}  // namespace lumora::hostsdk::authentication
