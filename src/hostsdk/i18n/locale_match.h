// Which SDK catalogue matches the host's locale setting.
#pragma once

#include <string>

namespace lumora::hostsdk::i18n {

// The supported locales, in the order that decides the language fallback;
// both the SDK's and the plugin's catalogues exist for each.
extern const char* const kSupportedLocales[10];

// The supported locale whose catalogue serves `host_locale`, or "" when
// English stays in use. The setting is read as a language tag ("fr_CA",
// "zh-TW", any letter case); the tag and then its shorter parents are tried
// against the supported locales.
std::string MatchSdkLocale(const std::string& host_locale);

}  // namespace lumora::hostsdk::i18n
