#include "util/files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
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

}  // namespace

Status WriteFileAtomic(const std::string& path, std::string_view content, mode_t mode) {
  std::string tmpl = DirName(path) + "/." + path.substr(path.find_last_of('/') + 1) + ".tmpXXXXXX";
  int fd = mkstemp(tmpl.data());
  if (fd < 0) return MakeError(SysError("open", path, errno));
  auto fail = [&](const char* op) {
    int err = errno;
    close(fd);
    unlink(tmpl.c_str());
    return MakeError(SysError(op, path, err));
  };
  if (fchmod(fd, mode) != 0) return fail("chmod");
  const char* p = content.data();
  size_t left = content.size();
  while (left > 0) {
    ssize_t n = write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail("write");
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  if (fsync(fd) != 0) return fail("sync");
  if (close(fd) != 0) {
    int err = errno;
    unlink(tmpl.c_str());
    return MakeError(SysError("close", path, err));
  }
  if (rename(tmpl.c_str(), path.c_str()) != 0) {
    int err = errno;
    unlink(tmpl.c_str());
    return MakeError(SysError("rename", path, err));
  }
  return std::nullopt;
}

Expected<std::string> ReadFile(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return MakeError(SysError("open", path, errno));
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
    out.append(buf, static_cast<size_t>(n));
  }
  close(fd);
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
