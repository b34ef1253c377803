/*
 * Keeps one JSON object file in memory behind a shared mutex. The first Read or Update loads it,
 * creating it from the initial content when it is missing, and every Update rewrites it
 * atomically. A file that existed but failed to read or decode stays unwritable for the object's
 * life.
 */
#include "hostsdk/configuration/json_file.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#include "util/files.h"
#include "util/json_text.h"

namespace lumora::hostsdk {
namespace {

std::string ParentDir(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return "";
  // For example, "a/b" gives "a", "/x" gives "/", and a bare "x" gives "".
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool IsMissing(const std::string& path) {
  struct stat st {};
  // Only a missing file counts here. Any other stat failure, such as denied access, goes to the
  // read branch and so is never overwritten with initial content.
  return stat(path.c_str(), &st) != 0 && errno == ENOENT;
}

Expected<nlohmann::json> Decode(const std::string& path, const std::string& text) {
  try {
    nlohmann::json value = nlohmann::json::parse(text);
    // A file holding just null reads as an empty object; an array or a number is an error.
    if (value.is_null()) return nlohmann::json::object();
    if (!value.is_object()) return MakeError("decode " + path + ": not a JSON object");
    return value;
  } catch (const nlohmann::json::exception& e) {
    return MakeError("decode " + path + ": " + e.what());
  }
}

}  // namespace

JsonFile::JsonFile(std::string path, ContentFn initial_content, ErrorHandler on_error)
    : path_(std::move(path)),
      initial_content_(initial_content),
      on_error_(std::move(on_error)) {}

void JsonFile::EnsureLoaded() const {
  if (loaded_.load(std::memory_order_acquire)) return;
  std::unique_lock lock(mu_);
  // Checked again under the exclusive lock, because another thread may have loaded the file
  // between the fast check and taking the lock.
  if (!loaded_.load(std::memory_order_relaxed)) LoadLocked();
}

void JsonFile::LoadLocked() const {
  // Marked first: an error handler that raises a panic must not leave the
  // object half loaded for a second attempt.
  loaded_.store(true, std::memory_order_release);
  Status err = MakeDirs(ParentDir(path_), 0700);
  if (!err && IsMissing(path_)) {
    std::string content = initial_content_();
    auto initial = Decode(path_, content);
    if (initial.ok()) object_ = std::move(initial.value());
    err = WriteFileAtomic(path_, content, 0600);
  } else if (!err) {
    auto text = ReadRegularFile(path_);
    auto decoded = text.ok() ? Decode(path_, text.value()) : Expected<nlohmann::json>(text.error());
    if (decoded.ok()) {
      object_ = std::move(decoded.value());
    } else {
      writable_ = false;
      err = decoded.error();
    }
  }
  if (err && on_error_) on_error_(*err);
}

Status JsonFile::Update(const std::function<void(nlohmann::json&)>& change) {
  std::unique_lock lock(mu_);
  // Loads directly instead of calling EnsureLoaded, which would lock mu_ a second time and
  // deadlock on the non-recursive mutex.
  if (!loaded_.load(std::memory_order_relaxed)) LoadLocked();
  change(object_);
  if (!writable_) {
    return MakeError("not rewriting " + path_ + ": its content could not be read");
  }
  return WriteFileAtomic(path_, EncodeConfigFile(object_), 0600);
}

std::string EncodeConfigFile(const nlohmann::json& object) { return DumpJson(object, 2); }

}  // namespace lumora::hostsdk
