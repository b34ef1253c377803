// The trace log's printer interface. Kept free of any implementation so the
// diagnostic log can hand lines to a printer without linking the REST layer.
#pragma once

#include <string_view>

#include "util/expected.h"

namespace lumora::hostsdk::trace {

// Each operation receives the finished text: the operands already joined
// (Print, Println) or the format already applied (Printf). The three slots
// stay apart so a printer can tell how it was called.
class Printer {
 public:
  virtual ~Printer() = default;
  virtual void Print(std::string_view text) = 0;
  virtual void Printf(std::string_view text) = 0;
  virtual void Println(std::string_view text) = 0;
};

// A printer over something that must be released at the end of the run.
class PrinterCloser : public Printer {
 public:
  virtual Status Close() = 0;
};

// The trace log when tracing is off.
class NullLogger final : public Printer {
 public:
  void Print(std::string_view) override {}
  void Printf(std::string_view) override {}
  void Println(std::string_view) override {}
};

}  // namespace lumora::hostsdk::trace
