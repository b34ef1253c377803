// A temporary directory with the environment variables the configuration
// layer reads cleared for the test and restored afterwards.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "util/files.h"

namespace lumora::testing {

// Gives each test its own directory and an environment without the variables in kVars, and puts
// their earlier values back afterwards.
class TempHomeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/lumora-hostconfig-XXXXXX";
    dir_ = mkdtemp(tmpl);
    for (const char* name : kVars) {
      const char* v = std::getenv(name);
      // An unset variable is saved as nullopt, so TearDown unsets it again instead of setting it
      // to an empty value.
      saved_[name] = v ? std::optional<std::string>(v) : std::nullopt;
      unsetenv(name);
    }
  }
  void TearDown() override {
    for (auto& [name, value] : saved_) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
    std::filesystem::remove_all(dir_);
  }

  static void SetEnv(const char* name, const std::string& value) { setenv(name, value.c_str(), 1); }

  // Points the host configuration directory at <dir>/host and returns it.
  std::string UseConfigHome() {
    std::string home = dir_ + "/host";
    SetEnv("NVCLOUD_CONFIG_HOME", home);
    return home;
  }

  static void Write(const std::string& path, const std::string& text) {
    auto slash = path.find_last_of('/');
    // These ASSERTs return only from this helper, so the calling test goes on after a failed
    // write.
    ASSERT_FALSE(MakeDirs(path.substr(0, slash)));
    ASSERT_FALSE(WriteFileAtomic(path, text));
  }
  static std::string Read(const std::string& path) {
    auto r = ReadFile(path);
    // A failed read returns its message in angle brackets, so a failing expectation on the content
    // shows the error.
    return r.ok() ? r.value() : "<" + r.error().message + ">";
  }
  static unsigned Mode(const std::string& path) {
    struct stat st {};
    // A path that cannot be stat'ed gives mode 0.
    if (stat(path.c_str(), &st) != 0) return 0;
    // Keeps only the permission bits; for example, 0100644 becomes 0644.
    return st.st_mode & 0777;
  }

  std::string dir_;

 private:
  static constexpr const char* kVars[] = {
      "NVCLOUD_CONFIG_HOME", "NVCLOUD_HOME", "BRELIX_HOME", "HOMEDRIVE", "HOMEPATH",
      "USERPROFILE", "HOME", "NVCLOUD_TRACE", "BRELIX_TRACE", "NVCLOUD_COLOR",
      "BRELIX_COLOR", "NVCLOUD_CLI", "BRELIX_CLI", "ORBCTL_HOME", "IAM_ENDPOINT"};
  std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace lumora::testing
