// What the plugin tells the host about itself in answer to "SendMetadata".
// Field names are the JSON keys and their order is the order on the wire.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumora::hostsdk {

// An absent list is written as null, which the host tells apart from [].
using OptionalNames = std::optional<std::vector<std::string>>;

struct VersionType {
  int64_t Major = 0;
  int64_t Minor = 0;
  int64_t Build = 0;

  std::string String() const;  // "10.4.0"
};

struct Namespace {
  std::string ParentName;
  std::string Name;
  OptionalNames Aliases;
  std::string Description;
  std::string Stage;

  std::vector<std::string> NameAndAliases() const;
};

struct Flag {
  std::string Name;  // as declared, short form included: "filter, f"
  std::string Description;
  bool HasValue = false;
  bool Hidden = false;
};

struct Command {
  std::string Namespace;
  std::string Name;
  std::string Alias;
  OptionalNames Aliases;
  std::string Description;
  std::string Usage;
  std::vector<Flag> Flags;
  bool Hidden = false;
  std::string Stage;

  std::vector<std::string> NameAndAliases() const;
};

struct PluginMetadata {
  std::string Name;
  OptionalNames Aliases;
  VersionType Version;
  VersionType MinCliVersion;
  std::vector<hostsdk::Namespace> Namespaces;
  std::vector<hostsdk::Command> Commands;
  VersionType SDKVersion;
  bool DelegateBashCompletion = false;
  bool PrivateEndpointSupported = false;

  std::vector<std::string> NameAndAliases() const;
};

// Compact JSON, keys in declaration order, "<", ">" and "&" escaped, no
// trailing newline: the bytes the host reads.
std::string EncodeMetadata(const PluginMetadata& metadata);

}  // namespace lumora::hostsdk
