/*
 * Checks the catalogue files stored as assets: that one file per supported locale is stored, how
 * Asset resolves names and reports misses, that every locale holds the same ids as English, and
 * that chosen English and German texts match word for word. Load fetches a locale's asset through
 * CatalogueResourceName and parses it with Catalogue::Parse. On failure it records the error and
 * returns an empty catalogue, so one bad locale fails its own checks without stopping the others.
 */
#include <gtest/gtest.h>

#include <set>

#include "hostsdk/i18n/catalogue.h"
#include "plugin/i18n/assets.h"
#include "plugin/i18n/i18n.h"
#include "plugin/i18n/locale_choice.h"

namespace lumora::i18n {
namespace {

using hostsdk::i18n::Catalogue;

Catalogue Load(const std::string& locale) {
  auto bytes = Asset(CatalogueResourceName(locale));
  EXPECT_TRUE(bytes.ok()) << bytes.error().message;
  // When the asset is missing an empty array is parsed, so only the read failure is reported.
  auto c = Catalogue::Parse(bytes.ok() ? *bytes : "[]");
  EXPECT_TRUE(c.ok()) << locale << ": " << c.error().message;
  return c.ok() ? std::move(*c) : Catalogue();
}

// A set makes the comparison ignore order and duplicates.
std::set<std::string> Ids(const Catalogue& c) {
  auto ids = c.Ids();
  return std::set<std::string>(ids.begin(), ids.end());
}

// The stored asset names must equal the resource names of kSupportedLocales, with no extra file
// and none missing.
TEST(Assets, EveryLocaleIsStoredAndNothingElse) {
  std::set<std::string> want;
  for (const char* l : kSupportedLocales) want.insert(CatalogueResourceName(l));
  auto names = AssetNames();
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), want);
}

TEST(Assets, BackslashesCountAsSlashesAndErrorsNameTheRequest) {
  auto plain = Asset("plugin/i18n/resources/en_US.all.json");
  // A name written with backslashes must find the same bytes as the slash form.
  auto windows = Asset("plugin\\i18n\\resources\\en_US.all.json");
  ASSERT_TRUE(plain.ok());
  ASSERT_TRUE(windows.ok());
  EXPECT_EQ(*plain, *windows);
  EXPECT_EQ(plain->substr(0, 7), "[{\"id\":");  // stored without layout whitespace

  auto missing = Asset("plugin\\i18n\\resources\\xx.all.json");
  ASSERT_FALSE(missing.ok());
  // The error quotes the name as requested, backslashes kept.
  EXPECT_EQ(missing.error().message, "Asset plugin\\i18n\\resources\\xx.all.json not found");
}

TEST(Catalogues, EveryLocaleHasTheEnglishIds) {
  std::set<std::string> english = Ids(Load("en_US"));
  // The message-id test of the commands checks that the code's ids are all
  // here; this one that no language lacks one or has one too many.
  EXPECT_GT(english.size(), 700u) << "the English catalogue was read";
  for (const char* l : kSupportedLocales) EXPECT_EQ(Ids(Load(l)), english) << l;
}

TEST(Catalogues, EnglishTextsAreExact) {
  Catalogue en = Load("en_US");
  // Find returns the raw catalogue text, so placeholders such as {{.CLI}} and directives such as
  // %s are compared unformatted.
  const std::pair<const char*, const char*> cases[] = {
      {"NO_INIT",
       "Lumora plugin is not initialized with API URL. Run '{{.CLI}} lm init' to initialize "
       "configuration settings."},
      {"CMD_NEXT_PAGE_PROMPT", "Show next page? ({{.CurrentPage}} of {{.TotalPages}})"},
      {"TOPIC_ARG_CONFIG",
       "Optional. Set a configuration option for the topic as a `KEY=VALUE` pair.\n\t Multiple "
       "--config options can be specified.\n\t Each '--config' option can specify a "
       "semicolon-delimited list of assignments.\n\tThe following is a list of valid "
       "configuration keys:{{.ConfigKeys}}"},
      {"PARSING_CONFIGS_FAILED_KEY",
       "{{.ConfigValue}}\nConfiguration key '{{.ConfigKey}}' is not valid. See '{{.CLI}} lm help "
       "{{.Command}}' for a list of valid configuration keys."},
      {"API_REQUEST_FAILURE", "Lumora API request failed:\n{{.Error}}"},
      {"CLUSTER_BROKERS_HEADER", "\nDetails for brokers"},
      {"API_ENDPOINT", "API Endpoint:\t\t{{.API}}"},
      {"TOPIC-PARTITION-SET_REPLICAS_PARSE_ERROR",
       "A replica assignment could not be parsed. An assignment should be in the form "
       "'PARTITION_ID=BROKER_ID:BROKER_ID:...' where all partition ids and broker ids are "
       "integers"},
      {"MIRRORING-TOPIC-SELECTION-SET-SUCCESS",
       "Mirroring topic selection successfully replaced with '%s'."},
      {"v10_0_COMMAND_NOT_SUPPORTED", "This command is not supported in Lumora v10.0 and later."},
      {"CERTS_PROMPT_RESPONSE_ERROR", "Invalid response. Response may only be 'y' or 'n'"},
      {"BROKER-CONFIG_USAGE",
       "{{.CLI}} lm broker-config [--broker] ID [--filter FILTER] [--verbose] [--json]"},
      {"GEOREPLICATOR-PAUSE_ARG_NAME", "Geo-replicator name."},
      {"INIT_NO_ORVIS_ENDPOINT",
       "The Orvis Common Services endpoint could not be found.\nYou may need to run '{{.CLI}} "
       "login'"},
      {"KAFKAUSER_NAME_HEADER", "KafkaUser name"},
      {"GROUP_RESET_ARG_INVALID_DATETIME_VALUE",
       "Datetime value must conform to ISO8601 format 'YYYY-MM-DDTHH:mm:SS.sss[\xC2\xB1hh:mm|Z]'."},
  };
  for (const auto& [id, text] : cases) {
    auto got = en.Find(id);
    // Asserting presence first keeps the dereference below from reading an empty optional.
    ASSERT_TRUE(got.has_value()) << id;
    EXPECT_EQ(*got, text) << id;
  }
  // Ids that callers print on purpose because no catalogue holds them.
  for (const char* id : {"SCHEMAS_STATE_UNKNOWN"}) {
    EXPECT_FALSE(en.Find(id).has_value()) << id;
  }
}

// CMD_NEXT_PAGE_PROMPT is checked in English above, so a German text here shows that the de_DE
// file itself was loaded.
TEST(Catalogues, GermanDiffersFromEnglish) {
  Catalogue de = Load("de_DE");
  EXPECT_EQ(*de.Find("TOPICS_DESCRIPTION"), "Topics auflisten.");
  EXPECT_EQ(*de.Find("CMD_NEXT_PAGE_PROMPT"),
            "Nächste Seite anzeigen? ({{.CurrentPage}} von {{.TotalPages}})");
}

}  // namespace
}  // namespace lumora::i18n
