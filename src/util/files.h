#pragma once

#include <istream>
#include <string>
#include <string_view>
#include <sys/types.h>

#include "util/expected.h"

namespace lumora {

// Replaces the file at `path` so that readers see either the old or the new
// content, never a truncated one: the bytes go to a temporary file in the same
// directory (created with `mode`), are flushed to disk, then renamed over it.
Status WriteFileAtomic(const std::string& path, std::string_view content, mode_t mode = 0600);

// Writes a command's output file (a certificate, an export archive): like
// WriteFileAtomic, so a failed write leaves the old file whole and a
// symbolic link is replaced instead of having its target truncated, with
// `mode` reduced by the umask as a plain create would. A device or a pipe
// (/dev/stdout) is written into directly. `error_number`, when given, gets
// the errno of a failure (EACCES tells a permission problem), else 0.
Status WriteOutputFile(const std::string& path, std::string_view content, mode_t mode = 0666,
                       int* error_number = nullptr);

// Reads a whole file. The error message is the system's reason, prefixed by
// the path in the form "open PATH: reason".
Expected<std::string> ReadFile(const std::string& path);

// Reads a whole configuration file, which must be a regular file (a link to
// one is followed) of at most `max_bytes`: a link to a device or a pipe would
// otherwise be read without end or wait forever for a writer.
inline constexpr size_t kMaxConfigFileBytes = 16 << 20;
Expected<std::string> ReadRegularFile(const std::string& path, size_t max_bytes = kMaxConfigFileBytes);

// The rest of a stream (standard input) up to `max_bytes`; a failure when it
// holds more, without reading further.
Expected<std::string> ReadBounded(std::istream& in, size_t max_bytes = kMaxConfigFileBytes);

// Creates `dir` and its missing parents with `mode`.
Status MakeDirs(const std::string& dir, mode_t mode = 0700);

bool FileExists(const std::string& path);

}  // namespace lumora
