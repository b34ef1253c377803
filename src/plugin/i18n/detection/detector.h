// Asking the operating system for the user's locale.
#pragma once

#include <string>

namespace lumora::i18n {

class LocaleDetector {
 public:
  virtual ~LocaleDetector() = default;
  // Language and region joined by a hyphen ("fr-FR"), or "" when unknown.
  virtual std::string DetectLocale() const = 0;
  // The language part alone ("fr"), or "".
  virtual std::string DetectLanguage() const = 0;
};

// Reads LC_ALL, LC_MESSAGES and LANG, in that order (the first one set
// wins); "fr_CA.UTF-8" gives "fr-CA", "C" and "POSIX" give "".
class SystemLocaleDetector : public LocaleDetector {
 public:
  std::string DetectLocale() const override;
  std::string DetectLanguage() const override;
};

// The locale name carried by one POSIX locale value ("de_DE.UTF-8@euro"
// gives "de-DE").
std::string LocaleFromPosixValue(const std::string& value);

}  // namespace lumora::i18n
