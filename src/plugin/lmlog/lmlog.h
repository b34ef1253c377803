// The plugin's leveled diagnostic log. Messages at or above the threshold are
// either handed to the HTTP trace log (when a trace target is set) or written
// with a header to standard error, line by line, so that standard output
// carries nothing but the command's own output.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "hostsdk/trace/printer.h"
#include "util/gofmt.h"

namespace lumora::lmlog {

using gofmt::Sprint;
using gofmt::Sprintf;

constexpr std::int32_t kTrace = 0;
constexpr std::int32_t kInfo = 1;
constexpr std::int32_t kWarning = 2;
constexpr std::int32_t kError = 3;
constexpr std::int32_t kFatal = 4;
constexpr std::int32_t kOff = 5;

// "TRACE" ... "OFF" in any letter case set that severity; otherwise a decimal
// integer sets the threshold as given (above 5 silences everything); any
// other text sets INFO.
void SetSeverity(std::string_view text);
std::int32_t Threshold();

// Where messages go: a printer of the trace log, or null for the log's own
// line writer on standard error.
void SetTraceTarget(std::shared_ptr<hostsdk::trace::Printer> target);
std::shared_ptr<hostsdk::trace::Printer> TraceTarget();

// The module name written in every header, e.g. "schemas".
void SetModule(std::string name);
std::string Module();

// Writes any buffered lines and asks the system to commit standard error.
// The plugin object calls it when the run ends.
void Flush();

// Core entry points; the templates below format and call them.
void Write(std::int32_t severity, std::string_view message, bool formatted);
void WriteRaw(std::string_view text);

template <class... A>
void Info(const A&... args) {
  if (Threshold() <= kInfo) Write(kInfo, Sprint(args...), false);
}
template <class... A>
void Infof(std::string_view format, const A&... args) {
  if (Threshold() <= kInfo) Write(kInfo, Sprintf(format, args...), true);
}
template <class... A>
void Error(const A&... args) {
  if (Threshold() <= kError) Write(kError, Sprint(args...), false);
}
template <class... A>
void Errorf(std::string_view format, const A&... args) {
  if (Threshold() <= kError) Write(kError, Sprintf(format, args...), true);
}

}  // namespace lumora::lmlog
