#include "util/files.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <csignal>
#include <ctime>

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

// A run stopped by a signal while it writes removes its temporary file (a
// connector file's holds a password) and still ends by that signal.
TEST_F(FilesTest, WriteStoppedBySignalLeavesNoTemporaryFile) {
  const int watch = inotify_init1(IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, dir_.c_str(), IN_CREATE), 0);
  const std::string path = dir_ + "/connector.json";
  const std::string content(128 << 20, 'x');
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    (void)WriteFileAtomic(path, content);
    _exit(0);
  }
  // The temporary file's creation starts the write: stop it there.
  char events[4096];
  ASSERT_GT(read(watch, events, sizeof events), 0);
  kill(child, SIGTERM);
  close(watch);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the write finished before the signal; exit status " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_TRUE(std::filesystem::is_empty(dir_)) << "the temporary file must be removed";
}

// What a write killed before its rename leaves behind is cleared by the next
// write; a fresh one may be another process's write in progress and stays,
// and so does anything not named as ours.
TEST_F(FilesTest, NextWriteClearsStaleTemporaryFiles) {
  const std::string path = dir_ + "/config.json";
  const std::string stale = dir_ + "/.config.json.tmpAb12Cd";
  const std::string fresh = dir_ + "/.config.json.tmpXy34Zw";
  const std::string other = dir_ + "/.other.json.tmpAb12Cd";
  for (const std::string& p : {stale, fresh, other}) ASSERT_FALSE(WriteFileAtomic(p, "tokens"));
  const timespec old_times[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - 3600, 0}};
  for (const std::string& p : {stale, other}) ASSERT_EQ(utimensat(AT_FDCWD, p.c_str(), old_times, 0), 0);
  ASSERT_FALSE(WriteFileAtomic(path, "new"));
  EXPECT_FALSE(std::filesystem::exists(stale));
  EXPECT_TRUE(std::filesystem::exists(fresh));
  EXPECT_TRUE(std::filesystem::exists(other));
  EXPECT_EQ(ReadFile(path).value(), "new");
}

TEST_F(FilesTest, ConfigurationReadTakesOnlyBoundedRegularFiles) {
  const std::string regular = dir_ + "/config.json", link = dir_ + "/link.json", fifo = dir_ + "/fifo.json",
                    zero = dir_ + "/zero.json";
  ASSERT_FALSE(WriteFileAtomic(regular, "{}"));
  ASSERT_EQ(symlink(regular.c_str(), link.c_str()), 0);
  ASSERT_EQ(symlink("/dev/zero", zero.c_str()), 0);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(ReadRegularFile(regular).value(), "{}");
  EXPECT_EQ(ReadRegularFile(link).value(), "{}");
  for (const std::string& p : {zero, fifo}) EXPECT_EQ(ReadRegularFile(p).error().message, "read " + p + ": not a regular file");
  EXPECT_EQ(ReadRegularFile(regular, 1).error().message, "read " + regular + ": larger than 1 bytes");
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
