#include "util/files.h"

#include <dirent.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <limits>
#include <sstream>

namespace lumora {
namespace {

std::string SysError(const std::string& op, const std::string& path, int err) {
  return op + " " + path + ": " + std::strerror(err);
}

std::string DirName(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

Status Failure(const char* op, const std::string& path, int err, int* error_number) {
  if (error_number != nullptr) *error_number = err;
  return MakeError(SysError(op, path, err));
}

// 0 when every byte was written, else the errno of the failure.
int WriteAll(int fd, std::string_view content) {
  const char* p = content.data();
  size_t left = content.size();
  while (left > 0) {
    ssize_t n = write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return 0;
}

// Reads `fd` to its end and closes it; more than `max_bytes` is an error.
Expected<std::string> ReadToEnd(int fd, const std::string& path, size_t max_bytes) {
  std::string out;
  char buf[8192];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      close(fd);
      return MakeError(SysError("read", path, err));
    }
    if (n == 0) break;
    if (out.size() + static_cast<size_t>(n) > max_bytes) {
      close(fd);
      return MakeError("read " + path + ": larger than " + std::to_string(max_bytes) + " bytes");
    }
    out.append(buf, static_cast<size_t>(n));
  }
  close(fd);
  return out;
}

// A run killed between creating its temporary file and renaming it leaves
// the file behind, holding whatever it was writing (tokens, for the host
// configuration). Ours are named ".<name>.tmpXXXXXX"; one older than a
// minute belongs to no write still in progress, so the next write clears it.
void ClearStaleTemporaries(const std::string& dir, const std::string& prefix) {
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return;
  const std::time_t now = std::time(nullptr);
  while (dirent* e = readdir(d)) {
    std::string_view name = e->d_name;
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string path = dir + "/" + std::string(name);
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (now - st.st_mtime >= 60) unlink(path.c_str());
  }
  closedir(d);
}

// The temporary file of the write in progress, for the signal handler: a
// run stopped by Ctrl-C, a kill or a closed terminal while it writes
// removes its temporary file (connector files hold a password) before it
// ends as the signal says. Written with the signals blocked, read only in
// the handler.
char g_temporary[4096];
struct sigaction g_before[3];
constexpr int kStopSignals[3] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void RemoveTemporaryAndStop(int signal_number) {
  if (g_temporary[0] != '\0') unlink(g_temporary);
  for (size_t i = 0; i < 3; ++i) {
    if (kStopSignals[i] == signal_number) sigaction(signal_number, &g_before[i], nullptr);
  }
  raise(signal_number);
}

// Blocks the stop signals; returns the mask to put back, so signals the
// caller had blocked stay blocked.
sigset_t BlockStopSignals() {
  sigset_t set, before;
  sigemptyset(&set);
  for (int signal_number : kStopSignals) sigaddset(&set, signal_number);
  sigprocmask(SIG_BLOCK, &set, &before);
  return before;
}

// Creates the temporary file from `tmpl` (mkstemp) and watches the stop
// signals until it is renamed or removed. A signal the process ignores
// (nohup's SIGHUP) stays ignored; a handler of the caller's own is left as
// it is and the stale-file sweep stays the safety net.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::string& tmpl) {
    const sigset_t before = BlockStopSignals();
    fd_ = mkstemp(tmpl.data());
    error_ = errno;
    if (fd_ >= 0 && tmpl.size() < sizeof g_temporary) {
      std::memcpy(g_temporary, tmpl.c_str(), tmpl.size() + 1);
      struct sigaction sa {};
      sa.sa_handler = RemoveTemporaryAndStop;
      sigemptyset(&sa.sa_mask);
      for (size_t i = 0; i < 3; ++i) {
        sigaction(kStopSignals[i], nullptr, &g_before[i]);
        watched_[i] = g_before[i].sa_handler == SIG_DFL;
        if (watched_[i]) sigaction(kStopSignals[i], &sa, nullptr);
      }
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
  }
  ~TemporaryFile() {
    const sigset_t before = BlockStopSignals();
    g_temporary[0] = '\0';
    for (size_t i = 0; i < 3; ++i) {
      if (watched_[i]) sigaction(kStopSignals[i], &g_before[i], nullptr);
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  int fd() const { return fd_; }
  // The errno of a failed create.
  int error() const { return error_; }

 private:
  int fd_ = -1;
  int error_ = 0;
  bool watched_[3] = {false, false, false};
};

// The bytes go to a temporary file beside `path`, reach the disk, and are
// renamed over it: readers see the old content or the new, never a part, and
// a symbolic link at `path` is replaced rather than written through.
Status WriteAtomic(const std::string& path, std::string_view content, mode_t mode, int* error_number) {
  const std::string dir = DirName(path);
  // Appended: GCC 12 falsely warns (-Wrestrict, -Wstringop-overflow) on literal + temporary.
  const std::string prefix = std::string(".").append(path, path.find_last_of('/') + 1).append(".tmp");
  ClearStaleTemporaries(dir, prefix);
  std::string tmpl = dir + "/" + prefix + "XXXXXX";
  const TemporaryFile temporary(tmpl);
  const int fd = temporary.fd();
  if (fd < 0) return Failure("open", path, temporary.error(), error_number);
  auto fail = [&](const char* op, int err) {
    close(fd);
    unlink(tmpl.c_str());
    return Failure(op, path, err, error_number);
  };
  if (fchmod(fd, mode) != 0) return fail("chmod", errno);
  if (int err = WriteAll(fd, content)) return fail("write", err);
  if (fsync(fd) != 0) return fail("sync", errno);
  if (close(fd) != 0) {
    int err = errno;
    unlink(tmpl.c_str());
    return Failure("close", path, err, error_number);
  }
  if (rename(tmpl.c_str(), path.c_str()) != 0) {
    int err = errno;
    unlink(tmpl.c_str());
    return Failure("rename", path, err, error_number);
  }
  return std::nullopt;
}

}  // namespace

Status WriteFileAtomic(const std::string& path, std::string_view content, mode_t mode) {
  return WriteAtomic(path, content, mode, nullptr);
}

Status WriteOutputFile(const std::string& path, std::string_view content, mode_t mode, int* error_number) {
  if (error_number != nullptr) *error_number = 0;
  struct stat st {};
  if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
    // A device or a pipe (/dev/stdout) has no directory to stage a copy in
    // and nothing to truncate: write into it.
    int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return Failure("open", path, errno, error_number);
    const int err = WriteAll(fd, content);
    close(fd);
    if (err != 0) return Failure("write", path, err, error_number);
    return std::nullopt;
  }
  // The umask is only readable by setting it; the command logic has one
  // thread, so putting it back at once is safe.
  const mode_t mask = umask(0);
  umask(mask);
  return WriteAtomic(path, content, mode & ~mask, error_number);
}

Expected<std::string> ReadFile(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return MakeError(SysError("open", path, errno));
  return ReadToEnd(fd, path, std::numeric_limits<size_t>::max());
}

Expected<std::string> ReadRegularFile(const std::string& path, size_t max_bytes) {
  // Non-blocking, so that opening a pipe does not wait for a writer.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return MakeError(SysError("open", path, errno));
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    int err = errno;
    close(fd);
    return MakeError(SysError("stat", path, err));
  }
  if (!S_ISREG(st.st_mode)) {
    close(fd);
    return MakeError("read " + path + ": not a regular file");
  }
  return ReadToEnd(fd, path, max_bytes);
}

Expected<std::string> ReadBounded(std::istream& in, size_t max_bytes) {
  std::string out;
  char buf[8192];
  while (in.read(buf, sizeof buf) || in.gcount() > 0) {
    const auto n = static_cast<size_t>(in.gcount());
    if (out.size() + n > max_bytes) return MakeError("read: larger than " + std::to_string(max_bytes) + " bytes");
    out.append(buf, n);
  }
  if (in.bad()) return MakeError("read error");
  return out;
}

Status MakeDirs(const std::string& dir, mode_t mode) {
  if (dir.empty()) return std::nullopt;
  std::string partial;
  size_t pos = 0;
  while (pos != std::string::npos) {
    pos = dir.find('/', pos + 1);
    partial = dir.substr(0, pos);
    if (partial.empty()) continue;
    if (mkdir(partial.c_str(), mode) != 0 && errno != EEXIST) {
      return MakeError(SysError("mkdir", partial, errno));
    }
  }
  struct stat st {};
  if (stat(dir.c_str(), &st) != 0) return MakeError(SysError("stat", dir, errno));
  if (!S_ISDIR(st.st_mode)) return MakeError("mkdir " + dir + ": not a directory");
  return std::nullopt;
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

}  // namespace lumora
