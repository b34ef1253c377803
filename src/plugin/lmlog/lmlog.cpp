/*
 * Filters messages by a shared threshold and routes them either to a trace printer or to standard
 * error. Write checks the threshold and reads the target and module together under one lock. With
 * no target, it fills a pooled buffer with header, message and newline, and Output pushes that
 * through a single buffered writer under a second lock, flushing at once. A failed write to
 * standard error ends the process with status 2.
 */
#include "plugin/lmlog/lmlog.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <unistd.h>

#include "plugin/lmlog/buffer_pool.h"

namespace lumora::lmlog {
namespace {

constexpr const char* kNames[] = {"TRACE", "INFO", "WARNING", "ERROR", "FATAL", "OFF"};
constexpr char kLetters[] = "TIWEFO";

// Unbuffered writes, used only on the fatal path. A partial write continues with the remainder and
// a write interrupted by a signal is repeated, but any other error drops the rest.
void WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
}

// bufio-style writer over standard error; a failed write is fatal to the
// run, as the log cannot be trusted any more. Standard output is left to the
// command's data, so `--trace` never spoils what a pipe reads.
class StderrWriter {
 public:
  static constexpr size_t kSize = 4096;

  // Returns 0 on success or the errno of the failed write.
  int Write(std::string_view data) {
    while (!data.empty()) {
      size_t room = kSize - used_;
      size_t n = std::min(room, data.size());
      std::memcpy(buf_ + used_, data.data(), n);
      used_ += n;
      data.remove_prefix(n);
      if (used_ == kSize) {
        if (int err = Flush()) return err;
      }
    }
    return 0;
  }

  // On an error, the bytes not yet written are moved to the front of the buffer and kept, so a
  // later Flush tries them again.
  int Flush() {
    size_t done = 0;
    while (done < used_) {
      ssize_t n = ::write(STDERR_FILENO, buf_ + done, used_ - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        int err = errno;
        std::memmove(buf_, buf_ + done, used_ - done);
        used_ -= done;
        return err;
      }
      done += static_cast<size_t>(n);
    }
    used_ = 0;
    return 0;
  }

 private:
  char buf_[kSize];
  size_t used_ = 0;
};

struct State {
  std::atomic<std::int32_t> threshold{kTrace};
  std::mutex target_mu;  // guards target and module
  std::shared_ptr<hostsdk::trace::Printer> target;
  std::string module;
  BufferPool pool;
  std::mutex out_mu;  // guards writer
  std::unique_ptr<StderrWriter> writer;
};

State& S() {
  static State* state = new State();  // outlives every static that may log at exit
  return *state;
}

// Writes the last two decimal digits of v, so 9 becomes "09".
void Put2(char*& p, int v) {
  *p++ = static_cast<char>('0' + v / 10 % 10);
  *p++ = static_cast<char>('0' + v % 10);
}

// "I0314 09:05:07.000123 [schemas] ", formatted digit by digit.
void AppendHeader(LogBuffer& b, std::int32_t severity, const std::string& module) {
  auto now = std::chrono::system_clock::now();
  std::time_t secs = std::chrono::system_clock::to_time_t(now);
  auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count() % 1000000;
  // A clock before the epoch gives a negative remainder; adding 1000000 brings it into 0..999999.
  if (micros < 0) micros += 1000000;
  std::tm tm{};
  localtime_r(&secs, &tm);
  char* p = b.scratch;
  *p++ = (severity >= 0 && severity <= kFatal) ? kLetters[severity] : 'I';
  Put2(p, tm.tm_mon + 1);
  Put2(p, tm.tm_mday);
  *p++ = ' ';
  Put2(p, tm.tm_hour);
  *p++ = ':';
  Put2(p, tm.tm_min);
  *p++ = ':';
  Put2(p, tm.tm_sec);
  *p++ = '.';
  // Six digits with leading zeros: 123 microseconds gives "000123".
  for (int div = 100000; div > 0; div /= 10) *p++ = static_cast<char>('0' + micros / div % 10);
  *p++ = ' ';
  *p++ = '[';
  b.text.append(b.scratch, static_cast<size_t>(p - b.scratch));
  b.text += module;
  b.text += "] ";
}

// Writes the reason and the failed message straight to the descriptor, bypassing the buffer, and
// makes one last attempt to flush what the writer holds. It then ends the process with status 2
// through _Exit, which runs no atexit handlers or static destructors.
[[noreturn]] void DieOnWriteError(StderrWriter& writer, int err, std::string_view message) {
  std::string reason = std::strerror(err);
  WriteAll(STDERR_FILENO, "Error : " + reason + "\n");
  WriteAll(STDERR_FILENO, message);
  WriteAll(STDERR_FILENO, "log: exiting because of error: " + reason + "\n");
  writer.Flush();
  std::_Exit(2);
}

void Output(std::string_view data) {
  State& s = S();
  std::lock_guard lock(s.out_mu);
  if (!s.writer) s.writer = std::make_unique<StderrWriter>();
  if (int err = s.writer->Write(data)) DieOnWriteError(*s.writer, err, data);
  // Each line goes out at once, so it stands in order beside the failures
  // and warnings that share standard error.
  if (int err = s.writer->Flush()) DieOnWriteError(*s.writer, err, data);
}

// Target and module are read under one lock so they match. The module is copied only when there is
// no target, since only the standard-error path writes a header.
std::shared_ptr<hostsdk::trace::Printer> CurrentTarget(std::string* module) {
  State& s = S();
  std::lock_guard lock(s.target_mu);
  if (module != nullptr && !s.target) *module = s.module;
  return s.target;
}

}  // namespace

// Names match in any letter case: "warning" sets 2. Otherwise an integer is accepted with one
// optional sign. "+3" sets 3, and "-1" sets -1, which lets everything through. "+-1" and "3x" set
// INFO.
void SetSeverity(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (std::int32_t i = kTrace; i <= kOff; ++i) {
    if (upper == kNames[i]) {
      S().threshold = i;
      return;
    }
  }
  std::string_view digits = text;
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  std::int32_t value = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  bool whole = ec == std::errc() && end == digits.data() + digits.size() && !digits.empty() &&
               (digits.data() == text.data() || digits.front() != '-');
  S().threshold = whole ? value : kInfo;
}

std::int32_t Threshold() { return S().threshold.load(std::memory_order_relaxed); }

void SetTraceTarget(std::shared_ptr<hostsdk::trace::Printer> target) {
  std::lock_guard lock(S().target_mu);
  S().target = std::move(target);
}

std::shared_ptr<hostsdk::trace::Printer> TraceTarget() { return CurrentTarget(nullptr); }

void SetModule(std::string name) {
  std::lock_guard lock(S().target_mu);
  S().module = std::move(name);
}

std::string Module() {
  std::lock_guard lock(S().target_mu);
  return S().module;
}

void Write(std::int32_t severity, std::string_view message, bool formatted) {
  if (severity < Threshold()) return;
  std::string module;
  // Formatted messages go to the printer's Printf and plain ones to Print. The standard-error path
  // below treats both the same way.
  if (auto target = CurrentTarget(&module)) {
    if (formatted) target->Printf(message);
    else target->Print(message);
    return;
  }
  State& s = S();
  LogBuffer* b = s.pool.Get();
  AppendHeader(*b, severity, module);
  b->text += message;
  // The header always ends in "] ", so text is never empty here; a newline is added only when the
  // message lacks one.
  if (b->text.back() != '\n') b->text += '\n';
  Output(b->text);
  s.pool.Put(b);
}

void WriteRaw(std::string_view text) {
  // Raw text is gated as if it were FATAL: only a threshold above FATAL suppresses it. Unlike
  // Write, it gets no header and no added newline.
  if (kFatal < Threshold()) return;
  if (auto target = CurrentTarget(nullptr)) {
    target->Print(text);
    return;
  }
  Output(text);
}

void Flush() {
  State& s = S();
  std::lock_guard lock(s.out_mu);
  if (s.writer) {
    if (int err = s.writer->Flush()) DieOnWriteError(*s.writer, err, "");
  }
  ::fsync(STDERR_FILENO);  // a pipe or terminal cannot be committed; that is fine
}

}  // namespace lumora::lmlog
