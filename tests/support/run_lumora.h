// Running the real lumora binary.
#pragma once

#include <string>
#include <vector>

#include "support/process.h"

namespace lumora::testing {

// Runs $LUMORA_BIN with `args` in a clean environment holding only `env`
// (plus PATH and sanitizer options), with `stdin_text` on a pipe, started in
// `cwd` when one is given (as a user runs it from a folder of theirs).
RunResult RunLumora(const std::vector<std::string>& args, const EnvVars& env = {},
                    const std::string& stdin_text = "", const std::string& cwd = "");

// The same, killed after `timeout_seconds` or once its resident set passes
// `max_rss_kb`: for runs that must stay within a time or memory bound.
RunResult RunLumoraBounded(const std::vector<std::string>& args, const EnvVars& env, int timeout_seconds,
                           long max_rss_kb);

}  // namespace lumora::testing
