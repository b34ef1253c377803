#include "hostsdk/terminal/table.h"

#include <gtest/gtest.h>

#include <sstream>

#include "hostsdk/terminal/color_guard.h"

namespace lumora::hostsdk::terminal {
namespace {

using testing::ColorGuard;

std::string Render(std::vector<std::string> headers, std::vector<std::vector<std::string>> rows) {
  std::ostringstream out;
  PrintableTable table(out, std::move(headers));
  for (auto& row : rows) table.Add(std::move(row));
  table.Print();
  return out.str();
}

struct LayoutCase {
  const char* name;
  std::vector<std::string> headers;
  std::vector<std::vector<std::string>> rows;
  std::string expected;
};

class TableLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(TableLayoutTest, AlignsByVisibleWidthWithThreeBlankSeparators) {
  ColorGuard guard(false);
  EXPECT_EQ(Render(GetParam().headers, GetParam().rows), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TableLayoutTest,
    ::testing::Values(
        LayoutCase{"short_cell_padded_to_longest",
                   {"ID", "Value"},
                   {{"a", "1"}, {"abcdef", "2"}},
                   "ID       Value   \n"
                   "a        1   \n"
                   "abcdef   2   \n"},
        LayoutCase{"wide_characters_take_two_columns",
                   {"Name", "N"},
                   {{"日本", "1"}, {"e\xcc\x81", "2"}},
                   "Name   N   \n"
                   "日本   1   \n"
                   "e\xcc\x81      2   \n"},
        LayoutCase{"multi_line_cell_spreads_the_row",
                   {"K", "Lines"},
                   {{"key", "one\ntwo"}, {"k2", "x"}},
                   "K     Lines   \n"
                   "key   one   \n"
                   "      two   \n"
                   "k2    x   \n"},
        LayoutCase{"last_column_unpadded",
                   {"A", "B", "C"},
                   {{"1", "long text", "z"}, {"2", "b", "zzzz"}},
                   "A   B           C   \n"
                   "1   long text   z   \n"
                   "2   b           zzzz   \n"},
        LayoutCase{"no_rows_prints_header_only", {"Topic name"}, {}, "Topic name   \n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TableTest, ColouredCellsArePaddedByTheirVisibleWidth) {
  ColorGuard guard(true);
  const std::string name = "\x1b[36;1mab\x1b[0m";  // as EntityNameColor makes it
  const std::string out = Render({"H", "Name", "X"}, {{"1", name, "z"}, {"2", "abcd", "z"}});
  EXPECT_EQ(out,
            "\x1b[1mH\x1b[0m   \x1b[1mName\x1b[0m   \x1b[1mX\x1b[0m   \n"
            "\x1b[36;1m1\x1b[0m   " + name + "     z   \n"
            "\x1b[36;1m2\x1b[0m   abcd   z   \n");
}

TEST(TableTest, LaterPrintWritesOnlyNewRowsAndKeepsWidths) {
  ColorGuard guard(false);
  std::ostringstream out;
  PrintableTable table(out, {"Name", "P"});
  table.Add({"orders-long", "1"});
  table.Print();
  table.Add({"x", "2"});
  table.Print();
  EXPECT_EQ(out.str(),
            "Name          P   \n"
            "orders-long   1   \n"
            "x             2   \n");
}

}  // namespace
}  // namespace lumora::hostsdk::terminal
