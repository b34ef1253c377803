/*
 * Trace printers that write lines to a file descriptor, and a process-wide slot holding the
 * current printer behind a mutex. NewLogger turns the trace setting into a NullLogger, a
 * standard-error printer or a file printer; SetLogger installs one, CurrentLogger shares it, and
 * CloseLogger closes it when it is a PrinterCloser.
 */
#include "hostsdk/trace/logger.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

#include "hostsdk/i18n/i18n.h"
#include "util/strings.h"

namespace lumora::hostsdk::trace {
namespace {

std::mutex g_mu;
std::shared_ptr<Printer>& Slot() {
  // The slot is allocated with new and never deleted, so it is not destroyed at exit and tracing
  // stays usable during static destruction.
  static auto* slot = new std::shared_ptr<Printer>(std::make_shared<NullLogger>());
  return *slot;
}

}  // namespace

LoggerImpl::~LoggerImpl() {
  if (owns_fd_ && fd_ >= 0) ::close(fd_);
}

void LoggerImpl::Output(std::string_view text) {
  if (fd_ < 0) return;
  std::string line(text);
  // Each message ends in exactly one line feed it brings or gets: "GET /x" is written as "GET
  // /x\n", and "" as "\n".
  if (line.empty() || line.back() != '\n') line += '\n';
  std::string_view left = line;
  while (!left.empty()) {  // one message, one write where the system allows
    // A partial write is continued from where it stopped; EINTR retries, and any other error drops
    // the rest of the message.
    ssize_t n = ::write(fd_, left.data(), left.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return;  // tracing never stops a command
    }
    left.remove_prefix(static_cast<size_t>(n));
  }
}

Status LoggerImpl::Close() {
  if (!owns_fd_ || fd_ < 0) return std::nullopt;
  int fd = fd_;
  // fd_ is cleared before close, so a second Close or the destructor never closes the descriptor
  // again, even when close fails.
  fd_ = -1;
  if (::close(fd) != 0) return Error{std::string("close: ") + std::strerror(errno)};
  return std::nullopt;
}

std::shared_ptr<Printer> NewLogger(const std::string& setting) {
  std::string lower = Lower(setting);
  // Only the lowered copy is compared ("TRUE" enables standard error); a file path is passed on
  // with its case kept.
  if (lower.empty() || lower == "false") return std::make_shared<NullLogger>();
  if (lower == "true") return std::make_shared<LoggerImpl>(STDERR_FILENO, false);
  return NewFileLogger(setting);
}

std::shared_ptr<PrinterCloser> NewFileLogger(const std::string& path) {
  std::string clean = CleanPath(path);
  int fd = ::open(clean.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd >= 0) return std::make_shared<LoggerImpl>(fd, true);
  std::string why = "open " + clean + ": " + std::strerror(errno);
  // The fallback does not own standard error, so Close and the destructor leave it open.
  auto fallback = std::make_shared<LoggerImpl>(STDERR_FILENO, false);
  fallback->Printf(i18n::T("An error occurred when creating log file '{{.Path}}':\n{{.Error}}\n\n",
                           {{"Path", path}, {"Error", why}}));
  return fallback;
}

std::shared_ptr<Printer> CurrentLogger() {
  std::lock_guard lock(g_mu);
  return Slot();
}

void SetLogger(std::shared_ptr<Printer> printer) {
  std::lock_guard lock(g_mu);
  // A null printer is replaced by a NullLogger, so CurrentLogger never hands out an empty pointer.
  Slot() = printer ? std::move(printer) : std::make_shared<NullLogger>();
}

Status CloseLogger() {
  auto printer = CurrentLogger();
  // The closed printer stays in the slot; its later writes are dropped because its descriptor is
  // -1.
  if (auto* closer = dynamic_cast<PrinterCloser*>(printer.get())) return closer->Close();
  return std::nullopt;
}

bool IsNullLogger(const Printer& printer) { return dynamic_cast<const NullLogger*>(&printer) != nullptr; }

std::string CleanPath(std::string_view path) {
  if (path.empty()) return ".";
  bool rooted = path.front() == '/';
  std::vector<std::string_view> parts;
  size_t i = 0;
  // Segments are read between slashes: "a//b/./../c" gives "a" and "b", skips the empty one and
  // ".", lets ".." drop "b", then adds "c", giving "a/c".
  while (i < path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string_view::npos) j = path.size();
    std::string_view seg = path.substr(i, j - i);
    i = j + 1;
    if (seg.empty() || seg == ".") continue;
    if (seg == "..") {
      // Above the root ".." is dropped ("/../x" gives "/x"); in a relative path it is kept ("../a"
      // stays "../a").
      if (!parts.empty() && parts.back() != "..") parts.pop_back();
      else if (!rooted) parts.push_back(seg);
      continue;
    }
    parts.push_back(seg);
  }
  std::string out = rooted ? "/" : "";
  for (size_t k = 0; k < parts.size(); ++k) {
    if (k > 0) out += '/';
    out += parts[k];
  }
  // A path that cleans to nothing, such as "a/..", becomes "."; a rooted one becomes at least "/".
  return out.empty() ? "." : out;
}

}  // namespace lumora::hostsdk::trace
