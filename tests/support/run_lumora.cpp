/*
 * Both runners start LumoraBin() through RunProcess. RunLumora uses a fixed 60-second limit and no
 * memory cap, while RunLumoraBounded takes the caller's limits, sends no standard input and keeps
 * the test's working directory.
 */
#include "support/run_lumora.h"

#include "support/paths.h"

namespace lumora::testing {

RunResult RunLumora(const std::vector<std::string>& args, const EnvVars& env,
                    const std::string& stdin_text, const std::string& cwd) {
  return RunProcess(LumoraBin(), args, env, stdin_text, 60, 0, cwd);
}

RunResult RunLumoraBounded(const std::vector<std::string>& args, const EnvVars& env, int timeout_seconds,
                           long max_rss_kb) {
  return RunProcess(LumoraBin(), args, env, "", timeout_seconds, max_rss_kb);
}

}  // namespace lumora::testing
