/*
 * Tests how a POSIX locale value becomes a language tag, and how SystemLocaleDetector reads
 * LC_ALL, LC_MESSAGES and LANG in that order. EnvGuard saves those three variables when it is
 * built and restores or unsets them when it is destroyed, so a test may change them freely.
 */
#include "plugin/i18n/detection/detector.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace lumora::i18n {
namespace {

TEST(LocaleFromPosixValue, KeepsLanguageAndRegion) {
  // Codeset and modifier are dropped and the underscore becomes a hyphen; C and POSIX, with or
  // without a codeset, give the empty string.
  EXPECT_EQ(LocaleFromPosixValue("fr_CA.UTF-8"), "fr-CA");
  EXPECT_EQ(LocaleFromPosixValue("de_DE@euro"), "de-DE");
  EXPECT_EQ(LocaleFromPosixValue("de_DE.ISO-8859-15@euro"), "de-DE");
  EXPECT_EQ(LocaleFromPosixValue("en"), "en");
  EXPECT_EQ(LocaleFromPosixValue("C"), "");
  EXPECT_EQ(LocaleFromPosixValue("C.UTF-8"), "");
  EXPECT_EQ(LocaleFromPosixValue("POSIX"), "");
}

// Sets the three locale variables for one test and restores them after.
class EnvGuard {
 public:
  EnvGuard() {
    for (int i = 0; i < 3; ++i) {
      const char* v = std::getenv(kVars[i]);
      if (v) saved_[i] = v;
    }
  }
  ~EnvGuard() {
    for (int i = 0; i < 3; ++i) {
      if (saved_[i]) setenv(kVars[i], saved_[i]->c_str(), 1);
      else unsetenv(kVars[i]);
    }
  }
  // A null argument unsets its variable, unlike an empty string, which stays set.
  void Set(const char* lc_all, const char* lc_messages, const char* lang) {
    const char* values[3] = {lc_all, lc_messages, lang};
    for (int i = 0; i < 3; ++i) {
      if (values[i]) setenv(kVars[i], values[i], 1);
      else unsetenv(kVars[i]);
    }
  }

 private:
  static constexpr const char* kVars[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  std::optional<std::string> saved_[3];
};

TEST(SystemLocaleDetector, FirstSetVariableWins) {
  EnvGuard env;
  SystemLocaleDetector d;
  env.Set(nullptr, nullptr, "fr_CA.UTF-8");
  EXPECT_EQ(d.DetectLocale(), "fr-CA");
  EXPECT_EQ(d.DetectLanguage(), "fr");
  // An empty LC_ALL counts as unset and falls through to LC_MESSAGES.
  env.Set("", "ja_JP.UTF-8", "fr_CA.UTF-8");
  EXPECT_EQ(d.DetectLocale(), "ja-JP");
  env.Set("zh_TW", "ja_JP.UTF-8", "fr_CA.UTF-8");
  EXPECT_EQ(d.DetectLocale(), "zh-TW");
  // A set C value still takes precedence and yields empty rather than falling through to
  // LC_MESSAGES.
  env.Set("C", "ja_JP.UTF-8", nullptr);
  EXPECT_EQ(d.DetectLocale(), "");
  env.Set(nullptr, nullptr, nullptr);
  EXPECT_EQ(d.DetectLocale(), "");
  EXPECT_EQ(d.DetectLanguage(), "");
}

}  // namespace
}  // namespace lumora::i18n
