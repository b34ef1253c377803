// Starting the diagnostic log of a command that has a "--trace" option.
#pragma once

#include <map>
#include <string>

namespace lumora {
class CommandLine;
struct Config;
}  // namespace lumora

namespace lumora::commands {

// Sets the log level from the "--trace" option (or "info" while ORBCTL_TRACE
// is set), sends the log into the HTTP trace output while ORBCTL_TRACE is
// set, and writes one line naming the command and its option values, each
// value not given on the command line marked "(default)".
void ConfigureTrace(const Config& config, const CommandLine& line,
                    const std::map<std::string, std::string>& options);

}  // namespace lumora::commands
