/*
 * Reads answer lines byte by byte from a stream, either plainly or with terminal echo switched
 * off. ReadHiddenLine saves the terminal mode into file-scope globals and installs SignalWatch, so
 * that SIGINT or SIGTERM restores that mode before the process exits. It then switches echo off,
 * reads the line and restores the mode. The globals are shared only with the signal handler.
 */
#include "hostsdk/terminal/input.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "util/strings.h"

namespace lumora::hostsdk::terminal {
namespace {

// eof is checked first, so end of input reads "EOF" even if errno is set. Callers reset errno
// before each read so that a stale value is not reported.
Error ReadError(std::istream& in, int saved_errno) {
  if (in.eof()) return MakeError("EOF");
  if (saved_errno != 0) return MakeError(std::strerror(saved_errno));
  return MakeError("read error");
}

// What the signal handler needs to put the terminal back. Written before the
// handler is installed and only read inside it.
int g_hidden_fd = -1;
struct termios g_saved_mode;

// Uses only tcsetattr, write and _exit, which may be called inside a signal handler. _exit skips
// atexit handlers and stream flushing.
extern "C" void RestoreAndExit(int) {
  if (::tcsetattr(g_hidden_fd, TCSANOW, &g_saved_mode) != 0) {
    static const char kMsg[] = "could not restore the terminal mode";
    [[maybe_unused]] ssize_t n = ::write(STDOUT_FILENO, kMsg, sizeof(kMsg) - 1);
  }
  ::_exit(2);
}

// Replaces the SIGINT and SIGTERM handlers for its lifetime and puts the previous ones back on
// destruction. Copying is deleted so that they are put back exactly once.
class SignalWatch {
 public:
  SignalWatch() {
    struct sigaction sa {};
    sa.sa_handler = RestoreAndExit;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGINT, &sa, &old_int_);
    ::sigaction(SIGTERM, &sa, &old_term_);
  }
  ~SignalWatch() {
    ::sigaction(SIGINT, &old_int_, nullptr);
    ::sigaction(SIGTERM, &old_term_, nullptr);
  }
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

 private:
  struct sigaction old_int_ {};
  struct sigaction old_term_ {};
};

}  // namespace

bool IsTerminal(int fd) { return fd >= 0 && ::isatty(fd) == 1; }

Expected<std::string> ReadLine(std::istream& in) {
  std::string line;
  while (true) {
    errno = 0;
    const int c = in.get();
    if (c == std::char_traits<char>::eof()) return ReadError(in, errno);
    if (c == '\n') break;
    line += static_cast<char>(c);
  }
  // Trimmed, so an answer made only of spaces counts as empty in the prompt loops.
  return Trim(line);
}

Expected<std::string> ReadHiddenLine(int fd, std::istream& in) {
  struct termios saved {};
  if (::tcgetattr(fd, &saved) != 0) return MakeError(std::strerror(errno));
  // Set before SignalWatch installs the handler, so the handler never runs with the mode still
  // unset.
  g_hidden_fd = fd;
  g_saved_mode = saved;
  SignalWatch watch;

  struct termios quiet = saved;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  // ISIG stays on so that Ctrl-C still raises SIGINT for the handler. ICANON keeps the terminal's
  // own line editing. ICRNL turns the carriage return from Enter into the line feed the loop waits
  // for.
  quiet.c_lflag |= ICANON | ISIG;
  quiet.c_iflag |= ICRNL;
  if (::tcsetattr(fd, TCSANOW, &quiet) != 0) return MakeError(std::strerror(errno));

  std::string answer;
  Status failure;
  while (true) {
    errno = 0;
    const int c = in.get();
    if (c == std::char_traits<char>::eof()) {
      // A partial answer cut by end of input still counts as the answer.
      if (answer.empty()) failure = ReadError(in, errno);
      break;
    }
    if (c == '\n') break;
    if (c == '\r') continue;
    if (c == '\b') {
      if (!answer.empty()) answer.pop_back();
      continue;
    }
    answer += static_cast<char>(c);
  }
  ::tcsetattr(fd, TCSANOW, &saved);
  if (failure) return *failure;
  return answer;
}

}  // namespace lumora::hostsdk::terminal
