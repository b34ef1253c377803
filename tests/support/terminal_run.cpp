#include "support/terminal_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "support/paths.h"

namespace lumora::testing {
namespace {

// Reads what `fd` has now; false once it is at its end or failed.
bool Drain(int fd, std::string& into) {
  char buf[4096];
  while (true) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      into.append(buf, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return n < 0 && errno == EAGAIN;
  }
}

// The terminal of the run: no echo of typed input and no output
// translation, so the screen holds exactly what the program wrote.
bool QuietTerminal(int slave) {
  termios mode{};
  if (::tcgetattr(slave, &mode) != 0) return false;
  mode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
  mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  return ::tcsetattr(slave, TCSANOW, &mode) == 0;
}

struct Channels {
  int master = -1;
  int slave = -1;
  std::string slave_name;
  int in[2] = {-1, -1};
  int out[2] = {-1, -1};
  int err[2] = {-1, -1};
};

bool OpenChannels(Channels& c) {
  c.master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (c.master < 0 || ::grantpt(c.master) != 0 || ::unlockpt(c.master) != 0) return false;
  const char* name = ::ptsname(c.master);
  if (name == nullptr) return false;
  c.slave_name = name;
  // Held open by this process for the whole run, so the terminal and its
  // mode outlive any moment when the program has it closed.
  c.slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  return c.slave >= 0 && QuietTerminal(c.slave) && ::pipe2(c.in, O_CLOEXEC) == 0 &&
         ::pipe2(c.out, O_CLOEXEC) == 0 && ::pipe2(c.err, O_CLOEXEC) == 0;
}

// In the child: only calls that are safe after fork.
[[noreturn]] void StartChild(const Channels& c, const OnTerminal& on, char* const* argv, char* const* envp) {
  ::setsid();
  int tty = ::open(c.slave_name.c_str(), O_RDWR);  // becomes the controlling terminal
  if (tty < 0) ::_exit(126);
  ::dup2(on.in ? tty : c.in[0], 0);
  ::dup2(on.out ? tty : c.out[1], 1);
  ::dup2(on.err ? tty : c.err[1], 2);
  ::execve(argv[0], argv, envp);
  ::_exit(127);
}

void CloseAll(Channels& c) {
  for (int* fd : {&c.master, &c.slave, &c.in[0], &c.in[1], &c.out[0], &c.out[1], &c.err[0], &c.err[1]}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
}

}  // namespace

TerminalRun RunLumoraOnTerminal(const std::vector<std::string>& args, const EnvVars& env,
                                const std::string& typed, OnTerminal streams, int timeout_seconds) {
  TerminalRun run;
  Channels c;
  if (!OpenChannels(c)) {
    CloseAll(c);
    run.err = "could not open a pseudo-terminal";
    return run;
  }
  std::vector<std::string> argv_items{LumoraBin()};
  argv_items.insert(argv_items.end(), args.begin(), args.end());
  std::vector<std::string> env_items;
  EnvVars all = BaseEnvironment();
  for (const auto& [k, v] : env) all[k] = v;
  for (const auto& [k, v] : all) env_items.push_back(k + "=" + v);
  std::vector<char*> argv = CStrings(argv_items);
  std::vector<char*> envp = CStrings(env_items);

  const pid_t pid = ::fork();
  if (pid == 0) StartChild(c, streams, argv.data(), envp.data());
  ::close(c.in[0]);
  ::close(c.out[1]);
  ::close(c.err[1]);
  c.in[0] = c.out[1] = c.err[1] = -1;
  if (streams.in) {
    (void)!::write(c.master, typed.data(), typed.size());
  } else {
    (void)!::write(c.in[1], typed.data(), typed.size());
  }
  ::close(c.in[1]);
  c.in[1] = -1;
  for (int fd : {c.master, c.out[0], c.err[0]}) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
  int status = 0;
  bool exited = false;
  while (!exited) {
    pollfd fds[3] = {{c.master, POLLIN, 0}, {c.out[0], POLLIN, 0}, {c.err[0], POLLIN, 0}};
    ::poll(fds, 3, 20);
    Drain(c.master, run.screen);
    Drain(c.out[0], run.out);
    Drain(c.err[0], run.err);
    exited = ::waitpid(pid, &status, WNOHANG) == pid;
    if (!exited && std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      exited = true;
    }
  }
  // What the program wrote just before it ended.
  Drain(c.master, run.screen);
  for (int fd : {c.out[0], c.err[0]}) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  Drain(c.out[0], run.out);
  Drain(c.err[0], run.err);
  CloseAll(c);
  run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

}  // namespace lumora::testing
