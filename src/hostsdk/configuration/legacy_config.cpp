/*
 * Reads the legacy file's Target key, accepting it only under ConfigVersion 3 or 4. A missing file
 * is created with version 3 and an empty Target, which reads as "".
 */
#include "hostsdk/configuration/legacy_config.h"

namespace lumora::hostsdk {

LegacyConfig::LegacyConfig(std::string path, ErrorHandler on_error)
    : file_(std::move(path), [] { return std::string("{\n  \"ConfigVersion\": 3,\n  \"Target\": \"\"\n}"); },
            std::move(on_error)) {}

std::string LegacyConfig::Target() const {
  return file_.Read([](const nlohmann::json& o) -> std::string {
    auto version = o.find("ConfigVersion");
    if (version == o.end() || !version->is_number()) return "";
    // Read as a double so that 3.0 matches as well as 3; a string "3" already failed is_number
    // above.
    double v = version->get<double>();
    if (v != 3 && v != 4) return "";
    auto target = o.find("Target");
    return target != o.end() && target->is_string() ? target->get<std::string>() : "";
  });
}

}  // namespace lumora::hostsdk
