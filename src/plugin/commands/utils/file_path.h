// Checking and preparing the path of a file a command is about to write.
#pragma once

#include <string>

#include "hostsdk/terminal/ui.h"

namespace lumora::commands {

// The absolute path to write to, with missing parent directories created;
// an existing regular file is overwritten only with `force` or the user's
// consent. Returns "" after reporting the reason through the UI.
std::string PrepareFilePath(const std::string& path, hostsdk::terminal::UI& ui, bool force);

}  // namespace lumora::commands
