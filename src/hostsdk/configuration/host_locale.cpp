/*
 * Builds a short-lived HostConfig from the current configuration directory just to read Locale;
 * since loading creates a missing file, this call can write that file.
 */
#include "hostsdk/configuration/host_locale.h"

#include "hostsdk/configuration/config_paths.h"
#include "hostsdk/configuration/host_config.h"

namespace lumora::hostsdk {

std::string ReadHostLocaleIgnoringErrors() {
  std::string dir = HostConfigDir();
  HostConfig config(JoinPath(dir, "config.json"), JoinPath(JoinPath(dir, ".cf"), "config.json"),
                    [](const Error&) {});
  return config.Locale();
}

}  // namespace lumora::hostsdk
