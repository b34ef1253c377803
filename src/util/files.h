#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>

#include "util/expected.h"

namespace lumora {

// Replaces the file at `path` so that readers see either the old or the new
// content, never a truncated one: the bytes go to a temporary file in the same
// directory (created with `mode`), are flushed to disk, then renamed over it.
Status WriteFileAtomic(const std::string& path, std::string_view content, mode_t mode = 0600);

// Reads a whole file. The error message is the system's reason, prefixed by
// the path in the form "open PATH: reason".
Expected<std::string> ReadFile(const std::string& path);

// Creates `dir` and its missing parents with `mode`.
Status MakeDirs(const std::string& dir, mode_t mode = 0700);

bool FileExists(const std::string& path);

}  // namespace lumora
