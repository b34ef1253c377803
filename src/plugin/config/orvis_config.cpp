/*
 * Loads the private platform CLI's two JSON files into one process-wide object and answers
 * dotted-path lookups in it. The getters see nothing until LoadOrvisConfig succeeds, and a failed
 * load keeps any earlier object because Loaded() is assigned only after every check.
 */
#include "plugin/config/orvis_config.h"

#include "hostsdk/configuration/config_paths.h"
#include "util/files.h"
#include "util/strings.h"

namespace lumora {
namespace {

// Function-local static, so the object is created on first use and shared by every caller in the
// process.
std::optional<nlohmann::json>& Loaded() {
  static std::optional<nlohmann::json> loaded;
  return loaded;
}

std::string OrvisConfigDir() {
  std::string dir = hostsdk::EnvValue("ORBCTL_HOME");
  if (!dir.empty()) return dir;
  return hostsdk::JoinPath(hostsdk::UserHomeDir(), ".orbctl");
}

Status MergeFile(const std::string& path, nlohmann::json& into) {
  auto text = ReadRegularFile(path);
  if (!text.ok()) return text.error();
  try {
    nlohmann::json value = nlohmann::json::parse(text.value());
    // A file holding JSON null adds nothing and still counts as read.
    if (value.is_null()) return std::nullopt;
    if (!value.is_object()) return MakeError("decode " + path + ": not a JSON object");
    // Top-level members replace earlier ones whole; an object member of config.json replaces
    // orbctl.json's object of the same name without merging their insides.
    for (auto& [key, member] : value.items()) into[key] = std::move(member);
  } catch (const nlohmann::json::exception& e) {
    return MakeError("decode " + path + ": " + e.what());
  }
  return std::nullopt;
}

}  // namespace

Status LoadOrvisConfig() {
  std::string dir = OrvisConfigDir();
  nlohmann::json merged = nlohmann::json::object();
  for (const char* name : {"orbctl.json", "config.json"}) {
    if (Status err = MergeFile(hostsdk::JoinPath(dir, name), merged)) return err;
  }
  // The access token goes into the Authorization header of every request; a
  // line break in it would add headers of its own.
  if (auto token = merged.find("access-token");
      token != merged.end() && token->is_string() && HasControlBytes(token->get_ref<const std::string&>())) {
    return MakeError("the access-token in " + dir + " holds a control character");
  }
  Loaded() = std::move(merged);
  return std::nullopt;
}

std::optional<nlohmann::json> GetOrvisConfigValue(const std::string& path) {
  if (!Loaded()) return std::nullopt;
  const nlohmann::json* current = &*Loaded();
  size_t start = 0;
  for (;;) {
    size_t dot = path.find('.', start);
    // For example, with "a.b" the first pass takes "a" and moves start past the dot; the second
    // finds no dot and takes "b" to the end.
    std::string part = path.substr(start, dot - start);
    if (!current->is_object()) return std::nullopt;
    auto it = current->find(part);
    if (it == current->end()) return std::nullopt;
    current = &*it;
    if (dot == std::string::npos) return *current;
    start = dot + 1;
  }
}

std::optional<nlohmann::json> GetOrvisConfig() { return Loaded(); }

}  // namespace lumora
