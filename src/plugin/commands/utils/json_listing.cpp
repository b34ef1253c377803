/*
 * Prints a paged JSON listing as one array by taking each page's body apart and streaming the
 * items between one shared pair of brackets. ArrayItems checks a page and returns its inner text,
 * and the writer's opened_ and any_ flags track whether "[" and a first item have gone out, so Add
 * is called once per page in order and Finish once at the end.
 */
#include "plugin/commands/utils/json_listing.h"

#include <nlohmann/json.hpp>

#include "plugin/i18n/i18n.h"

namespace lumora::commands {

// Example: " [ 1, 2 ]\n" gives "1, 2", and "[]" gives an empty view.
std::optional<std::string_view> ArrayItems(std::string_view body) {
  constexpr std::string_view kBlanks = " \t\r\n";
  const size_t first = body.find_first_not_of(kBlanks);
  const size_t last = body.find_last_not_of(kBlanks);
  if (first == std::string_view::npos || body[first] != '[' || body[last] != ']') return std::nullopt;
  // A whole JSON document also holds no raw control character, so the
  // items can go out as they are.
  if (!nlohmann::json::accept(body)) return std::nullopt;
  std::string_view inner = body.substr(first + 1, last - first - 1);
  const size_t from = inner.find_first_not_of(kBlanks);
  if (from == std::string_view::npos) return std::string_view();
  return inner.substr(from, inner.find_last_not_of(kBlanks) - from + 1);
}

bool JsonListingWriter::Add(std::string_view body, int64_t page_number) {
  const std::optional<std::string_view> items = ArrayItems(body);
  std::ostream& out = env_.ui.Writer();
  if (!items) {
    // Ends the half-written array's line so the failure is not glued to it; the array stays
    // unclosed.
    if (opened_) out << '\n';
    out.flush();
    Fail(env_, "JSON_LISTING_PAGE_NOT_A_LIST", {{"Page", std::to_string(page_number)}});
    return false;
  }
  if (!opened_) out << '[';
  opened_ = true;
  if (!items->empty()) {
    // A comma goes only between pages that had items, so empty pages leave no ",,".
    if (any_) out << ',';
    out << *items;
    any_ = true;
  }
  out.flush();
  return true;
}

void JsonListingWriter::Finish() {
  std::ostream& out = env_.ui.Writer();
  // With no page added, this still prints "[]".
  if (!opened_) out << '[';
  out << "]\n";
  out.flush();
}

}  // namespace lumora::commands
