// How stored JSON values convert to the types callers ask for. Numbers were
// decoded as doubles by the host SDK, so a stored 8080 reads as text "8080".
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace lumora::hostsdk {

// Each returns nothing when the value does not convert.
std::optional<std::string> ToText(const nlohmann::json& v);
std::optional<bool> ToBool(const nlohmann::json& v);
std::optional<int64_t> ToInt(const nlohmann::json& v);
std::optional<double> ToFloat(const nlohmann::json& v);
std::optional<std::vector<std::string>> ToTextList(const nlohmann::json& v);
std::optional<std::vector<int64_t>> ToIntList(const nlohmann::json& v);
std::optional<std::map<std::string, std::string>> ToTextMap(const nlohmann::json& v);

// Parses a signed integer whose base comes from its prefix ("0x", "0o" or a
// leading "0", "0b", decimal otherwise), with "_" allowed between digits.
std::optional<int64_t> ParseIntWithBase(const std::string& text);

// The decoder's type name of a stored value ("string", "float64", "bool",
// "[]interface {}", "map[string]interface {}").
std::string StoredTypeName(const nlohmann::json& v);

}  // namespace lumora::hostsdk
