// The `--json` form of a paged listing: every page the service's Link header
// leads to, printed as one JSON array. Pages are printed as they come, so a
// listing of any length needs the memory of one page.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "plugin/commands/utils/env.h"

namespace lumora::commands {

// The text between the brackets of a JSON array, without the blanks around
// it (empty for an empty array); nullopt when `body` is not one JSON array.
std::optional<std::string_view> ArrayItems(std::string_view body);

// Streams the items of one listing into a single array on the UI's output.
class JsonListingWriter {
 public:
  explicit JsonListingWriter(CommandEnv& env) : env_(env) {}
  // False, with the failure reported, when `body` is not a JSON array.
  bool Add(std::string_view body, int64_t page_number);
  // Closes the array.
  void Finish();

 private:
  CommandEnv& env_;
  bool opened_ = false;
  bool any_ = false;
};

// `fetch(page)` returns Expected<P> where P has `text` (the page's body) and
// `next` (the next page the Link header names, 0 for none). A listing of one
// page is printed as the service sent it; a longer one as one array of all
// items. A failed page is reported and ends the listing (Failed): what was
// printed before it is no complete document, so a reader cannot take a part
// for the whole.
template <class Fetch>
Outcome PrintJsonListing(CommandEnv& env, Fetch fetch) {
  auto page = fetch(1);
  if (!page) return ReportAPIFailure(env, page.error());
  if (page->next <= 1) {
    env.ui.Print(page->text);
    return Outcome::Done;
  }
  JsonListingWriter writer(env);
  int64_t number = 1;
  while (true) {
    if (!writer.Add(page->text, number)) return Outcome::Failed;
    // Only forward: a next link that points back would never end.
    if (page->next <= number) break;
    number = page->next;
    page = fetch(number);
    if (!page) {
      env.ui.Writer() << '\n';
      return ReportAPIFailure(env, page.error());
    }
  }
  writer.Finish();
  return Outcome::Done;
}

}  // namespace lumora::commands
