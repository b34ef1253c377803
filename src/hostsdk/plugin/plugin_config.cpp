/*
 * Reads and writes plugin settings through a JsonFile that holds one JSON object. Every getter
 * goes through Get, which reads a single key, and Typed, which turns an absent key into an empty
 * value and a failed conversion into a typed error. Set and Erase edit the object inside Update
 * and prefix any save error.
 */
#include "hostsdk/plugin/plugin_config.h"

#include "hostsdk/i18n/i18n.h"
#include "hostsdk/plugin/plugin_config_convert.h"

namespace lumora::hostsdk {

std::string PluginConfigInvalidTypeError::Text() const {
  return "plugin config: invalid type of value for key '" + Key + "', expected type " +
         ExpectedType + ", but got " + StoredTypeName(Value);
}

// The handler throws Panic with the error's message unchanged, so file errors arrive as exceptions
// rather than as returned errors.
PluginConfig::PluginConfig(std::string path)
    : file_(std::move(path), [] { return std::string("{}"); },
            [](const Error& e) { throw Panic{e.message}; }) {}

std::optional<nlohmann::json> PluginConfig::Get(const std::string& key) const {
  return file_.Read([&](const nlohmann::json& o) -> std::optional<nlohmann::json> {
    auto it = o.find(key);
    if (it == o.end() || it->is_null()) return std::nullopt;
    return *it;
  });
}

bool PluginConfig::Exists(const std::string& key) const { return Get(key).has_value(); }

template <class T, class Convert>
Expected<T> PluginConfig::Typed(const std::string& key, const char* type_name,
                                Convert convert) const {
  auto value = Get(key);
  // Absent or null gives T{}: "", false, 0, 0.0 or an empty container.
  if (!value) return T{};
  auto converted = convert(*value);
  // For example, "port": true asked for as an int gives "...key 'port', expected type int, but got
  // bool".
  if (!converted) return PluginConfigInvalidTypeError{key, type_name, *value}.AsError();
  return std::move(*converted);
}

Expected<std::string> PluginConfig::GetString(const std::string& key) const {
  return Typed<std::string>(key, "string", ToText);
}
Expected<bool> PluginConfig::GetBool(const std::string& key) const {
  return Typed<bool>(key, "bool", ToBool);
}
Expected<int64_t> PluginConfig::GetInt(const std::string& key) const {
  return Typed<int64_t>(key, "int", ToInt);
}
Expected<double> PluginConfig::GetFloat(const std::string& key) const {
  return Typed<double>(key, "float", ToFloat);
}
Expected<std::vector<std::string>> PluginConfig::GetStringSlice(const std::string& key) const {
  return Typed<std::vector<std::string>>(key, "[]string", ToTextList);
}
Expected<std::vector<int64_t>> PluginConfig::GetIntSlice(const std::string& key) const {
  return Typed<std::vector<int64_t>>(key, "[]int", ToIntList);
}
Expected<std::map<std::string, std::string>> PluginConfig::GetStringMapString(
    const std::string& key) const {
  return Typed<std::map<std::string, std::string>>(key, "map[string]string", ToTextMap);
}

namespace {
Status SaveError(Status err) {
  // A Status that holds no error passes through unchanged.
  if (!err) return err;
  return MakeError(i18n::T("Unable to save plugin config: ") + err->message);
}
}  // namespace

Status PluginConfig::Set(const std::string& key, const nlohmann::json& value) {
  // Storing null keeps the key in the file, yet Get then reports it as absent.
  return SaveError(file_.Update([&](nlohmann::json& o) { o[key] = value; }));
}

Status PluginConfig::Erase(const std::string& key) {
  // Erasing a missing key changes nothing but still goes through Update.
  return SaveError(file_.Update([&](nlohmann::json& o) { o.erase(key); }));
}

}  // namespace lumora::hostsdk
