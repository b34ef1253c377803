/*
 * Wraps text in ANSI SGR sequences for fixed text roles and decides, separately for standard
 * output and standard error, whether colour is on. The decision (EnabledFor) weighs the two host
 * colour variables, the user setting kept under a mutex, NO_COLOR and TERM, and whether the stream
 * was a terminal at start-up. Its result is cached in one atomic switch per stream, which the
 * colour functions read on every call. InitColorSupport stores the user setting and overwrites
 * both switches, so a switch read earlier was decided with an empty user setting. StripColor
 * removes the same kind of sequences so that widths can be measured.
 */
#include "hostsdk/terminal/colors.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string_view>

namespace lumora::hostsdk::terminal {
namespace {

// Tested before main runs, so a later redirection by the program itself
// cannot change the answer.
const bool kStdoutIsTerminal = ::isatty(STDOUT_FILENO) == 1;
const bool kStderrIsTerminal = ::isatty(STDERR_FILENO) == 1;

// A function-local static is built on first use, so callers from other files' static initialisers
// never see an unconstructed mutex.
std::mutex& SettingMutex() {
  static std::mutex m;
  return m;
}

// Guarded by SettingMutex and reached only through SetUserColorSetting and UserColorSetting.
std::string& UserSetting() {
  static std::string setting;
  return setting;
}

// -1: not decided yet; decided lazily so the first use sees the environment
// of start-up without depending on static initialisation order.
std::atomic<int> no_color_state{-1};
std::atomic<int> no_err_color_state{-1};

// Returns the cached switch and decides it on the first read (0 means colour on, 1 means off). If
// two threads decide at once, the compare-exchange keeps whichever value was stored first, and the
// losing thread returns that stored value, so all readers agree. A value already stored by
// SetNoColor or SetNoErrColor is never recomputed here.
bool Switch(std::atomic<int>& state, bool (*enabled)()) {
  int value = state.load();
  if (value < 0) {
    value = enabled() ? 0 : 1;
    int expected = -1;
    if (!state.compare_exchange_strong(expected, value)) value = expected;
  }
  return value == 1;
}

// Example: HeaderColor("ok") gives "\x1b[1mok\x1b[0m". The wrapping adds seven bytes plus the
// attributes, which the reserve covers.
std::string Colorize(std::string_view text, std::string_view attributes, Stream stream) {
  if (stream == Stream::kErr ? NoErrColor() : NoColor()) return std::string(text);
  std::string out;
  out.reserve(text.size() + attributes.size() + 8);
  out += "\x1b[";
  out += attributes;
  out += 'm';
  out += text;
  out += "\x1b[0m";
  return out;
}

// Returns the first of the two variables that is set and non-empty, so the first one listed wins
// when both are set. The result is empty when neither is set.
std::string ColorEnvValue() {
  for (const char* name : {"NVCLOUD_COLOR", "BRELIX_COLOR"}) {
    const char* v = std::getenv(name);
    if (v != nullptr && *v != '\0') return v;
  }
  return "";
}

// The decision for a stream that is (or is not) a terminal.
bool EnabledFor(bool is_terminal) {
  const std::string env = ColorEnvValue();
  const std::string user = UserColorSetting();
  // Precedence, highest first: host "false" turns colour off; user "false" does too unless the
  // host says "true"; either "true" turns it on even against NO_COLOR or TERM=dumb; then the
  // environment's refusal; last the terminal test. Example: host unset, user "true" and standard
  // output a pipe gives true.
  if (env == "false") return false;
  if (user == "false" && env != "true") return false;
  if (user == "true" || env == "true") return true;
  if (ColorRefusedByEnvironment()) return false;
  return is_terminal;
}

}  // namespace

std::string HeaderColor(std::string_view text, Stream s) { return Colorize(text, "1", s); }
std::string AdvisoryColor(std::string_view text, Stream s) { return Colorize(text, "33;1", s); }
std::string FailureColor(std::string_view text, Stream s) { return Colorize(text, "31;1", s); }
std::string SuccessColor(std::string_view text, Stream s) { return Colorize(text, "32;1", s); }
std::string EntityNameColor(std::string_view text, Stream s) { return Colorize(text, "36;1", s); }
std::string PromptColor(std::string_view text, Stream s) { return Colorize(text, "36;1", s); }
std::string TableContentHeaderColor(std::string_view text, Stream s) { return Colorize(text, "36;1", s); }
std::string WarningColor(std::string_view text, Stream s) { return Colorize(text, "35;1", s); }

// Reads the environment and the user setting again on every call; only the terminal test is fixed.
bool ColorsEnabled() { return EnabledFor(kStdoutIsTerminal); }
bool ErrorColorsEnabled() { return EnabledFor(kStderrIsTerminal); }

bool ColorRefusedByEnvironment() {
  const char* no_color = std::getenv("NO_COLOR");
  const char* term = std::getenv("TERM");
  return (no_color != nullptr && *no_color != '\0') || (term != nullptr && std::string_view(term) == "dumb");
}

void SetUserColorSetting(std::string value) {
  std::lock_guard<std::mutex> lock(SettingMutex());
  UserSetting() = std::move(value);
}

std::string UserColorSetting() {
  std::lock_guard<std::mutex> lock(SettingMutex());
  return UserSetting();
}

// Storing here bypasses the lazy decision in Switch for the rest of the run, until the next Set
// call.
void SetNoColor(bool no_color) { no_color_state.store(no_color ? 1 : 0); }
bool NoColor() { return Switch(no_color_state, ColorsEnabled); }
void SetNoErrColor(bool no_color) { no_err_color_state.store(no_color ? 1 : 0); }
bool NoErrColor() { return Switch(no_err_color_state, ErrorColorsEnabled); }

// The setting must be stored before either decision, because EnabledFor reads it.
void InitColorSupport(std::string user_color_setting) {
  SetUserColorSetting(std::move(user_color_setting));
  SetNoColor(!ColorsEnabled());
  SetNoErrColor(!ErrorColorsEnabled());
}

bool StdoutIsTerminal() { return kStdoutIsTerminal; }
bool StderrIsTerminal() { return kStderrIsTerminal; }

// Strips only while standard error is uncoloured; otherwise the text passes unchanged.
std::string ForErrorStream(std::string_view text) {
  return NoErrColor() ? StripColor(text) : std::string(text);
}

std::string StripColor(std::string_view text) {
  // Matches \x1B\[([0-9]{1,2}(;[0-9]{1,2})?)?[m|K]; a scanner is enough and
  // keeps RE2 out of this layer.
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  auto digits = [&](size_t pos) {
    size_t n = 0;
    while (pos + n < text.size() && n < 2 && text[pos + n] >= '0' && text[pos + n] <= '9') ++n;
    return n;
  };
  // Scans once: at ESC '[' it takes up to two digits, optionally ';' and up to two more digits,
  // then needs 'm', '|' or 'K'; only a full match is dropped. On a failed match just the ESC byte
  // is copied and scanning resumes at the next byte. Example: "\x1b[31;1mhi\x1b[0m" gives "hi",
  // while "\x1b[123m" is kept because a third digit breaks the match.
  while (i < text.size()) {
    if (text[i] == '\x1b' && i + 1 < text.size() && text[i + 1] == '[') {
      size_t p = i + 2;
      size_t n = digits(p);
      if (n > 0) {
        p += n;
        if (p < text.size() && text[p] == ';') {
          size_t m = digits(p + 1);
          // A ';' with no digits after it is not consumed, so "\x1b[1;m" fails at the ';' and is
          // kept.
          if (m > 0) p += 1 + m;
        }
      }
      if (p < text.size() && (text[p] == 'm' || text[p] == '|' || text[p] == 'K')) {
        i = p + 1;
        continue;
      }
    }
    out += text[i++];
  }
  return out;
}

}  // namespace lumora::hostsdk::terminal
