/*
 * Tests ChooseLocale, which picks a catalogue name from the host's locale setting and the detected
 * system locale. Also tests the resource name built from that choice, and InitWithDetected, which
 * activates the choice so that T returns its texts. The Init tests change the active locale for
 * the whole process, so each ends with English active.
 */
#include "plugin/i18n/locale_choice.h"

#include <gtest/gtest.h>

#include "plugin/i18n/i18n.h"

namespace lumora::i18n {
namespace {

struct ChoiceCase {
  std::string host, detected, want;
};

TEST(ChooseLocale, FollowsHostThenSystemThenFallbacks) {
  // Host settings are matched as written, so en-US and de-de have no catalogue and fall through to
  // detection. Detected tags match regardless of case, Chinese regions map to Hans or Hant, and a
  // bare language takes its catalogue's region. fr-CA goes to en_US, not fr_FR.
  const ChoiceCase cases[] = {
      {"de_DE", "fr-FR", "de_DE"},
      {"/de_DE/", "fr-FR", "/de_DE/"},  // taken as written; the resource name drops the slashes
      // A setting without a catalogue falls through to the system's locale.
      {"xx_weird", "fr-FR", "fr_FR"},
      {"pl_PL", "", "en_US"},
      {"en-US", "", "en_US"},
      {"de-de", "zh-TW", "zh_Hant"},
      {"", "fr-FR", "fr_FR"},
      {"", "ZH-hans", "zh_Hans"},
      {"", "zh-TW", "zh_Hant"},
      {"", "zh-HK", "zh_Hant"},
      {"", "zh-CN", "zh_Hans"},
      {"", "zh-SG", "zh_Hans"},
      {"", "fr-CA", "en_US"},
      {"", "zh", "zh_Hans"},
      {"", "en", "en_US"},
      {"", "PT", "pt_BR"},
      {"", "xy", "en_US"},
      {"", "", "en_US"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ChooseLocale(c.host, c.detected), c.want) << c.host << " / " << c.detected;
  }
}

TEST(CatalogueResourceName, DropsSurroundingSlashes) {
  EXPECT_EQ(CatalogueResourceName("en_US"), "plugin/i18n/resources/en_US.all.json");
  EXPECT_EQ(CatalogueResourceName("/de_DE/"), "plugin/i18n/resources/de_DE.all.json");
}

TEST(Init, HostSettingSelectsGerman) {
  ASSERT_FALSE(InitWithDetected("de_DE", "fr-FR").has_value());
  EXPECT_EQ(CurrentLocale().Active, "de_DE");
  EXPECT_EQ(CurrentLocale().Detected, "fr-FR");
  EXPECT_EQ(T("TOPICS_DESCRIPTION"), "Topics auflisten.");
  // The CLI argument fills the {{.CLI}} placeholder of the German text.
  EXPECT_EQ(T("NO_INIT", {{"CLI", "orbctl"}}),
            "Das Lumora-Plug-in ist nicht mit einer API-URL initialisiert. Führen Sie 'orbctl lm "
            "init' aus, um die Konfigurationseinstellungen zu initialisieren.");
  ASSERT_FALSE(InitWithDetected("", "en").has_value());
}

TEST(Init, SystemLocaleWhenHostSettingIsEmpty) {
  ASSERT_FALSE(InitWithDetected("", "zh-TW").has_value());
  EXPECT_EQ(CurrentLocale().Active, "zh_Hant");
  // Empty host setting and empty detection together end at en_US.
  ASSERT_FALSE(InitWithDetected("", "").has_value());
  EXPECT_EQ(CurrentLocale().Active, "en_US");
  EXPECT_EQ(T("TOPICS_DESCRIPTION"), "List the topics.");
}

TEST(Init, HostSettingWithoutCatalogueFallsThroughToDetection) {
  ASSERT_FALSE(InitWithDetected("de_DE", "").has_value());
  ASSERT_FALSE(InitWithDetected("pl_PL", "").has_value());
  EXPECT_EQ(CurrentLocale().Active, "en_US");
  EXPECT_EQ(T("TOPICS_DESCRIPTION"), "List the topics.");
  // en-US is not taken as en_US, so the detected de-DE decides.
  ASSERT_FALSE(InitWithDetected("en-US", "de-DE").has_value());
  EXPECT_EQ(CurrentLocale().Active, "de_DE");
  ASSERT_FALSE(InitWithDetected("", "en").has_value());
}

}  // namespace
}  // namespace lumora::i18n
