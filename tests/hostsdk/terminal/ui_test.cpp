#include "hostsdk/terminal/ui.h"

#include <gtest/gtest.h>

#include <sstream>

#include "hostsdk/terminal/color_guard.h"

namespace lumora::hostsdk::terminal {
namespace {

using testing::ColorGuard;

class UITest : public ::testing::Test {
 protected:
  void Input(std::string text) {
    in_.str(std::move(text));
    in_.clear();
  }

  ColorGuard colors_{false};
  std::istringstream in_;
  std::ostringstream out_, err_;
  std::unique_ptr<UI> ui_ = NewUI(in_, out_, err_);
};

TEST_F(UITest, PrintWithoutArgumentsIsNotAFormat) {
  ui_->Print("100% done %s");
  ui_->Print("%d%% of %s", 50, std::string("orders"));
  ui_->Say("%s", std::string_view("said"));
  EXPECT_EQ(out_.str(), "100% done %s\n50% of orders\nsaid\n");
}

TEST_F(UITest, FailedWritesHeaderMessageAndBlankLineToErrorStream) {
  ui_->Failed("Topic '%s' not found", "t1");
  EXPECT_EQ(err_.str(), "FAILED\nTopic 't1' not found\n\n");
  EXPECT_EQ(out_.str(), "");
}

TEST_F(UITest, QuietKeepsOnlyPrintSayAndFailureMessage) {
  ui_->SetQuiet(true);
  EXPECT_TRUE(ui_->Quiet());
  ui_->Ok();
  ui_->Verbose("v");
  ui_->Info("i");
  ui_->Warn("w");
  ui_->Print("p");
  ui_->Failed("f");
  EXPECT_EQ(out_.str(), "p\n");
  EXPECT_EQ(err_.str(), "f\n");
}

TEST_F(UITest, OutputRolesInColour) {
  ColorGuard on(true);
  ui_->Ok();
  ui_->Warn("careful %d", 1);
  ui_->Info("note");
  ui_->Verbose("more");
  EXPECT_EQ(out_.str(), "\x1b[32;1mOK\x1b[0m\nmore\n");
  EXPECT_EQ(err_.str(), "\x1b[35;1mcareful 1\x1b[0m\nnote\n");
  EXPECT_EQ(&ui_->Writer(), &out_);
}

TEST_F(UITest, ConfirmAsksOnceEchoesTheWordAndShowsNoMarker) {
  Input("maybe\ny\n");
  Expected<bool> answer = ui_->Confirm("Really delete topic '%s'?", "t1");
  ASSERT_FALSE(answer.ok());
  EXPECT_TRUE(IsInputError(answer.error(), InputError::kNotYesNo));
  EXPECT_EQ(answer.error().message, "input must be 'y', 'n', 'yes' or 'no'");
  EXPECT_EQ(out_.str(), "Really delete topic 't1'?> maybe\n");
}

TEST_F(UITest, ConfirmWithDefaultKeepsDefaultOnEmptyAnswer) {
  Input("\nNo\n");
  EXPECT_TRUE(*ui_->ConfirmWithDefault(true, "Next?"));
  EXPECT_FALSE(*ui_->ConfirmWithDefault(true, "Next?"));
}

TEST_F(UITest, AskReturnsTextAndEmptyAnswer) {
  Input("hello world\n\n");
  EXPECT_EQ(*ui_->Ask("Name %d", 1), "hello world");
  EXPECT_EQ(*ui_->Ask("Name"), "");
  EXPECT_EQ(out_.str(), "Name 1> hello world\nName> \n");
  EXPECT_FALSE(ui_->Ask("Name").ok());  // end of input
}

TEST_F(UITest, PasswordFromPipeIsReadButNotEchoed) {
  Input("s3cret\n");
  EXPECT_EQ(*ui_->AskForPassword("Password"), "s3cret");
  EXPECT_EQ(out_.str(), "Password> \n");
}

TEST_F(UITest, SelectOneGivesIndexOrMinusOne) {
  Input("5\n2\n\n");
  EXPECT_EQ(*ui_->SelectOne({"a", "b"}, "Choose %s", "one"), 1);
  EXPECT_EQ(*ui_->SelectOne({"a", "b"}, "Choose"), -1);
  EXPECT_EQ(out_.str(),
            "Choose one\n1. a\n2. b\nEnter a number> 5\nPlease enter a number between 1 to 2.\n"
            "Choose one\n1. a\n2. b\nEnter a number> 2\n"
            "Choose\n1. a\n2. b\nEnter a number> \n");
  EXPECT_FALSE(ui_->SelectOne({"a"}, "Choose").ok());
}

TEST_F(UITest, PromptAndTableUseTheUIStreams) {
  Input("7\n");
  int64_t n = 1;
  EXPECT_FALSE(ui_->Prompt("N").Resolve(n));
  EXPECT_EQ(n, 7);
  auto table = ui_->Table({"A"});
  table->Add({"x"});
  table->Print();
  EXPECT_EQ(out_.str(), "N (1)> 7\nA   \nx   \n");
}

}  // namespace
}  // namespace lumora::hostsdk::terminal
