#include "util/json_text.h"

#include <gtest/gtest.h>

#include <memory>

namespace lumora {
namespace {

TEST(JsonText, HostEscapesForMarkupCharacters) {
  EXPECT_EQ(DumpJson(nlohmann::json{{"u", "<a & b>"}}), R"({"u":"\u003ca \u0026 b\u003e"})");
}

// The direct string writer must match the tree dump byte for byte: the
// metadata answer's golden files depend on it.
TEST(JsonText, DirectStringWriterMatchesTheTreeDump) {
  const std::string cases[] = {
      "",
      "plain text",
      "quote \" backslash \\ slash /",
      "\b\f\n\r\t",
      std::string("\x01\x1f\x7f nul:") + std::string(1, '\0'),
      "<tag> & more",
      "Ümlaut, 日本語, emoji \xF0\x9F\x98\x80",
      "bad utf-8 \xC3\x28 and \xFF end",
      "overlong \xC0\xAF, surrogate \xED\xA0\x80, too high \xF4\x90\x80\x80",
      "cut short \xE6\x97",
      "edges \xC2\x80 \xEF\xBF\xBF \xF0\x90\x80\x80 \xF4\x8F\xBF\xBF",
      "{{.CLI}} lm topic [--name] NAME",
  };
  for (const std::string& text : cases) {
    std::string direct;
    AppendJsonString(direct, text);
    EXPECT_EQ(direct, DumpJson(nlohmann::json(text))) << text;
  }
}

// The writer skips plain text sixteen bytes at a time: every byte that needs
// a look must be caught wherever it falls in or after such a word.
TEST(JsonText, DirectStringWriterCatchesSpecialBytesAtEveryOffset) {
  const std::string specials[] = {"\x01", "\x1f", "\"", "\\", "<", ">", "&", "\x7f", " ", "\xC3\xA9", "\xFF", "\xE6\x97",
                                  // three-byte forms on both sides of the quick check
                                  "\xE3\x81\x82\xE6\x97\xA5", "\xED\x9F\xBF", "\xED\xA0\x80", "\xE0\x80\x80",
                                  "\xE0\xA0\x80", "\xEF\xBF\xBF", "\xE3\x41\x82", "\xE3\x81\x82\xE3\x81"};
  for (const std::string& special : specials) {
    for (size_t at = 0; at <= 33; ++at) {
      std::string text = std::string(at, 'a') + special + std::string(33 - at, 'b');
      std::string direct;
      AppendJsonString(direct, text);
      EXPECT_EQ(direct, DumpJson(nlohmann::json(text))) << at << ": " << text;
      // Written in place, whole words are stored before they are checked:
      // all of it must stay within the promised room (a heap block of just
      // that size, so the sanitizer build sees any byte beyond).
      const size_t room = JsonStringBound(text.size());
      const std::unique_ptr<char[]> buffer(new char[room]);
      char* end = WriteJsonString(buffer.get(), text);
      EXPECT_EQ(std::string(buffer.get(), static_cast<size_t>(end - buffer.get())), direct) << at << ": " << text;
    }
  }
}

}  // namespace
}  // namespace lumora
