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
};

// argv[0] stands for the program name ("lumora") and is not interpreted;
// argv[1..] is the command line, command name first. Exits that the
// application decides itself (unknown command, not logged in, ...) end the
// process from inside.
AppResult RunCommandApplication(hostsdk::PluginContext& ctx, LumoraPlugin& plugin,
                                const std::vector<std::string>& argv);

}  // namespace lumora
