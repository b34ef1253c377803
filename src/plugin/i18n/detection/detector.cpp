/*
 * Derives a hyphenated locale name from the POSIX locale environment variables.
 */
#include "plugin/i18n/detection/detector.h"

#include <cstdlib>

namespace lumora::i18n {

std::string LocaleFromPosixValue(const std::string& value) {
  // Cuts at the first '.' or '@', so "de_DE.UTF-8@euro" keeps "de_DE". With neither character, the
  // whole value is kept.
  std::string name = value.substr(0, value.find_first_of(".@"));
  if (name == "C" || name == "POSIX") return "";
  for (char& c : name) {
    if (c == '_') c = '-';
  }
  return name;
}

std::string SystemLocaleDetector::DetectLocale() const {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(var);
    // An empty variable is skipped like an unset one, but the first non-empty one decides even
    // when it maps to "", as "C" does.
    if (value != nullptr && *value != '\0') return LocaleFromPosixValue(value);
  }
  return "";
}

std::string SystemLocaleDetector::DetectLanguage() const {
  std::string locale = DetectLocale();
  return locale.substr(0, locale.find('-'));
}

}  // namespace lumora::i18n
