#include "plugin/commands/utils/json_listing.h"

#include <gtest/gtest.h>

namespace lumora::commands {
namespace {

// The items of a page go out as the service wrote them; anything that is
// not one JSON array is no page of a listing.
TEST(ArrayItems, TheTextBetweenTheBrackets) {
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {R"(["a","b"])", R"("a","b")"},
      {" [ {\"x\": [1, 2]} ,\n {\"y\": 2} ]\n", "{\"x\": [1, 2]} ,\n {\"y\": 2}"},
      {"[]", ""},
      {" [ \n ] ", ""},
      {R"({"a":1})", std::nullopt},
      {R"(["a"] ["b"])", std::nullopt},
      {R"(["a",])", std::nullopt},
      {"[\"\x1b[2J\"]", std::nullopt},  // a raw control character is no JSON
      {"", std::nullopt},
  };
  for (const auto& [body, items] : cases) {
    const std::optional<std::string_view> got = ArrayItems(body);
    ASSERT_EQ(got.has_value(), items.has_value()) << body;
    if (got) {
      EXPECT_EQ(*got, *items) << body;
    }
  }
}

}  // namespace
}  // namespace lumora::commands
