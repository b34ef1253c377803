// Which clouds are public. The host's cloud name decides the CLI name that
// fills "{{.CLI}}", which commands the host is told about, and how the admin
// API is spoken to.
#pragma once

#include <string>
#include <string_view>

namespace lumora {

// The public clouds' names, each also the name of its CLI; every other
// cloud is a private installation, whose CLI is orbctl.
inline constexpr std::string_view kPublicCloudNames[] = {"kv", "brelix", "nv", "nvcloud", "staging"};
inline constexpr std::string_view kPrivateCLIName = "orbctl";

// True when the host's cloud name is one of the public clouds; exact,
// case-sensitive.
inline bool IsPublicCloudName(std::string_view cloud_name) {
  for (const std::string_view name : kPublicCloudNames) {
    if (name == cloud_name) return true;
  }
  return false;
}

// The cloud name itself when public, else "orbctl" (also for an empty cloud
// name).
inline std::string CLINameForCloud(std::string_view cloud_name) {
  return std::string(IsPublicCloudName(cloud_name) ? cloud_name : kPrivateCLIName);
}

}  // namespace lumora
