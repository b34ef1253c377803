// ANSI colouring of the fixed text roles, and the decision whether colour is
// on at all for this run.
#pragma once

#include <string>
#include <string_view>

namespace lumora::hostsdk::terminal {

// The stream a coloured text is written to: each has its own switch, as one
// may be a terminal while the other goes to a file or a pipe.
enum class Stream { kOut, kErr };

// Each wraps the text in its SGR attributes and a reset, or returns it
// unchanged while colour is suppressed for `stream`. The switch is read on
// every call.
std::string HeaderColor(std::string_view text, Stream stream = Stream::kOut);              // bold
std::string AdvisoryColor(std::string_view text, Stream stream = Stream::kOut);            // yellow, bold
std::string FailureColor(std::string_view text, Stream stream = Stream::kOut);             // red, bold
std::string SuccessColor(std::string_view text, Stream stream = Stream::kOut);             // green, bold
std::string EntityNameColor(std::string_view text, Stream stream = Stream::kOut);          // cyan, bold
std::string PromptColor(std::string_view text, Stream stream = Stream::kOut);              // cyan, bold
std::string TableContentHeaderColor(std::string_view text, Stream stream = Stream::kOut);  // cyan, bold
std::string WarningColor(std::string_view text, Stream stream = Stream::kOut);             // magenta, bold

// Whether colour should be on for standard output, decided from
// NVCLOUD_COLOR / BRELIX_COLOR, the user colour setting, NO_COLOR and TERM,
// and whether standard output was a terminal when the process started.
// Computed afresh on each call; the colour functions do not call it but read
// the switch below.
bool ColorsEnabled();
// The same decision for standard error: "true" from the host forces colour
// on both streams; otherwise standard error is coloured only when it is a
// terminal itself.
bool ErrorColorsEnabled();
// A non-empty NO_COLOR, or TERM=dumb: the user's own word against colour,
// which only the host's explicit "true" outweighs.
bool ColorRefusedByEnvironment();

// The user's colour setting from the host configuration ("true", "false" or
// empty until the plugin has read it).
void SetUserColorSetting(std::string value);
std::string UserColorSetting();

// The switches the colour functions read, one per stream. Each starts as the
// decision above (with the user setting still empty); the plugin object sets
// them again once the user setting is known.
void SetNoColor(bool no_color);
bool NoColor();
void SetNoErrColor(bool no_color);
bool NoErrColor();

// Stores the user setting and recomputes both switches: what the plugin
// object does before it builds the UI.
void InitColorSupport(std::string user_color_setting);

// Whether standard output and standard error were terminals at start-up
// (tested once).
bool StdoutIsTerminal();
bool StderrIsTerminal();

// `text` as it may go to standard error: its colour sequences removed while
// that stream is not coloured (for text coloured before its stream was
// known, such as a command's help shown after a usage failure).
std::string ForErrorStream(std::string_view text);

// Removes the colour sequences this layer (and the server) may put in text,
// so widths can be measured on what the user sees.
std::string StripColor(std::string_view text);

}  // namespace lumora::hostsdk::terminal
