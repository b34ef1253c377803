// The three forms of a message-queue connector's configuration, rendered
// from the complete configuration the admin API answered.
#pragma once

#include <string>

#include "plugin/models/connectors.h"
#include "util/expected.h"

namespace lumora::commands::connectors {

// The Lumora operator's API group, also the domain of its label keys.
inline constexpr const char* kOperatorDomain = "lumora.norvane.com";

// One Java-properties "key=value" line per field, in field order: every
// non-empty field, and the two credential keys always. Values are escaped
// as the Java properties reader expects, so ":" "," "=" and "#" stay
// themselves; no line feed after the last line.
std::string RenderProperties(const models::KormConnectorConfigResponse& config);

// {"name":...,"config":{...}} on one line; "name" is not repeated inside
// "config".
std::string RenderJSON(const models::KormConnectorConfigResponse& config);

// A KafkaConnector custom resource; fails when "tasks.max" is not an
// integer.
Expected<std::string> RenderYAML(const models::KormConnectorConfigResponse& config);

}  // namespace lumora::commands::connectors
