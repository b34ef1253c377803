// Checking and preparing the path of a file a command is about to write.
#pragma once

#include <string>

#include "hostsdk/terminal/ui.h"

namespace lumora::commands {

// The absolute path to write to, with missing parent directories created;
// an existing regular file, or a symbolic link to one, is overwritten only
// with `force` or the user's consent, and a directory (or a link to one) is
// refused. Returns "" after reporting the reason through the UI. Write the
// file with WriteOutputFile (util/files.h), which replaces a link instead of
// truncating its target.
std::string PrepareFilePath(const std::string& path, hostsdk::terminal::UI& ui, bool force);

}  // namespace lumora::commands
