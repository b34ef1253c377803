// Command output files (certificates, export archives) are staged beside
// their destination and renamed into place.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "util/files.h"

namespace lumora {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh directory from mkdtemp, and the umask is pinned to 022 so the mode checks
// are predictable; both are undone in TearDown.
class OutputFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/lumora-output-XXXXXX";
    dir_ = mkdtemp(tmpl);
    old_mask_ = umask(022);
  }
  void TearDown() override {
    umask(old_mask_);
    fs::remove_all(dir_);
  }
  // Counts the directory's entries, so a test can see that no staged temporary file is left
  // behind.
  size_t Entries() const {
    size_t n = 0;
    for (const auto& e : fs::directory_iterator(dir_)) n += e.path().empty() ? 0 : 1;
    return n;
  }
  std::string dir_;
  mode_t old_mask_ = 0;
};

TEST_F(OutputFileTest, ReplacesALinkInsteadOfWritingThroughIt) {
  std::ofstream(dir_ + "/other.txt") << "keep me";
  fs::create_symlink(dir_ + "/other.txt", dir_ + "/cert.pem");
  // A Status that holds no value means success, so ASSERT_FALSE here expects the write to succeed.
  // The link itself must be replaced, leaving its target untouched.
  ASSERT_FALSE(WriteOutputFile(dir_ + "/cert.pem", "new"));
  EXPECT_EQ(ReadFile(dir_ + "/other.txt").value(), "keep me");
  EXPECT_FALSE(fs::is_symlink(dir_ + "/cert.pem"));
  EXPECT_EQ(ReadFile(dir_ + "/cert.pem").value(), "new");
  EXPECT_EQ(Entries(), 2u) << "no temporary file is left behind";
}

TEST_F(OutputFileTest, ModeIsReducedByTheUmaskLikeAPlainCreate) {
  const std::string path = dir_ + "/export.zip";
  ASSERT_FALSE(WriteOutputFile(path, "zip"));
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  // Under umask 022 the default write yields 0644, as a plain create would.
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  // 0600 with umask 022 stays 0600, and rewriting the existing file applies the new mode.
  ASSERT_FALSE(WriteOutputFile(path, "signed", 0600));
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(ReadFile(path).value(), "signed");
}

TEST_F(OutputFileTest, DevicesAreWrittenIntoAndFailuresCarryTheirErrno) {
  int error_number = -1;
  // /dev/null is written into rather than replaced, and a successful write sets the errno
  // out-parameter to 0.
  EXPECT_FALSE(WriteOutputFile("/dev/null", "discarded", 0666, &error_number));
  EXPECT_EQ(error_number, 0);
  EXPECT_TRUE(fs::is_character_file("/dev/null"));

  // A missing parent directory reports ENOENT, and the message names the destination path.
  const Status failed = WriteOutputFile(dir_ + "/missing/x.pem", "x", 0666, &error_number);
  ASSERT_TRUE(failed.has_value());
  EXPECT_EQ(error_number, ENOENT);
  EXPECT_NE(failed->message.find(dir_ + "/missing/x.pem"), std::string::npos) << failed->message;
}

}  // namespace
}  // namespace lumora
