/*
 * Checks PrepareFilePath from the output-file helpers and follows one case through
 * WriteOutputFile. Each test gets a fresh directory under /tmp that already holds existing.pem,
 * and Prepare feeds the answers and captures what was printed. Besides the cases of creating
 * parents, making a relative path absolute, prompting for an existing file and rejecting a
 * directory, a symbolic link is judged by what it points to: a link to a file prompts like that
 * file, a link to a folder is rejected, and a dangling link counts as a new file.
 */
#include "plugin/commands/utils/output_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "plugin/i18n/i18n.h"
#include "util/files.h"

namespace lumora::commands {
namespace {

namespace fs = std::filesystem;

class PrepareFilePathTest : public ::testing::Test {
 protected:
  // A false result from InitWithDetected counts as success, and the English catalogue lets the
  // messages be compared literally.
  static void SetUpTestSuite() { ASSERT_FALSE(i18n::InitWithDetected("en_US", "")); }
  void SetUp() override {
    // mkdtemp fills in the XXXXXX in place, so the template must be a writable array.
    char templ[] = "/tmp/lm-filepath-XXXXXX";
    ASSERT_NE(::mkdtemp(templ), nullptr);
    dir_ = templ;
    std::ofstream(dir_ + "/existing.pem") << "old";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs with `answers` on the input; returns the result, keeps the output.
  std::string Prepare(const std::string& path, bool force, const std::string& answers = "") {
    std::istringstream in(answers);
    // Clearing both streams keeps each call's output separate from the last.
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
  EXPECT_EQ(out_.str(), "");
}

TEST_F(PrepareFilePathTest, RelativePathsBecomeAbsolute) {
  const fs::path before = fs::current_path();
  fs::current_path(dir_);
  // The directory from mkdtemp is absolute, so the expected path is that directory joined with the
  // relative path.
  EXPECT_EQ(Prepare("sub/x.pem", false), dir_ + "/sub/x.pem");
  // The EXPECT above does not abort, so the working directory is always restored.
  fs::current_path(before);
}

TEST_F(PrepareFilePathTest, ExistingFiles) {
  const std::string file = dir_ + "/existing.pem";
  EXPECT_EQ(Prepare(file, true), file);
  EXPECT_EQ(out_.str(), "");

  // "maybe" draws one complaint before the "y" is accepted.
  EXPECT_EQ(Prepare(file, false, "maybe\ny\n"), file);
  EXPECT_THAT(out_.str(), ::testing::HasSubstr("Invalid response. Response may only be 'y' or 'n'"));

  // A "no" returns the empty path and explains on standard error.
  EXPECT_EQ(Prepare(file, false, "n\n"), "");
  EXPECT_EQ(err_.str(), "FAILED\nFile " + file + " will not be downloaded from the server.\n\n");
}

TEST_F(PrepareFilePathTest, DirectoriesAndOtherFiles) {
  EXPECT_EQ(Prepare(dir_, false), "");
  EXPECT_EQ(err_.str(), "FAILED\nAn existing directory has been passed as a file name: " + dir_ + "\n\n");

  // A device is written into, without asking.
  EXPECT_EQ(Prepare("/dev/null", false), "/dev/null");
  // Empty output means no prompt was shown for /dev/null.
  EXPECT_EQ(out_.str(), "");
}

// A link is judged by its target: cert.pem linked to another file of the
// user's is that file, and overwriting it needs --force or a yes.
TEST_F(PrepareFilePathTest, SymbolicLinksAreJudgedByTheirTargets) {
  fs::create_directory(dir_ + "/folder");
  fs::create_symlink(dir_ + "/existing.pem", dir_ + "/to-file.pem");
  // The folder link tests that force does not let a directory through, even behind a link.
  fs::create_symlink(dir_ + "/folder", dir_ + "/to-folder.pem");
  // A link whose target does not exist is treated as a new file.
  fs::create_symlink(dir_ + "/nowhere.pem", dir_ + "/dangling.pem");
  struct Case {
    std::string name;
    bool force;
    std::string answers, want, err;
  };
  const std::string to_file = dir_ + "/to-file.pem";
  const Case cases[] = {
      {"to-file.pem", false, "n\n", "", "FAILED\nFile " + to_file + " will not be downloaded from the server.\n\n"},
      {"to-file.pem", false, "y\n", to_file, ""},
      {"to-file.pem", true, "", to_file, ""},
      {"to-folder.pem", true, "",
       "", "FAILED\nAn existing directory has been passed as a file name: " + dir_ + "/to-folder.pem\n\n"},
      {"dangling.pem", false, "", dir_ + "/dangling.pem", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + (c.force ? " --force" : " answered " + c.answers));
    EXPECT_EQ(Prepare(dir_ + "/" + c.name, c.force, c.answers), c.want);
    EXPECT_EQ(err_.str(), c.err);
    // A prompt is recognised by its "already exists" text and must appear only in the cases that
    // supply answers, so the forced and dangling cases must not ask.
    const bool asked = out_.str().find("already exists") != std::string::npos;
    EXPECT_EQ(asked, !c.answers.empty());
  }
}

// The whole way a command writes its output: prepared, agreed, written. The
// file behind the link keeps its content; the link becomes the new file.
TEST_F(PrepareFilePathTest, WritingThroughALinkLeavesItsTargetAlone) {
  std::ofstream(dir_ + "/keys.txt") << "the user's own file";
  fs::create_symlink(dir_ + "/keys.txt", dir_ + "/cert.pem");
  // The "y" answers the overwrite prompt raised by the link to an existing file.
  const std::string path = Prepare(dir_ + "/cert.pem", false, "y\n");
  ASSERT_EQ(path, dir_ + "/cert.pem");
  // A false result from WriteOutputFile means the write succeeded.
  ASSERT_FALSE(WriteOutputFile(path, "-----BEGIN CERTIFICATE-----\n"));
  EXPECT_EQ(ReadFile(dir_ + "/keys.txt").value(), "the user's own file");
  // The write replaced the link with a regular file instead of following it.
  EXPECT_FALSE(fs::is_symlink(path));
  EXPECT_EQ(ReadFile(path).value(), "-----BEGIN CERTIFICATE-----\n");
}

TEST_F(PrepareFilePathTest, ParentThatIsAFile) {
  EXPECT_EQ(Prepare(dir_ + "/existing.pem/x", false), "");
  EXPECT_THAT(err_.str(), ::testing::StartsWith("FAILED\nError checking for existing file " + dir_ +
                                                "/existing.pem/x:\n"));
}

}  // namespace
}  // namespace lumora::commands
