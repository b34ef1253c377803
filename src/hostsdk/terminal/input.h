// Reading answers: a line from any stream, or a line without echo from a
// terminal.
#pragma once

#include <istream>
#include <string>

#include "util/expected.h"

namespace lumora::hostsdk::terminal {

// True when fd names an operating-system file that is a terminal; -1 (a
// stream with no file behind it) never is.
bool IsTerminal(int fd);

// Reads byte by byte up to a line feed, which is not kept, and trims white
// space at both ends. End of input or a read failure discards the partial
// line; end of input reads "EOF".
Expected<std::string> ReadLine(std::istream& in);

// Reads one line from the terminal `fd` with echo switched off; the bytes are
// taken from `in`, which must read that terminal. The answer is not trimmed.
// An interrupt or termination signal meanwhile restores the terminal and
// ends the process with status 2.
Expected<std::string> ReadHiddenLine(int fd, std::istream& in);

}  // namespace lumora::hostsdk::terminal
