#include "hostsdk/plugin/plugin_metadata.h"

#include <nlohmann/json.hpp>

#include "util/json_text.h"

namespace lumora::hostsdk {

namespace {

using Json = nlohmann::ordered_json;

Json Names(const OptionalNames& names) { return names ? Json(*names) : Json(nullptr); }

std::vector<std::string> Join(const std::string& name, const OptionalNames& aliases) {
  std::vector<std::string> all{name};
  if (aliases) all.insert(all.end(), aliases->begin(), aliases->end());
  return all;
}

Json ToJson(const VersionType& v) {
  Json j = Json::object();
  j["Major"] = v.Major;
  j["Minor"] = v.Minor;
  j["Build"] = v.Build;
  return j;
}

Json ToJson(const Namespace& ns) {
  Json j = Json::object();
  j["ParentName"] = ns.ParentName;
  j["Name"] = ns.Name;
  j["Aliases"] = Names(ns.Aliases);
  j["Description"] = ns.Description;
  j["Stage"] = ns.Stage;
  return j;
}

Json ToJson(const Flag& flag) {
  Json j = Json::object();
  j["Name"] = flag.Name;
  j["Description"] = flag.Description;
  j["HasValue"] = flag.HasValue;
  j["Hidden"] = flag.Hidden;
  return j;
}

Json ToJson(const Command& command) {
  Json flags = Json::array();
  for (const Flag& flag : command.Flags) flags.push_back(ToJson(flag));
  Json j = Json::object();
  j["Namespace"] = command.Namespace;
  j["Name"] = command.Name;
  j["Alias"] = command.Alias;
  j["Aliases"] = Names(command.Aliases);
  j["Description"] = command.Description;
  j["Usage"] = command.Usage;
  j["Flags"] = std::move(flags);
  j["Hidden"] = command.Hidden;
  j["Stage"] = command.Stage;
  return j;
}

}  // namespace

std::string VersionType::String() const {
  return std::to_string(Major) + "." + std::to_string(Minor) + "." + std::to_string(Build);
}

std::vector<std::string> Namespace::NameAndAliases() const { return Join(Name, Aliases); }
std::vector<std::string> Command::NameAndAliases() const { return Join(Name, Aliases); }
std::vector<std::string> PluginMetadata::NameAndAliases() const { return Join(Name, Aliases); }

std::string EncodeMetadata(const PluginMetadata& m) {
  Json namespaces = Json::array();
  for (const Namespace& ns : m.Namespaces) namespaces.push_back(ToJson(ns));
  Json commands = Json::array();
  for (const Command& command : m.Commands) commands.push_back(ToJson(command));

  Json j = Json::object();
  j["Name"] = m.Name;
  j["Aliases"] = Names(m.Aliases);
  j["Version"] = ToJson(m.Version);
  j["MinCliVersion"] = ToJson(m.MinCliVersion);
  j["Namespaces"] = std::move(namespaces);
  j["Commands"] = std::move(commands);
  j["SDKVersion"] = ToJson(m.SDKVersion);
  j["DelegateBashCompletion"] = m.DelegateBashCompletion;
  j["PrivateEndpointSupported"] = m.PrivateEndpointSupported;
  return DumpJson(j);
}

}  // namespace lumora::hostsdk
