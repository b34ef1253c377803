/*
 * Checks the ASCII-only string helpers through case tables: lowercasing, case-blind comparison,
 * trimming a chosen set of bytes, and splitting on one separator byte. Bytes past ASCII and
 * embedded NULs are included so that only A-Z and a-z are ever folded.
 */
#include "util/strings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumora {
namespace {

TEST(Lower, FoldsAsciiLettersOnly) {
  struct Case {
    std::string text, lower;
  } cases[] = {
      {"", ""},
      {"AbC-xYz_09", "abc-xyz_09"},
      {"@[`{", "@[`{"},  // the neighbours of A-Z and a-z
      {"\xC3\x84rger \xC9", "\xC3\x84rger \xC9"},  // bytes past ASCII stay as they are
  };
  for (const Case& c : cases) EXPECT_EQ(Lower(c.text), c.lower) << c.text;
}

// Each pair is compared in both orders, so the result must not depend on argument order. 0xC4 and
// 0xE4 differ by 0x20 like an ASCII case pair, yet must stay unequal. The strings with an embedded
// NUL are built with length 3, so the comparison must run on the full length and not stop at the
// NUL.
TEST(EqualFold, ComparesWithoutCase) {
  struct Case {
    std::string a, b;
    bool equal;
  } cases[] = {
      {"", "", true},          {"Content-Type", "content-TYPE", true}, {"off", "OFF", true},
      {"off", "of", false},    {"off", "offf", false},                 {"@", "`", false},
      {"[", "{", false},       {"\xC4", "\xE4", false},                {std::string("a\0b", 3), std::string("A\0B", 3), true},
      {std::string("a\0b", 3), "a", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EqualFold(c.a, c.b), c.equal) << c.a << " / " << c.b;
    EXPECT_EQ(EqualFold(c.b, c.a), c.equal) << c.b << " / " << c.a;
  }
}

TEST(Trim, RemovesTheGivenBlanksAtBothEnds) {
  struct Case {
    std::string text;
    std::string blanks;
    std::string trimmed;
  } cases[] = {
      {"", std::string(kWhitespace), ""},
      {" \t\n\r\v\f", std::string(kWhitespace), ""},
      {" \t a b \r\n", std::string(kWhitespace), "a b"},
      {"\fx\v", std::string(kWhitespace), "x"},
      {" \ta\t ", " ", "\ta\t"},
      {"   ", " ", ""},
      {" \t a \t\n", " \t", "a \t\n"},
      {"--x--", "-", "x"},
      {"inner  space", " ", "inner  space"},
  };
  // Trim and TrimView must agree; only bytes in the blanks set are removed, so with " " the tabs
  // in " \ta\t " stay.
  for (const Case& c : cases) {
    EXPECT_EQ(Trim(c.text, c.blanks), c.trimmed) << "[" << c.text << "]";
    EXPECT_EQ(TrimView(c.text, c.blanks), c.trimmed) << "[" << c.text << "]";
  }
  // Called without a blanks set, Trim here removes spaces, a tab and a newline.
  EXPECT_EQ(Trim("  \tkey\n"), "key");
}

TEST(Split, KeepsOrDropsEmptyPieces) {
  using Pieces = std::vector<std::string>;
  struct Case {
    std::string text;
    Pieces all, non_empty;
  } cases[] = {
      {"", {""}, {}},
      {"a", {"a"}, {"a"}},
      {"a,b", {"a", "b"}, {"a", "b"}},
      {"a,,b", {"a", "", "b"}, {"a", "b"}},
      {",a,", {"", "a", ""}, {"a"}},
      {",", {"", ""}, {}},
      {"a b, c", {"a b", " c"}, {"a b", " c"}},
  };
  // Split keeps empty pieces, so n separators give n + 1 pieces: ",a," gives 3, and "" gives one
  // empty piece. SplitNonEmpty drops the empty pieces but does not trim, so " c" keeps its space.
  for (const Case& c : cases) {
    EXPECT_EQ(Split(c.text, ','), c.all) << c.text;
    EXPECT_EQ(SplitNonEmpty(c.text, ','), c.non_empty) << c.text;
  }
  EXPECT_EQ(SplitNonEmpty("/v1/topics//x/", '/'), (Pieces{"v1", "topics", "x"}));
}

}  // namespace
}  // namespace lumora
