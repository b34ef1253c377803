#include "plugin/commands/utils/output_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "plugin/commands/utils/env.h"
#include "plugin/commands/utils/arguments.h"
#include "plugin/commands/utils/prompts.h"
#include "plugin/i18n/i18n.h"
#include "plugin/lmlog/lmlog.h"

namespace lumora::commands {
namespace fs = std::filesystem;

namespace {

// Folders made for an output file: the owner writes, everyone else may look
// inside (before the umask).
constexpr fs::perms kParentPerms = fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read;

std::string CreateParents(const fs::path& file) {
  fs::path parent = file.parent_path();
  std::vector<fs::path> missing;
  for (fs::path p = parent; !p.empty() && !fs::exists(p); p = p.parent_path()) {
    missing.push_back(p);
    if (p == p.parent_path()) break;
  }
  std::error_code ec;
  fs::create_directories(parent, ec);
  if (ec) return ec.message();
  for (const fs::path& p : missing) fs::permissions(p, kParentPerms, ec);
  return "";
}

}  // namespace

std::string PrepareFilePath(const std::string& path, hostsdk::terminal::UI& ui, bool force) {
  lmlog::Infof("File parameter passed to command %s", path);
  std::error_code ec;
  fs::path absolute = path.empty() ? fs::path() : fs::absolute(path, ec);
  if (path.empty() || ec) {
    ui.Failed(i18n::T("CERTS_INVALID_PATH",
                      {{"Filename", path}, {"Error", ec ? ec.message() : std::string("empty path")}}));
    return "";
  }
  absolute = absolute.lexically_normal();
  const std::string abs = absolute.string();
  lmlog::Infof("Absolute path for supplied file param: %s", abs);

  // A symbolic link is judged by what it points at: a link to one of the
  // user's files is that file, and a dangling one is no file at all. The
  // writer replaces the link itself (WriteOutputFile), never its target.
  struct stat info {};
  int found = ::lstat(abs.c_str(), &info);
  if (found == 0 && S_ISLNK(info.st_mode)) found = ::stat(abs.c_str(), &info);
  if (found != 0) {
    const int err = errno;
    if (err == ENOENT) {
      lmlog::Info("File does not exist. Creating parent directories if required");
      std::string failure = CreateParents(absolute);
      if (!failure.empty()) {
        ui.Failed(i18n::T("CERTS_FAILED_TO_CREATE_DIR",
                          {{"DirPath", absolute.parent_path().string()}, {"Error", failure}}));
        return "";
      }
      lmlog::Info("Directories successfully created or already existed");
      return abs;
    }
    if (err == EACCES || err == EPERM) {
      ui.Failed(i18n::T("CERTS_PERMISSION_FAILURE", {{"Filename", abs}}));
      return "";
    }
    ui.Failed(i18n::T("CERTS_EXISTING_FILE_ERROR", {{"Filename", abs}, {"Error", std::strerror(err)}}));
    return "";
  }
  if (S_ISDIR(info.st_mode)) {
    ui.Failed(i18n::T("CERTS_DIRECTORY_PASSED_AS_FILENAME", {{"Filename", path}}));
    return "";
  }
  // A device or a pipe (/dev/stdout) is written into, not replaced.
  if (!S_ISREG(info.st_mode)) return abs;
  if (force || OverwritePrompt(abs, ui)) return abs;
  ui.Failed(i18n::T("CERTS_CANCEL_COMMAND", {{"Filename", abs}}));
  return "";
}

}  // namespace lumora::commands
