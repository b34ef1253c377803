/*
 * Checks Go-style formatting: verbs, widths, flags, rounding, missing operands and maps.
 */
#include "util/gofmt.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace lumora::gofmt {
namespace {

TEST(GoFormatTest, VerbsAndOperands) {
  std::map<std::string, std::vector<std::string>> headers = {{"Content-Type", {"application/json"}},
                                                             {"Accept", {"a", "b"}}};
  EXPECT_EQ(Sprintf("Response Headers: %v", headers),
            "Response Headers: map[Accept:[a b] Content-Type:[application/json]]");
  EXPECT_EQ(Sprintf("%s %.0fms %d%%", "x", 12.6, -3), "x 13ms -3%");
  EXPECT_EQ(Sprintf("%5d|%-4s|%05.1f|%q", 42, "ab", 3.14159, "a\"b"), "   42|ab  |003.1|\"a\\\"b\"");
  EXPECT_EQ(Sprintf("%d %s", 1), "1 %!s(MISSING)");
  EXPECT_EQ(Sprintf("%v", true), "true");
  // Sprint puts a space between two operands only when neither is a string: "a" then 1 gets none,
  // while 1 then 2 gets one.
  EXPECT_EQ(Sprint("a", 1, 2, "b", 3.5), "a1 2b3.5");
}

}  // namespace
}  // namespace lumora::gofmt
