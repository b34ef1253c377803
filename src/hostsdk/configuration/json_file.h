// One JSON configuration file, loaded at the first operation that needs it
// and rewritten whole on every change. The host configuration, the legacy
// file and the plugin's own store are all kept this way.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <shared_mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "util/expected.h"

namespace lumora::hostsdk {

// Receives load errors. The host context's handler raises a panic, the
// locale reader's ignores them; either way the file then reads as empty.
using ErrorHandler = std::function<void(const Error&)>;

class JsonFile {
 public:
  // What `initial_content` gives is written when the file does not exist
  // yet; it is only computed then.
  using ContentFn = std::string (*)();
  JsonFile(std::string path, ContentFn initial_content, ErrorHandler on_error);

  const std::string& Path() const { return path_; }

  // Runs `read` over the top-level object under the shared lock.
  template <class F>
  auto Read(F&& read) const {
    EnsureLoaded();
    std::shared_lock lock(mu_);
    return read(static_cast<const nlohmann::json&>(object_));
  }

  // Applies `change` to the top-level object and rewrites the file (members
  // sorted, two-space indent, 0600, atomically). The in-memory change stays
  // even when the write fails. A file that exists but could not be read or
  // decoded is never rewritten: its content would be lost.
  Status Update(const std::function<void(nlohmann::json&)>& change);

 private:
  void EnsureLoaded() const;
  void LoadLocked() const;

  std::string path_;
  ContentFn initial_content_;
  ErrorHandler on_error_;
  mutable std::shared_mutex mu_;
  mutable std::atomic<bool> loaded_{false};
  mutable nlohmann::json object_ = nlohmann::json::object();
  mutable bool writable_ = true;
};

// Members in ascending key order, two spaces per level, "<", ">" and "&"
// escaped as the host writes them; no trailing newline.
std::string EncodeConfigFile(const nlohmann::json& object);

}  // namespace lumora::hostsdk
