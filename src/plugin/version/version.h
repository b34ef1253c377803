// The plugin's fixed identity: name, namespace, version numbers and the
// version and user-agent texts other layers print or send.
#pragma once

#include <cstdint>
#include <string>

namespace lumora::version {

inline constexpr const char* kPluginName = "lumora";
inline constexpr const char* kNamespace = "lm";
inline constexpr const char* kBuildId = "2109201351";

struct Number {
  int64_t major;
  int64_t minor;
  int64_t build;
};

inline constexpr Number kVersion{10, 4, 0};
// Lowest host CLI version that may run the plugin.
inline constexpr Number kMinCliVersion{0, 4, 3};
// The host SDK version the plugin was written against.
inline constexpr Number kSdkVersion{0, 5, 2};

// "10.4.0 (2109201351)"
const std::string& VersionText();
// "Norvane Cloud CLI lumora plugin 10.4.0 (2109201351)": the User-Agent of
// every request.
const std::string& UserAgent();

}  // namespace lumora::version
