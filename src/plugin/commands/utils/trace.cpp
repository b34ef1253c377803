#include "plugin/commands/utils/trace.h"

#include <strings.h>

#include <cstdlib>

#include "hostsdk/trace/logger.h"
#include "hostsdk/trace/sanitize.h"
#include "plugin/config/command_line.h"
#include "plugin/config/config.h"
#include "plugin/lmlog/lmlog.h"

namespace lumora::commands {

void ConfigureTrace(const Config& config, const CommandLine& line,
                    const std::map<std::string, std::string>& options) {
  const char* env = std::getenv("ORBCTL_TRACE");
  const bool env_trace = env != nullptr && *env != '\0';
  if (strcasecmp(config.Trace.c_str(), "off") != 0) {
    lmlog::SetSeverity(config.Trace);
  } else {
    lmlog::SetSeverity(env_trace ? "info" : "off");
  }
  lmlog::SetTraceTarget(env_trace ? hostsdk::trace::CurrentLogger() : nullptr);

  std::string text = "Trace start : " + line.CommandName() + " ";
  for (const auto& [name, value] : options) {
    // The log may be pasted into a ticket: an API key or password given on
    // the command line is named, not shown.
    const bool secret = hostsdk::trace::IsSecretKey(name) && !value.empty();
    text += "--" + name + " " + (secret ? std::string(hostsdk::trace::kPrivateDataHidden) : value) + " ";
    if (!line.IsSet(name)) text += "(default) ";
  }
  lmlog::WriteRaw(text + "\n");
}

}  // namespace lumora::commands
