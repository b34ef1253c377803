// The user's language, end to end: the host's locale setting or the system
// locale picks the plugin's and the host SDK's catalogues, and tables stay
// aligned when their texts are double-width.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

#include "support/lm_support.h"

namespace lumora::testing {
namespace {

using ::testing::AllOf;
using ::testing::EndsWith;
using ::testing::Eq;
using ::testing::StartsWith;

// A catalogue text as the source tree holds it, so the expectations follow
// the translators' wording instead of repeating it.
std::string Text(const std::string& set, const std::string& locale, const std::string& id) {
  std::ifstream in(SourceDir() + "/resources/" + set + "/" + locale + ".all.json");
  std::stringstream body;
  body << in.rdbuf();
  std::string found;
  for (const auto& entry : nlohmann::json::parse(body.str())) {
    if (entry["id"] == id) found = entry["translation"];
  }
  EXPECT_FALSE(found.empty()) << locale << " has no " << id;
  return found;
}

// Terminal columns of UTF-8 text: East Asian ideographs and kana take two.
size_t DisplayWidth(const std::string& text) {
  size_t width = 0;
  for (size_t i = 0; i < text.size();) {
    unsigned char c = text[i];
    size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t cp = len == 1 ? c : c & (0x3F >> (len - 1));
    for (size_t k = 1; k < len && i + k < text.size(); ++k) cp = (cp << 6) | (text[i + k] & 0x3F);
    bool wide = (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) ||
                (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
                (cp >= 0xFF00 && cp <= 0xFF60);
    width += wide ? 2 : 1;
    i += len;
  }
  return width;
}

// The display column at which each cell of a table line starts (cells are
// separated by three or more blanks).
std::vector<size_t> CellStarts(const std::string& line) {
  std::vector<size_t> starts;
  static const std::regex cell(R"([^ ]+( [^ ]+)*)");
  for (std::sregex_iterator it(line.begin(), line.end(), cell), end; it != end; ++it) {
    starts.push_back(DisplayWidth(line.substr(0, it->position())));
  }
  return starts;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The line starting with `header` and the three rows under it start their
// cells in the same terminal columns, though the header is wide text whose
// bytes are three per column.
MATCHER_P(AlignsThreeRowsUnder, header, "") {
  const std::vector<std::string> lines = Lines(arg);
  const auto at = std::find_if(lines.begin(), lines.end(),
                               [&](const std::string& l) { return l.rfind(header, 0) == 0; });
  if (lines.end() - at < 4) {
    *result_listener << "has no header line with three rows under it";
    return false;
  }
  if (DisplayWidth(*at) >= at->size()) {
    *result_listener << "has a header of narrow text: " << *at;
    return false;
  }
  const std::vector<size_t> starts = CellStarts(*at);
  if (starts.size() != 4) {
    *result_listener << "has a header of " << starts.size() << " cells: " << *at;
    return false;
  }
  for (int row = 1; row <= 3; ++row) {
    if (CellStarts(at[row]) != starts) {
      *result_listener << "has a row out of line: " << at[row];
      return false;
    }
  }
  return true;
}

class LocaleE2E : public CaseSuite {};

TEST_F(LocaleE2E, HostSettingGivesGermanPluginAndSdkTexts) {
  const std::string header = Text("plugin", "de_DE", "TOPIC_NAME");
  EXPECT_NE(header, Text("plugin", "en_US", "TOPIC_NAME"));
  EXPECT_EQ(Text("sdk", "de_DE", "FAILED"), "FEHLGESCHLAGEN");
  const std::string failure = Text("plugin", "de_DE", "API_REQUEST_FAILURE");
  const std::string first_line = failure.substr(0, failure.find('\n') + 1);
  const nlohmann::json german = {{"Locale", "de_DE"}};
  const E2ECase cases[] = {
      {.title = "a listing", .args = {"topics"}, .setup = Seeded("empty", 2),
       .out = header + "   \nbench-topic-00000   \nbench-topic-00001   \n" + Text("sdk", "de_DE", "OK") + "\n",
       .requests = {"GET /admin/topics?mode=cli&page=1"}, .host = german},
      // The incident id is new for every answer.
      {.title = "a failure", .args = {"topic", "absent"}, .setup = Seeded("empty", 2), .status = 1,
       .requests = {"GET /admin/topics/absent?mode=cli"},
       .err_matches = AllOf(StartsWith("FEHLGESCHLAGEN\n" + first_line + "Fehlerantwort vom Server. Fehlercode: 40401. "
                                       "Vorfalls-ID: "),
                            EndsWith(". Topic 'absent' not found.\n\n")),
       .host = german},
  };
  for (const E2ECase& c : cases) Check(c);
}

TEST_F(LocaleE2E, SystemLocaleChoosesTheCatalogueWithoutAHostSetting) {
  struct Speaks {
    std::string lang;
    std::string locale;  // the plugin catalogue that must speak
  };
  const Speaks languages[] = {
      {"zh_TW.UTF-8", "zh_Hant"},
      {"zh_CN.UTF-8", "zh_Hans"},
      {"fr_CA.UTF-8", "en_US"},  // only a bare language falls back to a region
      {"ja", "ja_JP"},
      {"C", "en_US"},
  };
  for (const Speaks& s : languages) {
    // The host has no setting, so the SDK's words stay English.
    Check({.title = s.lang, .args = {"topics"}, .setup = Seeded("empty", 1),
           .out = Text("plugin", s.locale, "TOPIC_NAME") + "   \nbench-topic-00000   \nOK\n",
           .requests = {"GET /admin/topics?mode=cli&page=1"}, .host = {{"Locale", ""}}, .env = {{"LANG", s.lang}}});
  }
}

TEST_F(LocaleE2E, JapaneseTablesAlignByDisplayWidth) {
  Check({.title = "a topic's partitions", .args = {"topic", "orders"},
         .setup = Called("POST", "/admin/topics", R"({"name":"orders","partition_count":3})"),
         .requests = {"GET /admin/topics/orders?mode=cli"},
         .out_matches = AllOf(Eq("トピック orders の詳細\n"
                                 "トピック名   内部    パーティション数   レプリケーション係数   \n"
                                 "orders       false   3                  3   \n\n"
                                 "トピック orders のパーティションの詳細\n"
                                 "パーティション ID   リーダー   レプリカ   同期済み   \n"
                                 "0                   0          [0 1 2]    [0 1 2]   \n"
                                 "1                   1          [1 2 0]    [1 2 0]   \n"
                                 "2                   2          [2 0 1]    [2 0 1]   \n\n"
                                 "トピック orders の構成パラメーターはありません\nOK\n"),
                              AlignsThreeRowsUnder(Text("plugin", "ja_JP", "TOPIC_PARTITION_ID"))),
         .host = {{"Locale", "ja_JP"}}});
}

}  // namespace
}  // namespace lumora::testing
