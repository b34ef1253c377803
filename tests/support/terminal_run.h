// Running the real lumora binary with some of its standard streams on a
// pseudo-terminal, as a person at a terminal starts it, and the others on
// pipes, as a shell pipeline hands them on.
#pragma once

#include <string>
#include <vector>

#include "support/process.h"

namespace lumora::testing {

// Which standard streams are the terminal; the rest are pipes.
struct OnTerminal {
  bool in = true;
  bool out = true;
  bool err = false;
};

struct TerminalRun {
  // What the terminal showed: everything written to the streams on it. The
  // terminal neither echoes typed input nor turns "\n" into "\r\n", so the
  // text is the program's own.
  std::string screen;
  // Standard output and standard error when they are pipes.
  std::string out;
  std::string err;
  int exit_status = -1;  // exit code, or 128 + signal number when killed
};

// Runs $LUMORA_BIN with `args` in a clean environment holding only `env`
// (plus PATH and sanitizer options). `typed` is typed at the terminal before
// the program starts (it waits there until read) when standard input is the
// terminal, else fed through the input pipe. Killed after `timeout_seconds`.
TerminalRun RunLumoraOnTerminal(const std::vector<std::string>& args, const EnvVars& env,
                                const std::string& typed, OnTerminal streams = {}, int timeout_seconds = 60);

}  // namespace lumora::testing
