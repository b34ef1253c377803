// ANSI colouring of the fixed text roles, and the decision whether colour is
// on at all for this run.
#pragma once

#include <string>
#include <string_view>

namespace lumora::hostsdk::terminal {

// Each wraps the text in its SGR attributes and a reset, or returns it
// unchanged while colour is suppressed. The switch is read on every call.
std::string HeaderColor(std::string_view text);              // bold
std::string AdvisoryColor(std::string_view text);            // yellow, bold
std::string FailureColor(std::string_view text);             // red, bold
std::string SuccessColor(std::string_view text);             // green, bold
std::string EntityNameColor(std::string_view text);          // cyan, bold
std::string PromptColor(std::string_view text);              // cyan, bold
std::string TableContentHeaderColor(std::string_view text);  // cyan, bold
std::string WarningColor(std::string_view text);             // magenta, bold

// Whether colour should be on, decided from NVCLOUD_COLOR / BRELIX_COLOR, the
// user colour setting and whether standard output was a terminal when the
// process started. Computed afresh on each call; the colour functions do not
// call it but read the switch below.
bool ColorsEnabled();

// The user's colour setting from the host configuration ("true", "false" or
// empty until the plugin has read it).
void SetUserColorSetting(std::string value);
std::string UserColorSetting();

// The switch the colour functions read. It starts as !ColorsEnabled() (with
// the user setting still empty); the plugin object sets it again once the
// user setting is known.
void SetNoColor(bool no_color);
bool NoColor();

// Stores the user setting and recomputes the switch: what the plugin object
// does before it builds the UI.
void InitColorSupport(std::string user_color_setting);

// Whether standard output was a terminal at start-up (tested once).
bool StdoutIsTerminal();

// Removes the colour sequences this layer (and the server) may put in text,
// so widths can be measured on what the user sees.
std::string StripColor(std::string_view text);

}  // namespace lumora::hostsdk::terminal
