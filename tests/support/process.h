// Running a child program with a chosen environment and captured output.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace lumora::testing {

using EnvVars = std::map<std::string, std::string>;

struct RunResult {
  std::string stdout_text;
  std::string stderr_text;
  int exit_status = -1;  // exit code, or 128 + signal number when killed
  long peak_rss_kb = 0;   // the child's largest resident set
  bool over_memory = false;  // killed for passing its memory cap
};

// Runs `program` with `args` (argv[1..]) in an environment made only of
// `env` plus PATH and the sanitizer options of the test process, feeds
// `stdin_text` through a pipe (then closes it) and waits at most
// `timeout_seconds`; a child that overstays is killed (exit_status 137).
// With `max_rss_kb`, a child whose resident set passes it is killed too
// (over_memory), so a runaway allocation cannot take the machine; this works
// under the sanitizers, where an address-space limit cannot. With `cwd`,
// the child starts in that directory (`program` is then best absolute).
RunResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                     const EnvVars& env, const std::string& stdin_text = "",
                     int timeout_seconds = 60, long max_rss_kb = 0, const std::string& cwd = "");

// The environment a child gets besides its own variables: PATH and any
// ASAN_OPTIONS/UBSAN_OPTIONS/LSAN_OPTIONS of this process.
EnvVars BaseEnvironment();

// argv/envp for execve: pointers into `items` (which must outlive them),
// ending with a null pointer.
std::vector<char*> CStrings(std::vector<std::string>& items);

}  // namespace lumora::testing
