// How many terminal columns a text takes.
#pragma once

#include <cstdint>
#include <string_view>

namespace lumora::hostsdk::terminal {

// East Asian wide and full-width characters count two columns, combining
// marks and other zero-width characters none. Bytes that are not valid UTF-8
// count one column each. Colour sequences are counted as they stand; strip
// them first (StripColor) to measure what the user sees.
int64_t DisplayWidth(std::string_view text);

}  // namespace lumora::hostsdk::terminal
