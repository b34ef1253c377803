// The trace log: the process-wide printer chosen from the host's trace
// setting, and the printers it can be.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "hostsdk/trace/printer.h"

namespace lumora::hostsdk::trace {

// A line printer over a file descriptor, without prefix or time stamps: each
// message gets a line feed unless it ends with one. Close releases the file
// when this printer opened it and does nothing otherwise.
class LoggerImpl final : public PrinterCloser {
 public:
  LoggerImpl(int fd, bool owns_fd) : fd_(fd), owns_fd_(owns_fd) {}
  ~LoggerImpl() override;
  void Print(std::string_view text) override { Output(text); }
  void Printf(std::string_view text) override { Output(text); }
  void Println(std::string_view text) override { Output(text); }
  Status Close() override;

 private:
  void Output(std::string_view text);
  int fd_;
  bool owns_fd_;
};

// "" or "false" (any case): a NullLogger; "true" (any case): standard error;
// anything else is a file path for NewFileLogger.
std::shared_ptr<Printer> NewLogger(const std::string& setting);

// Appends to the file at the cleaned path, created 0600 when missing. When it
// cannot be opened, says so on standard error and traces there instead.
std::shared_ptr<PrinterCloser> NewFileLogger(const std::string& path);

// The process-wide trace log; a NullLogger until replaced.
std::shared_ptr<Printer> CurrentLogger();
void SetLogger(std::shared_ptr<Printer> printer);
// Closes the trace log when it can be closed: done as the run ends.
Status CloseLogger();
bool IsNullLogger(const Printer& printer);

// Lexical clean-up of a path: repeated separators, "." and resolvable ".."
// segments removed; "" becomes ".".
std::string CleanPath(std::string_view path);

}  // namespace lumora::hostsdk::trace
