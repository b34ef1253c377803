// The configuration layer's rare diagnostic lines.
#pragma once

#include <string>

namespace lumora {

// Writes "YYYY/MM/DD HH:MM:SS " (local time), the text and a newline to
// standard error.
void WriteConfigDiagnostic(const std::string& text);

}  // namespace lumora
