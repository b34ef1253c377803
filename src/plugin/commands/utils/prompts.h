// The questions commands ask: yes/no confirmations, overwriting a file, and
// the pager of paged listings. A question that cannot be answered counts as
// no, except where a function says otherwise.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "hostsdk/terminal/ui.h"
#include "plugin/commands/utils/env.h"
#include "util/expected.h"

namespace lumora::commands {

// True when the command may go on: `--force` was given or the user said yes
// to `question` (ui.Confirm, "{{...}}"-free text already translated). A no,
// or an answer that cannot be read, prints `canceled_id` as a warning and
// returns false: a refusal is not a failure (status 0).
bool ConfirmOrForce(CommandEnv& env, const std::string& question, std::string_view canceled_id);

// The required y/n question of the newer commands (asked again until the
// answer is y or n; closed input counts as no).
bool ConfirmPrompt(hostsdk::terminal::UI& ui, const std::string& question);

// Asks whether the existing file `path` may be overwritten.
bool OverwritePrompt(const std::string& path, hostsdk::terminal::UI& ui);

// Asks "CMD_NEXT_PAGE_PROMPT" for `next_page` of `total_pages` (default
// yes) when the UI is interactive, and answers yes itself otherwise. True
// when the user wants it; false for no; an error when the question could
// not be asked.
Expected<bool> AskNextPage(CommandEnv& env, int64_t next_page, int64_t total_pages);

// The pager of paged listings: fetches page 1, then asks before each further
// page (on a terminal; in a pipe every page follows). `fetch(page)` returns Expected<P> where P has `pages` (the total);
// `show(page_answer, page_number)` prints one page and returns false when it
// has ended the listing itself (for example "no topics found"). Prints OK at
// the end; a failed fetch is reported and ends the listing (Failed).
template <class Fetch, class Show>
Outcome Paginate(CommandEnv& env, Fetch fetch, Show show) {
  int64_t page_number = 1;
  while (true) {
    auto page = fetch(page_number);
    if (!page) return ReportAPIFailure(env, page.error());
    if (!show(*page, page_number)) return Outcome::Done;
    if (page_number >= page->pages) break;
    ++page_number;
    Expected<bool> more = AskNextPage(env, page_number, page->pages);
    if (!more) return ReportAPIFailure(env, more.error());
    if (!*more) break;
  }
  env.ui.Ok();
  return Outcome::Done;
}

}  // namespace lumora::commands
