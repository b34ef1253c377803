/*
 * Checks how the SDK picks a catalogue for the host's locale and translates with it.
 * MatchSdkLocale maps a locale setting to the name of a supported catalogue, or to "" when none
 * fits. SetLocale makes that choice for the whole process, so later calls to T read from it. Asset
 * returns the bytes of a bundled catalogue by its path.
 */
#include "hostsdk/i18n/i18n.h"

#include <gtest/gtest.h>

#include <set>

#include "hostsdk/i18n/assets.h"
#include "hostsdk/i18n/catalogue.h"
#include "hostsdk/i18n/locale_match.h"

namespace lumora::hostsdk::i18n {
namespace {

TEST(MatchSdkLocale, TriesTheTagThenItsParents) {
  // Case and separator do not matter ("DE-de" gives de_DE). A region falls back to its language's
  // catalogue (fr-CA gives fr_FR), and Chinese regions map to the two script catalogues. Unknown
  // or malformed tags give "".
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},           {"en_US", ""},           {"de_DE", "de_DE"},
      {"DE-de", "de_DE"}, {"fr-CA", "fr_FR"},      {"fr", "fr_FR"},
      {"zh_TW", "zh_Hant"}, {"zh-hk", "zh_Hant"},  {"zh_CN", "zh_Hans"},
      {"zh-SG", "zh_Hans"}, {"zh_Hant_TW", "zh_Hant"}, {"pt", "pt_BR"},
      {"en_GB", "en_US"}, {"xx_XX", ""},           {"not a tag!", ""},
  };
  for (const auto& [setting, want] : cases) EXPECT_EQ(MatchSdkLocale(setting), want) << setting;
  // Both Chinese catalogues begin with "zh"; either serves a bare "zh".
  std::string zh = MatchSdkLocale("zh");
  EXPECT_TRUE(zh == "zh_Hans" || zh == "zh_Hant") << zh;
}

TEST(SdkTranslate, FollowsTheHostLocale) {
  // SetLocale returns an empty status on success. The locale stays set for the calls that follow,
  // so the order of these blocks matters.
  ASSERT_FALSE(SetLocale("de_DE").has_value());
  EXPECT_EQ(T("FAILED"), "FEHLGESCHLAGEN");
  EXPECT_EQ(T("OK"), "OK");
  EXPECT_EQ(T("Please enter a number between 1 to {{.Count}}.", {{"Count", "4"}}),
            "Bitte geben Sie eine Zahl zwischen 1 und 4 ein.");

  ASSERT_FALSE(SetLocale("fr-CA").has_value());
  EXPECT_EQ(T("FAILED"), "ÉCHEC");  // fr-CA finds the French catalogue

  // English is set last, so the locale left behind is en_US.
  ASSERT_FALSE(SetLocale("en_US").has_value());
  EXPECT_EQ(T("FAILED"), "FAILED");
  EXPECT_EQ(T("Please enter a number between 1 to {{.Count}}.", {{"Count", "4"}}),
            "Please enter a number between 1 to 4.");
  EXPECT_EQ(T("NOT_IN_CATALOGUE"), "NOT_IN_CATALOGUE");
}

TEST(SdkAssets, EveryCatalogueHoldsTheTwentyThreeEnglishIds) {
  std::set<std::string> english;
  for (const char* l : kSupportedLocales) {
    // This lookup uses backslashes as separators; the missing-asset check below uses forward
    // slashes.
    auto bytes = Asset(std::string("i18n\\resources\\") + l + ".all.json");
    ASSERT_TRUE(bytes.ok()) << l;
    auto c = Catalogue::Parse(*bytes);
    ASSERT_TRUE(c.ok()) << l;
    auto all = c->Ids();
    std::set<std::string> ids(all.begin(), all.end());
    // The first catalogue's ids become the reference set, and every later catalogue must hold
    // exactly the same ids.
    if (english.empty()) english = ids;
    EXPECT_EQ(ids, english) << l;
    if (std::string(l) == "en_US") {
      // In the en_US catalogue every translation is its own id.
      for (const auto& id : all) EXPECT_EQ(c->Find(id), id);
    }
  }
  EXPECT_EQ(english.size(), 23u);
  EXPECT_EQ(english.count("\nEnter a number"), 1u);
  EXPECT_EQ(english.count("SSL_CERT_FILE cannot be used: {{.Error}}"), 1u);
  auto missing = Asset("i18n/resources/xx.all.json");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().message, "Asset i18n/resources/xx.all.json not found");
}

}  // namespace
}  // namespace lumora::hostsdk::i18n
