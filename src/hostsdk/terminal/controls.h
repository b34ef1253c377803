// Control characters in text from a server, shown instead of obeyed.
#pragma once

#include <string>
#include <string_view>

namespace lumora::hostsdk::terminal {

// `text` with every control character a terminal would act on written in a
// visible form: C0 controls other than tab and line feed, and DEL, as
// "\x1b"; C1 controls (U+0080 to U+009F) as "\u009b". The colour sequences
// this program writes itself (colors.h: the attributes 0, 1 and 3x;1) are
// kept, so coloured text stays coloured; any other sequence is shown.
std::string EscapeControls(std::string_view text);

// Whether EscapeControls would change `text`.
bool HasControls(std::string_view text);

}  // namespace lumora::hostsdk::terminal
