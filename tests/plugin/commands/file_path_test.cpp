/*
 * Checks how PrepareFilePath turns a requested output path into the path to write, or into an
 * empty string after a FAILED message on standard error. Each test gets a fresh directory under
 * /tmp that already holds one file, existing.pem. Input is fed to PrepareFilePath through a
 * terminal UI built over string streams, so a test can supply the answers to its prompt and then
 * read back what was printed. The English catalogue is loaded once for the suite, so messages are
 * compared as literal English text.
 */
#include "plugin/commands/utils/file_path.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "plugin/i18n/i18n.h"

namespace lumora::commands {
namespace {

namespace fs = std::filesystem;

class PrepareFilePathTest : public ::testing::Test {
 protected:
  // A false result from InitWithDetected is taken as success here.
  static void SetUpTestSuite() { ASSERT_FALSE(i18n::InitWithDetected("en_US", "")); }
  void SetUp() override {
    // mkdtemp rewrites the trailing XXXXXX in place, so the template has to be a writable array
    // rather than a string literal.
    char templ[] = "/tmp/lm-filepath-XXXXXX";
    ASSERT_NE(::mkdtemp(templ), nullptr);
    dir_ = templ;
    std::ofstream(dir_ + "/existing.pem") << "old";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs with `answers` on the input; returns the result, keeps the output.
  std::string Prepare(const std::string& path, bool force, const std::string& answers = "") {
    std::istringstream in(answers);
    // Both streams are cleared so that each call's checks see only that call's output.
    out_.str("");
    err_.str("");
    auto ui = hostsdk::terminal::NewUI(in, out_, err_);
    return PrepareFilePath(path, *ui, force);
  }

  std::string dir_;
  std::ostringstream out_, err_;
};

TEST_F(PrepareFilePathTest, MissingParentsAreCreatedWithoutAsking) {
  const std::string path = dir_ + "/a/b/cert.pem";
  EXPECT_EQ(Prepare(path, false), path);
  EXPECT_TRUE(fs::is_directory(dir_ + "/a/b"));
  // Empty output means the missing directories were made without a prompt.
  EXPECT_EQ(out_.str(), "");
}

TEST_F(PrepareFilePathTest, RelativePathsBecomeAbsolute) {
  const fs::path before = fs::current_path();
  fs::current_path(dir_);
  EXPECT_EQ(Prepare("sub/x.pem", false), dir_ + "/sub/x.pem");
  // EXPECT_EQ does not abort, so the working directory is restored even when the check fails.
  fs::current_path(before);
}

TEST_F(PrepareFilePathTest, ExistingFiles) {
  const std::string file = dir_ + "/existing.pem";
  // With force set, an existing file is taken without a prompt.
  EXPECT_EQ(Prepare(file, true), file);
  EXPECT_EQ(out_.str(), "");

  // The first answer is rejected once with a complaint, and the "y" that follows accepts the
  // overwrite.
  EXPECT_EQ(Prepare(file, false, "maybe\ny\n"), file);
  EXPECT_THAT(out_.str(), ::testing::HasSubstr("Invalid response. Response may only be 'y' or 'n'"));

  EXPECT_EQ(Prepare(file, false, "n\n"), "");
  EXPECT_EQ(err_.str(), "FAILED\nFile " + file + " will not be downloaded from the server.\n\n");
}

TEST_F(PrepareFilePathTest, DirectoriesAndOtherFiles) {
  EXPECT_EQ(Prepare(dir_, false), "");
  EXPECT_EQ(err_.str(), "FAILED\nAn existing directory has been passed as a file name: " + dir_ + "\n\n");

  fs::create_symlink(dir_ + "/existing.pem", dir_ + "/link.pem");
  // A link to an existing file is returned as given, and nothing is printed, so no overwrite
  // prompt is shown for it.
  EXPECT_EQ(Prepare(dir_ + "/link.pem", false), dir_ + "/link.pem");
  EXPECT_EQ(out_.str(), "");
}

TEST_F(PrepareFilePathTest, ParentThatIsAFile) {
  EXPECT_EQ(Prepare(dir_ + "/existing.pem/x", false), "");
  // Only the start of the message is compared, because the text after the colon varies.
  EXPECT_THAT(err_.str(), ::testing::StartsWith("FAILED\nError checking for existing file " + dir_ +
                                                "/existing.pem/x:\n"));
}

}  // namespace
}  // namespace lumora::commands
