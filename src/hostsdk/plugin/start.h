// The protocol between the host CLI and the plugin executable: one request
// per process, either "SendMetadata" or a command line to run.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "hostsdk/plugin/plugin_context.h"
#include "hostsdk/plugin/plugin_metadata.h"

namespace lumora::hostsdk {

// The SDK version this layer speaks; it overwrites what the plugin reports.
inline constexpr VersionType kSDKVersion{0, 5, 2};

class Plugin {
 public:
  virtual ~Plugin() = default;
  virtual PluginMetadata GetMetadata() = 0;
  // Runs one command line (command name first, no namespace) and returns
  // the process exit status.
  virtual int Run(PluginContext& context, const std::vector<std::string>& args) = 0;
};

// Answers the metadata request or runs the command line; returns the exit
// status. `plugin_name` names the plugin's own section of the host
// configuration. Host configuration errors (a lumora::Panic raised while the
// metadata is built) pass through to the caller.
int StartWithArgs(Plugin& plugin, const std::string& plugin_name, const std::vector<std::string>& args);

// Whether the command line asks for the metadata: "SendMetadata" alone.
bool IsMetadataRequest(const std::vector<std::string>& args);

// The bytes of the answer to "SendMetadata": the record, given this layer's
// SDK version, encoded.
std::string MetadataAnswer(PluginMetadata& metadata);

// Writes `bytes` to standard output with as few writes as the system allows
// (one, normally); false when the output is gone.
bool WriteStdout(std::string_view bytes);

}  // namespace lumora::hostsdk
