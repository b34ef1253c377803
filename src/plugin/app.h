// The command application: parses one command line against the command table
// for the current CLI name and hands it to the dispatcher. The plugin object
// builds and runs it once per command run.
#pragma once

#include <string>
#include <vector>

namespace lumora::hostsdk {
class PluginContext;
}

namespace lumora {

class LumoraPlugin;

struct AppResult {
  // The parser rejected the command line (an undefined option, a bad value,
  // ...); it has already printed "Incorrect Usage:" and the help. The plugin
  // object ends the process with status 1 at once.
  bool parse_error = false;
  // Otherwise the exit status: the one the application decided itself (3:
  // no such command), or 1 for a run that reported a failure, else 0.
  int status = 0;
};

// argv[0] stands for the program name ("lumora") and is not interpreted;
// argv[1..] is the command line, command name first.
AppResult RunCommandApplication(hostsdk::PluginContext& ctx, LumoraPlugin& plugin,
                                const std::vector<std::string>& argv);

}  // namespace lumora
