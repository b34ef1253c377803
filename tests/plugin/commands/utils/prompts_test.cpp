/*
 * Checks ConfirmPrompt, which keeps asking until it reads y or n, and checks that OverwritePrompt
 * names the file in its question, all over a terminal UI built on string streams with the English
 * catalogue loaded.
 */
#include "plugin/commands/utils/prompts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "plugin/i18n/i18n.h"

namespace lumora::commands {
namespace {

class PromptsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_FALSE(i18n::InitWithDetected("en_US", "")); }
};

TEST_F(PromptsTest, YesNoPromptsAskUntilYOrN) {
  struct Case {
    std::string input;
    bool answer;
    int complaints;
  };
  // "Y" is accepted in upper case, while "yes" and "maybe" each draw one complaint, a blank line
  // draws none, and input that ends with no answer gives false.
  const Case cases[] = {{"Y\n", true, 0}, {"yes\nn\n", false, 1}, {"\nmaybe\ny\n", true, 1}, {"", false, 0}};
  for (const Case& c : cases) {
    std::istringstream in(c.input);
    std::ostringstream out, err;
    auto ui = hostsdk::terminal::NewUI(in, out, err);
    EXPECT_EQ(ConfirmPrompt(*ui, "Sure?"), c.answer) << c.input;
    // Standard output and standard error are searched together, so the test does not depend on
    // which stream carries the complaint.
    const std::string shown = out.str() + err.str();
    size_t count = 0;
    for (size_t at = shown.find("Invalid response."); at != std::string::npos;
         at = shown.find("Invalid response.", at + 1)) {
      ++count;
    }
    EXPECT_EQ(count, static_cast<size_t>(c.complaints)) << c.input << shown;
  }
}

TEST_F(PromptsTest, OverwritePromptNamesTheFile) {
  std::istringstream in("y\n");
  std::ostringstream out, err;
  auto ui = hostsdk::terminal::NewUI(in, out, err);
  // A "y" answer makes the prompt return true.
  EXPECT_TRUE(OverwritePrompt("/tmp/x.pem", *ui));
  EXPECT_THAT(out.str(), ::testing::HasSubstr("The file /tmp/x.pem already exists in the system. Do you wish to "
                                              "overwrite the file? [y/n]"));
}

}  // namespace
}  // namespace lumora::commands
