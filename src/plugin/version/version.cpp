/*
 * Builds the version text and the User-Agent text once, on first use, and returns references to
 * the same static strings; UserAgent is built from VersionText.
 */
#include "plugin/version/version.h"

namespace lumora::version {

const std::string& VersionText() {
  static const std::string text = std::to_string(kVersion.major) + "." +
                                  std::to_string(kVersion.minor) + "." +
                                  std::to_string(kVersion.build) + " (" + kBuildId + ")";
  return text;
}

const std::string& UserAgent() {
  static const std::string text = "Norvane Cloud CLI lumora plugin " + VersionText();
  return text;
}

}  // namespace lumora::version
