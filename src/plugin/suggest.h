// "Did you mean": the names closest to a mistyped command or option, by the
// weighted edit distance git uses for its own commands.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lumora::app {

// The candidates nearest to `typed`, in their given order; empty when even
// the nearest is too far to be a slip of the fingers. Typing fewer letters
// costs less than typing wrong or extra ones (a swap of two neighbours costs
// nothing, a missing letter 1, a wrong one 2, an extra one 3), so a
// shortened name finds its command.
std::vector<std::string> ClosestNames(std::string_view typed, const std::vector<std::string>& candidates);

// The translated lines that name `names` (none when empty): a blank line,
// the header for one or several, and each name on its own line after a tab.
// `kind` is "COMMAND" or "OPTION".
std::string SimilarNamesText(const std::vector<std::string>& names, std::string_view kind);

}  // namespace lumora::app
