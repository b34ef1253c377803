// Checks the translated catalogues as files, so a translator can run this
// test after every edit without rebuilding: same ids as English, the same
// placeholders, directives, line breaks and outer blanks, and no text left
// in English unless it is allow-listed in same_as_english/LOCALE.json.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/paths.h"

namespace lumora::i18n {
namespace {

using Entries = std::map<std::string, std::string>;

// en_US is the reference every test compares against, so it is not listed.
const char* const kTranslated[] = {"de_DE", "es_ES",  "fr_FR",   "it_IT",  "ja_JP",
                                   "ko_KR", "pt_BR", "zh_Hans", "zh_Hant"};
const char* const kSets[] = {"plugin", "sdk"};

// Parsing without exceptions turns a malformed file into a discarded value, which Load reports as
// not an array instead of aborting.
nlohmann::json ReadJson(const std::string& path) {
  std::ifstream in(path);
  EXPECT_TRUE(in.good()) << "cannot open " << path;
  std::stringstream text;
  text << in.rdbuf();
  return nlohmann::json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
}

// The catalogue as id -> text; a malformed entry fails the test.
Entries Load(const std::string& set, const std::string& locale) {
  std::string path = testing::SourceDir() + "/resources/" + set + "/" + locale + ".all.json";
  nlohmann::json doc = ReadJson(path);
  Entries out;
  if (!doc.is_array()) {
    ADD_FAILURE() << path << " is not a JSON array";
    return out;
  }
  for (const auto& e : doc) {
    // An entry must be an object with exactly these two string members, so an extra key makes it
    // malformed; a repeated id keeps its last text.
    bool ok = e.is_object() && e.size() == 2 && e.contains("id") && e["id"].is_string() &&
              e.contains("translation") && e["translation"].is_string();
    if (!ok) {
      ADD_FAILURE() << path << ": malformed entry " << e.dump();
      continue;
    }
    out[e["id"].get<std::string>()] = e["translation"].get<std::string>();
  }
  return out;
}

// Collects every non-overlapping match in order of appearance.
std::vector<std::string> AllMatches(const std::string& text, const std::regex& re) {
  std::vector<std::string> out;
  for (std::sregex_iterator it(text.begin(), text.end(), re), end; it != end; ++it)
    out.push_back(it->str());
  return out;
}

// What a translation must keep of its English text. Placeholders are named,
// so their order may change; printf directives are positional, so it may not.
struct Shape {
  // A multiset, so a placeholder used twice must appear twice in the translation, in any position.
  std::multiset<std::string> placeholders;
  std::vector<std::string> directives;
  long newlines = 0;
  long tabs = 0;
  // Blanks before the first and after the last non-blank character; a text of blanks only is kept
  // whole in leading.
  std::string leading, trailing;

  bool operator==(const Shape&) const = default;
};

Shape ShapeOf(const std::string& text) {
  static const std::regex placeholder(R"(\{\{\.[A-Za-z0-9_]+\}\})");
  // A directive is % with optional flags, width or precision followed by one of the listed verbs,
  // so %% counts too.
  static const std::regex directive(R"(%[-+# 0-9.]*[sdvtqfx%])");
  Shape s;
  auto names = AllMatches(text, placeholder);
  s.placeholders.insert(names.begin(), names.end());
  s.directives = AllMatches(text, directive);
  // The counts of breaks and tabs must match, not their positions.
  s.newlines = std::count(text.begin(), text.end(), '\n');
  s.tabs = std::count(text.begin(), text.end(), '\t');
  auto first = text.find_first_not_of(" \t\n");
  auto last = text.find_last_not_of(" \t\n");
  if (first == std::string::npos) {
    s.leading = text;
  } else {
    s.leading = text.substr(0, first);
    s.trailing = text.substr(last + 1);
  }
  return s;
}

// Leading and trailing are JSON-quoted, so tabs and newlines show as escapes in the failure
// report.
std::string Describe(const Shape& s) {
  std::string out = "placeholders:";
  for (const auto& p : s.placeholders) out += " " + p;
  out += " directives:";
  for (const auto& d : s.directives) out += " " + d;
  out += " newlines:" + std::to_string(s.newlines) + " tabs:" + std::to_string(s.tabs);
  out += " leading:" + nlohmann::json(s.leading).dump();
  out += " trailing:" + nlohmann::json(s.trailing).dump();
  return out;
}

// Texts no language translates: bare synopses, and texts whose words are
// all placeholders, options, constants (ID, KEY=VALUE) or config keys.
bool Untranslatable(const std::string& id, const std::string& text) {
  // regex_match needs the whole id to match, so the id must end in USAGE or USAGE_PUBLIC after a
  // hyphen or underscore.
  static const std::regex usage_id(R"(.*[-_]USAGE(_PUBLIC)?)");
  // A one-line text that starts with the lm synopsis and has a usage id counts as untranslatable
  // as it stands.
  if (text.rfind("{{.CLI}} lm ", 0) == 0 && text.find('\n') == std::string::npos &&
      std::regex_match(id, usage_id)) {
    return true;
  }
  // Blanks placeholders, directives, options, back-quoted text, tokens holding one of . _ = / :,
  // all-capital words of two or more characters, and the words Kafka and Lumora. For example,
  // {{.Name}}: min.insync.replicas=%s leaves only a colon and spaces, so no letter remains.
  static const std::regex noise(
      R"(\{\{\.[A-Za-z0-9_]+\}\}|%[-+# 0-9.]*[sdvtqfx%]|--?[A-Za-z][-A-Za-z0-9]*|`[^`]*`|)"
      R"([A-Za-z0-9_-]*[._=/:][A-Za-z0-9_.=/:-]*|\b[A-Z0-9_]{2,}\b|\bKafka\b|\bLumora\b)");
  std::string rest = std::regex_replace(text, noise, " ");
  return std::none_of(rest.begin(), rest.end(), [](unsigned char c) { return std::isalpha(c); });
}

// A file without the set's key gives an empty list, but the file must exist, since ReadJson flags
// one it cannot open.
std::set<std::string> AllowList(const std::string& set, const std::string& locale) {
  nlohmann::json doc = ReadJson(testing::SourceDir() + "/tests/plugin/i18n/same_as_english/" +
                                locale + ".json");
  std::set<std::string> out;
  if (doc.is_object() && doc.contains(set)) {
    for (const auto& id : doc[set]) out.insert(id.get<std::string>());
  }
  return out;
}

class Translations : public ::testing::TestWithParam<std::tuple<const char*, const char*>> {
 protected:
  // The parameter tuple is (set, locale).
  std::string set() const { return std::get<0>(GetParam()); }
  std::string locale() const { return std::get<1>(GetParam()); }
};

TEST_P(Translations, HoldExactlyTheEnglishIds) {
  Entries en = Load(set(), "en_US");
  Entries tr = Load(set(), locale());
  std::vector<std::string> missing, extra;
  for (const auto& [id, _] : en)
    if (!tr.count(id)) missing.push_back(id);
  for (const auto& [id, _] : tr)
    if (!en.count(id)) extra.push_back(id);
  EXPECT_TRUE(missing.empty()) << missing.size() << " missing, first: " << missing.front();
  EXPECT_TRUE(extra.empty()) << extra.size() << " unknown, first: " << extra.front();
}

TEST_P(Translations, KeepPlaceholdersDirectivesBreaksAndOuterBlanks) {
  Entries en = Load(set(), "en_US");
  Entries tr = Load(set(), locale());
  std::string report;
  int bad = 0;
  for (const auto& [id, text] : tr) {
    auto english = en.find(id);
    // Ids unknown to English are reported by the id test and skipped here.
    if (english == en.end()) continue;
    Shape want = ShapeOf(english->second), got = ShapeOf(text);
    if (want == got) continue;
    // All differences are counted, but only the first 20 are described.
    if (++bad <= 20) {
      report += "\n" + id + "\n  want " + Describe(want) + "\n  got  " + Describe(got);
    }
  }
  EXPECT_EQ(bad, 0) << bad << " texts differ in shape:" << report;
}

TEST_P(Translations, LeaveNothingInEnglishBeyondTheAllowList) {
  Entries en = Load(set(), "en_US");
  Entries tr = Load(set(), locale());
  std::set<std::string> allowed = AllowList(set(), locale());
  std::string report;
  int bad = 0;
  for (const auto& [id, text] : tr) {
    auto english = en.find(id);
    // Only texts identical to their English are examined.
    if (english == en.end() || english->second != text) continue;
    if (allowed.count(id) || Untranslatable(id, text)) continue;
    if (++bad <= 30) report += "\n  " + nlohmann::json(id).dump() + ": " + text;
  }
  EXPECT_EQ(bad, 0) << bad << " texts are still English:" << report;
  // The allow-list is for words a language borrows (Host, Port, OK), not a
  // way around translating.
  EXPECT_LE(allowed.size() * 20, std::max<std::size_t>(en.size(), 40))
      << "allow-list holds " << allowed.size() << " of " << en.size() << " ids";
}

// Runs every test for each set and locale pair, 2 by 9, with names such as plugin_de_DE.
INSTANTIATE_TEST_SUITE_P(AllLocales, Translations,
                         ::testing::Combine(::testing::ValuesIn(kSets),
                                            ::testing::ValuesIn(kTranslated)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param)) + "_" +
                                  std::get<1>(info.param);
                         });

TEST(TranslationShape, CatchesWhatATranslatorCanBreak) {
  const std::string english = "\nTopic {{.Name}} has %d partitions:\n\t%s ";
  // Changed words keep the shape; each broken text below loses exactly one kept property.
  EXPECT_EQ(ShapeOf(english), ShapeOf("\n{{.Name}} hat %d Partitionen:\n\t%s "));
  const char* const broken[] = {
      "Topic {{.Name}} hat %d Partitionen:\n\t%s ",     // leading break lost
      "\nTopic {{.Nme}} hat %d Partitionen:\n\t%s ",    // placeholder renamed
      "\nTopic {{.Name}} hat %s Partitionen:\n\t%d ",   // directives swapped
      "\nTopic {{.Name}} hat %d Partitionen: %s ",      // break and tab lost
      "\nTopic {{.Name}} hat %d Partitionen:\n\t%s",    // trailing blank lost
  };
  for (const char* text : broken) EXPECT_NE(ShapeOf(english), ShapeOf(text)) << text;
}

TEST(TranslationShape, OnlyWordlessTextsAndSynopsesAreUntranslatable) {
  EXPECT_TRUE(Untranslatable("X_USAGE", "{{.CLI}} lm topic [--name] NAME [--json]"));
  EXPECT_TRUE(Untranslatable("X_USAGE_PUBLIC", "{{.CLI}} lm topics [--filter FILTER]"));
  EXPECT_TRUE(Untranslatable("X-Y-USAGE", "{{.CLI}} lm mirroring-active-topics [--json]"));
  EXPECT_TRUE(Untranslatable("H", "ID"));
  EXPECT_TRUE(Untranslatable("H", "{{.Name}}: min.insync.replicas=%s"));
  EXPECT_FALSE(Untranslatable("H", "Topic name"));
  // A text that starts like a synopsis stays translatable when its id is not a usage id, and so
  // does a usage text with a second line.
  EXPECT_FALSE(Untranslatable("X_DESCRIPTION", "{{.CLI}} lm topic shows a topic"));
  EXPECT_FALSE(Untranslatable("X_USAGE", "{{.CLI}} lm topic\nShows a topic"));
}

}  // namespace
}  // namespace lumora::i18n
