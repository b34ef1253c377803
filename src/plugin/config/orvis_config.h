// The private platform CLI's configuration, which private installations
// use instead of the public cloud's login state. Loaded once per run and
// kept process-wide.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "util/expected.h"

namespace lumora {

// Reads "orbctl.json", then "config.json" (whose top-level members win) from
// ORBCTL_HOME, else ~/.orbctl. Both must exist and decode as JSON objects;
// the first error is returned and an earlier loaded map stays in place.
Status LoadOrvisConfig();

// The value at a dotted path ("a.b.c") of the loaded configuration; absent
// when nothing is loaded, a part is missing or a value on the way is not an
// object.
std::optional<nlohmann::json> GetOrvisConfigValue(const std::string& path);

// The whole loaded map (a JSON object), absent before a successful load.
// This is what init and the IAM listing commands receive as OrvisConfig.
std::optional<nlohmann::json> GetOrvisConfig();

}  // namespace lumora
