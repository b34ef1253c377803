#include "support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

namespace lumora::testing {
namespace {

// Reads VmRSS (in kB) from /proc. It returns 0 when the file or the line is gone, so a child that
// has already exited never counts as over the cap. atol skips the spaces after "VmRSS:" and stops
// at " kB".
long ResidentKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return 0;
}

}  // namespace

// PATH is fixed rather than inherited, so children find the same programs on any machine running
// the tests.
EnvVars BaseEnvironment() {
  EnvVars env{{"PATH", "/usr/local/bin:/usr/bin:/bin"}};
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char* v = std::getenv(name)) env[name] = v;
  }
  return env;
}

RunResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                     const EnvVars& env, const std::string& stdin_text, int timeout_seconds,
                     long max_rss_kb, const std::string& cwd) {
  RunResult result;
  int in_pipe[2], out_pipe[2], err_pipe[2];
  // O_CLOEXEC keeps every pipe end out of the child except the copies placed on 0, 1 and 2.
  // Without it, the child would also hold the write end of its own stdin and never see end of
  // input.
  if (pipe2(in_pipe, O_CLOEXEC) != 0 || pipe2(out_pipe, O_CLOEXEC) != 0 ||
      pipe2(err_pipe, O_CLOEXEC) != 0) {
    result.stderr_text = "pipe failed";
    return result;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in_pipe[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
  if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());

  std::vector<std::string> argv_s{program};
  argv_s.insert(argv_s.end(), args.begin(), args.end());
  EnvVars full = BaseEnvironment();
  // The caller's variables override the base ones, so passing PATH replaces the fixed default.
  for (const auto& [k, v] : env) full[k] = v;
  std::vector<std::string> env_s;
  for (const auto& [k, v] : full) env_s.push_back(k + "=" + v);
  auto argv = CStrings(argv_s);
  auto envp = CStrings(env_s);

  pid_t pid = 0;
  int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent drops the child's ends at once. Otherwise reading out_pipe[0] would never reach end
  // of file, since the parent would still hold a writer.
  close(in_pipe[0]);
  close(out_pipe[1]);
  close(err_pipe[1]);
  // On a spawn failure, exit_status stays -1 and stderr_text carries the message instead of child
  // output.
  if (rc != 0) {
    close(in_pipe[1]);
    close(out_pipe[0]);
    close(err_pipe[0]);
    result.stderr_text = "cannot start " + program;
    return result;
  }

  // A child that exits before reading its input must not kill us.
  signal(SIGPIPE, SIG_IGN);
  size_t written = 0;
  int in_fd = in_pipe[1];
  // Empty input is closed at once so the child reads end of file immediately. Otherwise the pipe
  // is made non-blocking, so a full pipe cannot stall the loop while output is waiting to be
  // drained.
  if (stdin_text.empty()) {
    close(in_fd);
    in_fd = -1;
  } else {
    fcntl(in_fd, F_SETFL, O_NONBLOCK);
  }
  int out_fd = out_pipe[0], err_fd = err_pipe[0];
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
  bool killed = false;
  // The loop ends when both output pipes reach end of file, not when the child exits. Any process
  // still holding them keeps the loop going until the deadline.
  while (out_fd >= 0 || err_fd >= 0) {
    pollfd fds[3];
    int n = 0;
    if (out_fd >= 0) fds[n++] = {out_fd, POLLIN, 0};
    if (err_fd >= 0) fds[n++] = {err_fd, POLLIN, 0};
    if (in_fd >= 0) fds[n++] = {in_fd, POLLOUT, 0};
    int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                    deadline - std::chrono::steady_clock::now())
                                    .count());
    if (left <= 0) {
      kill(pid, SIGKILL);
      killed = true;
      break;
    }
    if (max_rss_kb > 0) {
      if (ResidentKb(pid) > max_rss_kb) {
        kill(pid, SIGKILL);
        killed = true;
        result.over_memory = true;
        break;
      }
      // With a cap, poll waits at most 20 ms, so the resident set is sampled about 50 times a
      // second.
      left = std::min(left, 20);
    }
    if (poll(fds, n, left) < 0 && errno != EINTR) break;
    for (int i = 0; i < n; ++i) {
      if (fds[i].revents == 0) continue;
      int fd = fds[i].fd;
      if (fd == in_fd) {
        ssize_t w = write(fd, stdin_text.data() + written, stdin_text.size() - written);
        if (w > 0) written += static_cast<size_t>(w);
        // Any write error but EAGAIN, such as EPIPE once the child has closed its input (SIGPIPE
        // is ignored), counts the input as fully written, so the pipe is closed and no longer
        // polled.
        if (w < 0 && errno != EAGAIN) written = stdin_text.size();
        if (written == stdin_text.size()) {
          close(in_fd);
          in_fd = -1;
        }
        continue;
      }
      char buf[8192];
      ssize_t r = read(fd, buf, sizeof buf);
      std::string& sink = fd == out_fd ? result.stdout_text : result.stderr_text;
      if (r > 0) {
        sink.append(buf, static_cast<size_t>(r));
      } else if (r == 0 || errno != EINTR) {
        close(fd);
        (fd == out_fd ? out_fd : err_fd) = -1;
      }
    }
  }
  for (int fd : {in_fd, out_fd, err_fd}) {
    if (fd >= 0) close(fd);
  }
  int status = 0;
  rusage usage{};
  // Blocks until the child ends, then reaps it; ru_maxrss is in kB on Linux.
  wait4(pid, &status, 0, &usage);
  result.peak_rss_kb = usage.ru_maxrss;
  if (killed || WIFSIGNALED(status)) {
    // A child killed for the deadline or the cap reports 128 + 9 = 137, the same as any child
    // killed by a signal.
    result.exit_status = 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : SIGKILL);
  } else {
    result.exit_status = WEXITSTATUS(status);
  }
  return result;
}

// Pointers go straight into the strings' buffers, which is why items is non-const. The trailing
// null ends the argv or envp array.
std::vector<char*> CStrings(std::vector<std::string>& items) {
  std::vector<char*> out;
  for (auto& s : items) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

}  // namespace lumora::testing
