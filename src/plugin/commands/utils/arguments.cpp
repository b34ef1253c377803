/*
 * Parses the option values several commands share: ';'-separated KEY=VALUE configuration lists,
 * partition=broker replica assignments, decimal integers and the broker id. Each parser stops at
 * the first bad piece and returns its error instead of partial results. ParseDecimal underlies
 * every number read here.
 */
#include <algorithm>
#include <charconv>

#include "plugin/commands/utils/arguments.h"
#include "plugin/config/command_line.h"
#include "plugin/config/config.h"
#include "plugin/config/options.h"
#include "plugin/i18n/i18n.h"
#include "util/strings.h"

namespace lumora::commands {
namespace {

Error FormatError(const std::string& value) {
  return MakeError(i18n::T("PARSING_CONFIGS_FAILED_FORMAT", {{"ConfigValue", value}}));
}

}  // namespace

std::string UsageConfigKeys(std::span<const std::string_view> keys) {
  std::string text;
  for (std::string_view key : keys) {
    text += "\n\t\t\t";
    text += key;
  }
  return text;
}

Expected<ConfigMap> ParseAndValidateConfigs(const std::string& command, const std::vector<std::string>& values,
                                            std::span<const std::string_view> keys, bool allow_default,
                                            const std::string& cli) {
  ConfigMap configs;
  for (const std::string& value : values) {
    for (const std::string& assignment : Split(value, ';')) {
      std::vector<std::string> parts = Split(assignment, '=');
      // With allow_default, a bare key (one part) or a value containing '=' is let through.
      if (parts.size() != 2 && !allow_default) return FormatError(value);
      // The key is checked before its value is used, and compared exactly against the allowed
      // list.
      if (std::find(keys.begin(), keys.end(), parts[0]) == keys.end()) {
        return MakeError(i18n::T("PARSING_CONFIGS_FAILED_KEY", {{"ConfigValue", value},
                                                                {"ConfigKey", parts[0]},
                                                                {"Command", command},
                                                                {"CLI", cli}}));
      }
      // With allow_default every value is emptied, so "retention.ms=5" still maps to "", a reset;
      // a repeated key keeps its last value.
      configs[parts[0]] = allow_default ? "" : parts[1];
    }
  }
  return configs;
}

Expected<ConfigMap> ParseConfigs(const std::vector<std::string>& values, bool allow_default) {
  ConfigMap configs;
  for (const std::string& value : values) {
    for (const std::string& assignment : Split(value, ';')) {
      std::vector<std::string> parts = Split(assignment, '=');
      if (allow_default) {
        // Unlike the validating parser, keys are not checked here, and with allow_default any
        // assignment becomes a reset.
        configs[parts[0]] = "";
      } else if (parts.size() == 2) {
        configs[parts[0]] = parts[1];
      } else {
        return FormatError(value);
      }
    }
  }
  return configs;
}

namespace {

// Appended piece by piece: GCC 12 falsely warns (-Wstringop-overflow) on
// literal + temporary.
std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  quoted.append(text);
  quoted += '"';
  return quoted;
}

}  // namespace

Expected<int64_t> ParseDecimal(std::string_view text) {
  std::string_view digits = text;
  // One leading '+' is dropped before from_chars, which accepts only '-'.
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  int64_t value = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // from_chars takes a lone "-" sign itself; a second sign ("+-1") is refused.
  const bool signed_twice = digits.size() < text.size() && !digits.empty() && digits.front() == '-';
  // Examples: "+5" is 5, "-5" is -5; "", "+", "+-1" and "12a" are not whole numbers.
  if (digits.empty() || signed_twice || end != digits.data() + digits.size()) {
    return MakeError(Quoted(text) + " is not a whole number");
  }
  // Checked after the full-text test because from_chars consumes all the digits of an oversized
  // number: "99999999999999999999" reaches here.
  if (ec == std::errc::result_out_of_range) {
    return MakeError(Quoted(text) + " is beyond a 64-bit integer");
  }
  if (ec != std::errc()) return MakeError(Quoted(text) + " is not a whole number");
  return value;
}

Expected<ReplicaAssignmentMap> ParseReplicaAssignments(const std::vector<std::string>& values) {
  ReplicaAssignmentMap assignments;
  for (const std::string& value : values) {
    for (const std::string& assignment : Split(value, ';')) {
      std::vector<std::string> parts = Split(assignment, '=');
      // Each assignment needs exactly one '='; any number or broker that fails returns
      // ParseDecimal's own message.
      if (parts.size() != 2) return MakeError(i18n::T("TOPIC-PARTITION-SET_REPLICAS_PARSE_ERROR"));
      Expected<int64_t> partition = ParseDecimal(parts[0]);
      if (!partition) return partition.error();
      std::vector<int64_t> brokers;
      // Brokers are ':'-separated and kept in the written order: "0=1:2;1=2:3" gives {0: [1 2], 1:
      // [2 3]}.
      for (const std::string& broker : Split(parts[1], ':')) {
        Expected<int64_t> id = ParseDecimal(broker);
        if (!id) return id.error();
        brokers.push_back(*id);
      }
      assignments[*partition] = std::move(brokers);
    }
  }
  return assignments;
}

std::string FindConfig(const models::List<models::ConfigDetail>& configs, std::string_view name) {
  for (const models::ConfigDetail& config : models::Items(configs)) {
    // The first entry with the name wins; a later duplicate is never seen.
    if (config.Name == name) return config.Value;
  }
  return "";
}

int64_t GetBrokerId(const CommandLine& line, const Config& config) {
  if (line.OutOfRange(opt::kBroker)) return -1;  // refused as a missing id is
  std::vector<std::string> args = line.Args();
  // A --broker other than -1 wins over any positional argument; a positional "abc" yields -1.
  if (config.Broker != -1 || args.empty()) return config.Broker;
  Expected<int64_t> id = ParseDecimal(args.front());
  return id ? *id : -1;
}

}  // namespace lumora::commands
