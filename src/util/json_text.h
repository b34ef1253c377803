#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace lumora {

// JSON text as the host and its SDK write it: "<", ">" and "&" inside strings
// are escaped as \u003c, \u003e and \u0026. indent < 0 gives compact output;
// object members come out in the order the value holds them (sorted for
// nlohmann::json, insertion order for ordered_json).
std::string DumpJson(const nlohmann::json& value, int indent = -1);
std::string DumpJson(const nlohmann::ordered_json& value, int indent = -1);

// Appends `text` as a JSON string literal, byte for byte what DumpJson would
// write for it, so hot paths can write JSON without building a tree first.
void AppendJsonString(std::string& out, std::string_view text);

// The same written at `out`, which has room for JsonStringBound(text.size())
// bytes; returns the end of what was written. For writers that fill a
// buffer of their own without a bounds check per character.
constexpr size_t JsonStringBound(size_t size) { return 6 * size + 2; }
char* WriteJsonString(char* out, std::string_view text);

}  // namespace lumora
