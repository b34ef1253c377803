#include "util/files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <cstdlib>
#include <filesystem>

namespace lumora {
namespace {

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/lumora-files-XXXXXX";
    dir_ = mkdtemp(tmpl);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string dir_;
};

TEST_F(FilesTest, AtomicWriteReplacesContentWithMode0600) {
  std::string path = dir_ + "/config.json";
  ASSERT_FALSE(WriteFileAtomic(path, "old"));
  ASSERT_FALSE(WriteFileAtomic(path, "new content"));
  EXPECT_EQ(ReadFile(path).value(), "new content");
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // No temporary file is left behind.
  int entries = 0;
  for (auto& e : std::filesystem::directory_iterator(dir_)) { (void)e; ++entries; }
  EXPECT_EQ(entries, 1);
}

TEST_F(FilesTest, FailedAtomicWriteLeavesOldFileIntact) {
  std::string path = dir_ + "/config.json";
  ASSERT_FALSE(WriteFileAtomic(path, "old"));
  // A file-size limit makes the write fail half-way, as a full disk would.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit lim {4, 4};
    setrlimit(RLIMIT_FSIZE, &lim);
    Status err = WriteFileAtomic(path, "a much longer new content");
    _exit(err.has_value() ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the write should have failed";
  EXPECT_EQ(ReadFile(path).value(), "old");
  int entries = 0;
  for (auto& e : std::filesystem::directory_iterator(dir_)) { (void)e; ++entries; }
  EXPECT_EQ(entries, 1) << "the temporary file must be removed";
}

TEST_F(FilesTest, MakeDirsCreatesParents) {
  std::string deep = dir_ + "/a/b/c";
  ASSERT_FALSE(MakeDirs(deep, 0700));
  EXPECT_TRUE(std::filesystem::is_directory(deep));
  EXPECT_FALSE(MakeDirs(deep, 0700));  // already there is fine
}

TEST_F(FilesTest, ReadMissingFileNamesPath) {
  auto r = ReadFile(dir_ + "/nope");
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error().message.find("/nope"), std::string::npos);
}

}  // namespace
}  // namespace lumora
