// Configuration files that are no regular files, run as the host runs the
// plugin: a link to an endless device or a pipe nobody writes ends the run
// at once with one clear message, never a hang, an abort or endless memory.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/lm_support.h"

namespace lumora::testing {
namespace {

using ::testing::HasSubstr;

enum class Kind { kLinkToDevZero, kFifo };

void Plant(const std::string& path, Kind kind) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::filesystem::remove(path);
  if (kind == Kind::kLinkToDevZero) {
    ASSERT_EQ(symlink("/dev/zero", path.c_str()), 0);
  } else {
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  }
}

TEST(HostileFilesE2E, ConfigurationFilesMustBeRegularFiles) {
  struct Case {
    const char* title;
    bool host_file;  // else the plugin's own store
    Kind kind;
    int status;
  };
  const Case cases[] = {
      {"host configuration linked to /dev/zero", true, Kind::kLinkToDevZero, 2},
      {"host configuration is a pipe", true, Kind::kFifo, 2},
      {"plugin store linked to /dev/zero", false, Kind::kLinkToDevZero, 1},
      {"plugin store is a pipe", false, Kind::kFifo, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    TempHome home;
    if (!c.host_file) home.WriteHostConfig({});
    const std::string path = c.host_file ? home.HostConfigPath() : home.PluginStorePath();
    Plant(path, c.kind);
    const RunResult r = RunLumoraBounded({"topics"}, home.Env(), 20, 600 * 1024);
    EXPECT_FALSE(r.over_memory);
    // The host configuration fails before the command runs (standard
    // error); the store inside it, as a recovered panic (standard output).
    const std::string& message = c.host_file ? r.stderr_text : r.stdout_text;
    EXPECT_EQ(message, (c.host_file ? "configuration error: read " : "read ") + path + ": not a regular file" +
                           (c.host_file ? "\n" : ""));
    EXPECT_EQ(r.exit_status, c.status);
  }
}

}  // namespace
}  // namespace lumora::testing
