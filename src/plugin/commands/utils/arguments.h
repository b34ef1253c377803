// Small operations many commands share: KEY=VALUE configuration options,
// replica assignments, decimal numbers and the broker id. The parsers return
// their error (the translated message to show).
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "plugin/models/cluster.h"
#include "util/expected.h"

namespace lumora {
class CommandLine;
struct Config;
}  // namespace lumora

namespace lumora::commands {

using ConfigMap = std::map<std::string, std::string>;
using ReplicaAssignmentMap = std::map<int64_t, std::vector<int64_t>>;

// The text that fills "{{.ConfigKeys}}" of an option's help: each key on a
// new line after three tabs.
std::string UsageConfigKeys(std::span<const std::string_view> keys);

// Each value holds assignments separated by ";", each KEY=VALUE. With
// `allow_default` a bare KEY (or anything after "=") maps KEY to the empty
// text, meaning "reset to the default". Keys must be in `keys`; `command`
// and `cli` name the help command in the message about an unknown key.
Expected<ConfigMap> ParseAndValidateConfigs(const std::string& command, const std::vector<std::string>& values,
                                            std::span<const std::string_view> keys, bool allow_default,
                                            const std::string& cli);

// The same without a list of valid keys.
Expected<ConfigMap> ParseConfigs(const std::vector<std::string>& values, bool allow_default);

// Values of the form "P=B:B:...;P=B..." into partition id -> brokers in the
// written order; a later assignment of a partition replaces the earlier one.
Expected<ReplicaAssignmentMap> ParseReplicaAssignments(const std::vector<std::string>& values);

// A decimal integer with an optional sign, the whole text; the error names
// the text.
Expected<int64_t> ParseDecimal(std::string_view text);

// The value of the first entry called `name`, or "".
std::string FindConfig(const models::List<models::ConfigDetail>& configs, std::string_view name);

// The broker option, or else the first positional argument as a number (-1
// when it is not one), or -1; -1 too for a broker option beyond the type.
int64_t GetBrokerId(const CommandLine& line, const Config& config);

}  // namespace lumora::commands
