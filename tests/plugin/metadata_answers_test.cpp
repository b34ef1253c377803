/*
 * Checks that the metadata answers carried in the program equal, byte for byte, the answers built
 * at run time from MetadataFor. This holds for each supported locale and for every public cloud
 * CLI name plus the private one. Lookups for an unknown locale or name must return empty. The
 * locale is global i18n state, so the first test ends by switching back to en_US.
 */
#include "plugin/metadata_answers.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "hostsdk/plugin/start.h"
#include "plugin/config/clouds.h"
#include "plugin/i18n/i18n.h"
#include "plugin/plugin.h"

namespace lumora {
namespace {

// The answers the executable carries must be the live answers byte for byte,
// in every language, for every CLI name.
TEST(MetadataAnswersTest, EveryCarriedAnswerIsTheLiveAnswer) {
  for (const char* locale : i18n::kSupportedLocales) {
    ASSERT_FALSE(i18n::InitWithDetected(locale, "").has_value()) << locale;
    // The carried answer is looked up by the locale that became active, not by the one requested.
    const std::string active = i18n::CurrentLocale().Active;
    std::vector<std::string_view> cli_names(std::begin(kPublicCloudNames),
                                            std::end(kPublicCloudNames));
    cli_names.push_back(kPrivateCLIName);
    for (std::string_view cli_name : cli_names) {
      hostsdk::PluginMetadata metadata = MetadataFor(std::string(cli_name));
      const std::string live = hostsdk::MetadataAnswer(metadata);
      const std::string_view carried = PrecomputedMetadataAnswer(active, cli_name);
      ASSERT_FALSE(carried.empty()) << active << " " << cli_name;
      EXPECT_TRUE(carried == live) << active << " " << cli_name;
    }
  }
  ASSERT_FALSE(i18n::InitWithDetected("en_US", "").has_value());
}

TEST(MetadataAnswersTest, NoAnswerForAnUnknownLocaleOrCLIName) {
  EXPECT_TRUE(PrecomputedMetadataAnswer("xx_XX", "nvcloud").empty());
  // Lookup is exact: "Nvcloud" differs from "nvcloud" only in case and still finds nothing.
  EXPECT_TRUE(PrecomputedMetadataAnswer("en_US", "Nvcloud").empty());
  EXPECT_FALSE(PrecomputedMetadataAnswer("en_US", "orbctl").empty());
}

}  // namespace
}  // namespace lumora
