#include "hostsdk/plugin/start.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iostream>

#include "hostsdk/i18n/i18n.h"

namespace lumora::hostsdk {

bool IsMetadataRequest(const std::vector<std::string>& args) {
  return args.size() == 1 && args[0] == "SendMetadata";
}

std::string MetadataAnswer(PluginMetadata& metadata) {
  metadata.SDKVersion = kSDKVersion;
  return EncodeMetadata(metadata);
}

bool WriteStdout(std::string_view bytes) {
  // The host reads the answer in one piece; std::cout could split it.
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(STDOUT_FILENO, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

int StartWithArgs(Plugin& plugin, const std::string& plugin_name, const std::vector<std::string>& args) {
  if (IsMetadataRequest(args)) {
    PluginMetadata metadata = plugin.GetMetadata();
    if (!WriteStdout(MetadataAnswer(metadata))) {
      std::perror("writing metadata");
      return 2;
    }
    return 0;
  }

  // Built for a command run too: this is where a broken host configuration
  // surfaces, before any command output.
  plugin.GetMetadata();
  PluginContext context = InitPluginContext(plugin_name);
  if (Status failed = i18n::SetLocale(context.Locale())) {
    std::cerr << failed->message << '\n';
    return 1;
  }
  return plugin.Run(context, args);
}

}  // namespace lumora::hostsdk
