// The user's language, end to end: the host's locale setting or the system
// locale picks the plugin's and the host SDK's catalogues, and tables stay
// aligned when their texts are double-width.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "support/lm_support.h"

namespace lumora::testing {
namespace {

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

class LocaleE2E : public SandboxSuite {
 protected:
  // A logged-in home whose host configuration names `locale` ("" for none).
  void LogIn(TempHome& home, const std::string& locale) {
    LogInPublic(home, Sandbox());
    StoreSandboxEndpoints(home, Sandbox());
    nlohmann::json config = home.ReadHostConfig();
    config["Locale"] = locale;
    WriteJsonFile(home.HostConfigPath(), config);
  }
};

TEST_F(LocaleE2E, HostSettingGivesGermanPluginAndSdkTexts) {
  Sandbox().Reset("empty", 2);
  TempHome home;
  LogIn(home, "de_DE");

  RunResult listed = RunLumora({"topics"}, home.Env());
  std::string header = Text("plugin", "de_DE", "TOPIC_NAME");
  EXPECT_NE(header, Text("plugin", "en_US", "TOPIC_NAME"));
  EXPECT_EQ(listed.stdout_text, header + "   \nbench-topic-00000   \nbench-topic-00001   \n" +
                                    Text("sdk", "de_DE", "OK") + "\n");
  EXPECT_EQ(listed.exit_status, 0);

  RunResult missing = RunLumora({"topic", "absent"}, home.Env());
  EXPECT_EQ(missing.stdout_text, "");
  EXPECT_EQ(Text("sdk", "de_DE", "FAILED"), "FEHLGESCHLAGEN");
  std::string failure = Text("plugin", "de_DE", "API_REQUEST_FAILURE");
  std::string first_line = failure.substr(0, failure.find('\n') + 1);
  EXPECT_EQ(missing.stderr_text.rfind("FEHLGESCHLAGEN\n" + first_line, 0), 0u)
      << missing.stderr_text;
  EXPECT_EQ(missing.exit_status, 1);
}

TEST_F(LocaleE2E, SystemLocaleChoosesTheCatalogueWithoutAHostSetting) {
  Sandbox().Reset("empty", 1);
  struct Case {
    std::string lang;
    std::string locale;  // the plugin catalogue that must speak
  };
  const Case cases[] = {
      {"zh_TW.UTF-8", "zh_Hant"},
      {"zh_CN.UTF-8", "zh_Hans"},
      {"fr_CA.UTF-8", "en_US"},  // only a bare language falls back to a region
      {"ja", "ja_JP"},
      {"C", "en_US"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    TempHome home;
    LogIn(home, "");
    EnvVars env = home.Env();
    env["LANG"] = c.lang;
    RunResult r = RunLumora({"topics"}, env);
    // The host has no setting, so the SDK's words stay English.
    EXPECT_EQ(r.stdout_text,
              Text("plugin", c.locale, "TOPIC_NAME") + "   \nbench-topic-00000   \nOK\n");
    EXPECT_EQ(r.exit_status, 0);
  }
}

TEST_F(LocaleE2E, JapaneseTablesAlignByDisplayWidth) {
  Sandbox().Reset("empty");
  Sandbox().CallAuthorized("POST", "/admin/topics", R"({"name":"orders","partition_count":3})");
  TempHome home;
  LogIn(home, "ja_JP");

  RunResult r = RunLumora({"topic", "orders"}, home.Env());
  ASSERT_EQ(r.exit_status, 0) << r.stderr_text;
  std::vector<std::string> lines = Lines(r.stdout_text);
  std::string header = Text("plugin", "ja_JP", "TOPIC_PARTITION_ID");
  auto at = std::find_if(lines.begin(), lines.end(),
                         [&](const std::string& l) { return l.rfind(header, 0) == 0; });
  ASSERT_NE(at, lines.end()) << r.stdout_text;
  // Wide text: the header has fewer terminal columns than bytes.
  ASSERT_LT(DisplayWidth(*at), at->size()) << *at;

  // The header and the three partition rows start their cells in the same
  // terminal columns, though the header's bytes are three per column.
  std::vector<size_t> starts = CellStarts(*at);
  ASSERT_EQ(starts.size(), 4u) << *at;
  for (int row = 1; row <= 3; ++row) {
    EXPECT_EQ(CellStarts(at[row]), starts) << at[row];
  }
}

}  // namespace
}  // namespace lumora::testing
