// The plugin's message catalogue: every user-visible text is an identifier
// looked up here, with "{{.Name}}" placeholders filled from Args.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "hostsdk/i18n/i18n.h"
#include "hostsdk/i18n/locale_match.h"
#include "util/expected.h"

namespace lumora::i18n {

using hostsdk::i18n::Args;
using hostsdk::i18n::kSupportedLocales;

struct Locale {
  std::string Detected;  // what the operating system reported, maybe empty
  std::string Active;    // the locale whose catalogue is in use
};

// Chooses the locale (host setting first, then the operating system's) and
// loads that one catalogue. Called once at program start, before any text is
// computed. An empty host_locale means "no setting". Fails when the chosen
// catalogue is missing or unreadable.
Status Init(const std::string& host_locale);

// Same as Init with an explicit detected locale (for tests).
Status InitWithDetected(const std::string& host_locale, const std::string& detected);

const Locale& CurrentLocale();

// Text of `id` in the active catalogue, or `id` itself when it has none.
std::string T(std::string_view id, const Args& args = {});
// The same for a text with at most one placeholder, "{{.name}}" (mostly
// "{{.CLI}}"): no Args map is built, the command table asks this hundreds of
// times at every start.
std::string T(std::string_view id, std::string_view name, std::string_view value);

}  // namespace lumora::i18n
