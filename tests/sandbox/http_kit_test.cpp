/*
 * Unit tests for the sandbox's HTTP helpers. NameFilter::Make turns a filter string into
 * substring, wildcard or /regex/ matching, and reports an error for a bad pattern. Paginate picks
 * the slice of a listing from the page and per_page parameters, and LinkHeader builds navigation
 * links from that slice and the request's own parameters. ParseForm decodes a URL-encoded form
 * body.
 */
#include "sandbox/http_kit.h"

#include <gtest/gtest.h>

namespace lumora::sandbox {
namespace {

struct FilterCase {
  std::string filter, name;
  bool match;
};

TEST(NameFilterTest, WildcardsRegexAndSubstrings) {
  const FilterCase cases[] = {
      {"", "anything", true},
      {"orders", "orders-eu", true},       // plain text: contained
      {"orders", "my-orders", true},
      {"orders", "order", false},
      {"orders*", "orders-eu", true},      // wildcard: whole name
      {"orders*", "my-orders", false},
      {"*-eu", "orders-eu", true},
      {"o*s*u", "orders-eu", true},
      {"o*s*u", "orders-us", false},
      {"/^pay.*retry$/", "payments-retry", true},
      {"/^pay.*retry$/", "payments", false},
      {"/ment/", "payments", true},        // regex: partial match
  };
  for (const auto& c : cases) {
    std::string error;
    // Make returns an empty result and fills error when the filter cannot be built, so the
    // assertion prints the reason.
    auto f = NameFilter::Make(c.filter, &error);
    ASSERT_TRUE(f) << error;
    EXPECT_EQ(f->Matches(c.name), c.match) << c.filter << " vs " << c.name;
  }
}

TEST(NameFilterTest, BadRegexIsRefused) {
  std::string error;
  EXPECT_FALSE(NameFilter::Make("/(unclosed/", &error));
  // The error message quotes the offending pattern.
  EXPECT_NE(error.find("(unclosed"), std::string::npos);
}

TEST(PaginateTest, WindowsAndLastPage) {
  Request req;
  req.base_url = "http://h:1";
  req.path = "/admin/topics";
  req.params = {{"mode", "cli"}, {"page", "3"}, {"per_page", "10"}};
  std::string error;
  // 25 items, 10 per page, page 3: the slice is items 20 to 25, and the last page is 3 because 25
  // / 10 rounded up is 3.
  auto w = Paginate(req, 25, 20, 1000, &error);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->begin, 20u);
  EXPECT_EQ(w->end, 25u);
  EXPECT_EQ(w->last_page, 3);
  std::string link = LinkHeader(req, *w);
  // The links repeat the request's parameters in their order, and page 3 being the last page means
  // no next link is given.
  EXPECT_NE(link.find("<http://h:1/admin/topics?mode=cli&page=3&per_page=10>; rel=\"last\""), std::string::npos);
  EXPECT_EQ(link.find("rel=\"next\""), std::string::npos);

  req.params["page"] = std::string("0");  // GCC 12 falsely warns (-Wstringop-overflow) on a one-letter literal
  // Pages count from 1, so page 0 is refused.
  EXPECT_FALSE(Paginate(req, 25, 20, 1000, &error));
  req.params = {};
  w = Paginate(req, 0, 20, 1000, &error);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->last_page, 1);  // an empty listing still has one page
}

// The service's cap wins over what per_page asks and over the default.
TEST(PaginateTest, MaxPerPageCapsEveryPage) {
  Request req;
  req.base_url = "http://h:1";
  req.path = "/admin/topics";
  req.params = {{"per_page", "1000"}};
  std::string error;
  // The cap of 4 overrides the asked-for 1000. Ten items then take 3 pages, yet the next link
  // still carries per_page as the client sent it.
  auto w = Paginate(req, 10, 20, 4, &error);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->end, 4u);
  EXPECT_EQ(w->last_page, 3);
  EXPECT_NE(LinkHeader(req, *w).find("page=2&per_page=1000>; rel=\"next\""), std::string::npos);
  req.params = {};
  w = Paginate(req, 10, 20, 4, &error);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->last_page, 3);
}

TEST(ParseFormTest, DecodesPlusAndPercent) {
  // '+' decodes to a space and %2B to a literal plus, so a+b c comes out as shown.
  auto f = ParseForm("grant_type=refresh_token&refresh_token=a%2Bb+c&empty=");
  EXPECT_EQ(f["grant_type"], "refresh_token");
  EXPECT_EQ(f["refresh_token"], "a+b c");
  EXPECT_EQ(f["empty"], "");
}

}  // namespace
}  // namespace lumora::sandbox
