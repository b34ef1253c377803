/*
 * Writes one configuration diagnostic to standard error, prefixed with the local date and time,
 * and flushes it at once.
 */
#include "plugin/config/diagnostics.h"

#include <cstdio>
#include <ctime>

namespace lumora {

void WriteConfigDiagnostic(const std::string& text) {
  std::time_t now = std::time(nullptr);
  std::tm local {};
  localtime_r(&now, &local);
  char prefix[32];
  std::strftime(prefix, sizeof prefix, "%Y/%m/%d %H:%M:%S ", &local);
  std::string line = prefix + text + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace lumora
