// The plugin's own persistent key/value store: "config.json" in the plugin
// directory. Loaded at the first operation; every change rewrites the file.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "hostsdk/configuration/json_file.h"
#include "util/expected.h"

namespace lumora::hostsdk {

// A stored value that does not convert to the type a getter asks for.
struct PluginConfigInvalidTypeError {
  std::string Key;
  std::string ExpectedType;
  nlohmann::json Value;

  // "plugin config: invalid type of value for key 'K', expected type T, but got S"
  std::string Text() const;
  Error AsError() const { return Error{Text()}; }
};

class PluginConfig {
 public:
  // Nothing is read until the first operation. A file that exists but
  // cannot be read or decoded raises a panic with the error text then.
  explicit PluginConfig(std::string path);

  const std::string& Path() const { return file_.Path(); }

  // The stored value; a null value counts as absent.
  std::optional<nlohmann::json> Get(const std::string& key) const;
  bool Exists(const std::string& key) const;

  // An absent key gives the empty value and no error; a value that does not
  // convert gives a PluginConfigInvalidTypeError's text as the error.
  Expected<std::string> GetString(const std::string& key) const;
  Expected<bool> GetBool(const std::string& key) const;
  Expected<int64_t> GetInt(const std::string& key) const;
  Expected<double> GetFloat(const std::string& key) const;
  Expected<std::vector<std::string>> GetStringSlice(const std::string& key) const;
  Expected<std::vector<int64_t>> GetIntSlice(const std::string& key) const;
  Expected<std::map<std::string, std::string>> GetStringMapString(const std::string& key) const;

  // Both rewrite the whole file (keys sorted, two-space indent, 0600). On a
  // failed write the in-memory change stays and the error is
  // "Unable to save plugin config: " followed by the cause.
  Status Set(const std::string& key, const nlohmann::json& value);
  Status Erase(const std::string& key);

 private:
  template <class T, class Convert>
  Expected<T> Typed(const std::string& key, const char* type_name, Convert convert) const;

  JsonFile file_;
};

}  // namespace lumora::hostsdk
