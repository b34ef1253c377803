#include "hostsdk/terminal/prompt.h"

#include <gtest/gtest.h>

#include <sstream>

#include "hostsdk/terminal/color_guard.h"

namespace lumora::hostsdk::terminal {
namespace {

using testing::ColorGuard;

// Piped input (no file descriptor): every answer read is echoed.
class PromptTest : public ::testing::Test {
 protected:
  Prompt Ask(std::string message, std::string input, PromptOptions options = {},
             std::vector<std::string> choices = {}) {
    in_.str(std::move(input));
    in_.clear();
    return Prompt(std::move(message), std::move(choices), std::move(options), in_, -1, out_);
  }
  std::string Rest() {
    std::string rest;
    std::getline(in_, rest, '\0');
    return rest;
  }

  ColorGuard colors_{false};
  std::istringstream in_;
  std::ostringstream out_;
};

TEST_F(PromptTest, TextDefaultIsShownAndKeptOnEmptyAnswer) {
  std::string name = "x";
  EXPECT_FALSE(Ask("Name", "\n").Resolve(name));
  EXPECT_EQ(name, "x");
  EXPECT_EQ(out_.str(), "Name (x)> \n");
}

TEST_F(PromptTest, AnswerIsTrimmedIncludingCarriageReturn) {
  std::string name;
  EXPECT_FALSE(Ask("Name", "  orders \r\n").Resolve(name));
  EXPECT_EQ(name, "orders");
  EXPECT_EQ(out_.str(), "Name ()> orders\n");
}

TEST_F(PromptTest, BadNumberIsComplainedAboutAndAskedAgain) {
  int64_t count = 5;
  EXPECT_FALSE(Ask("Count", "abc\n-7\n").Resolve(count));
  EXPECT_EQ(count, -7);
  EXPECT_EQ(out_.str(), "Count (5)> abc\nPlease enter a valid number.\nCount (5)> -7\n");
}

TEST_F(PromptTest, ComplaintIsInFailureColour) {
  ColorGuard on(true);
  int64_t count = 0;
  PromptOptions options;
  options.HideDefault = true;
  EXPECT_FALSE(Ask("N", "z\n1\n", options).Resolve(count));
  EXPECT_EQ(out_.str(),
            "N\x1b[36;1m>\x1b[0m z\n\x1b[31;1mPlease enter a valid number.\x1b[0m\n"
            "N\x1b[36;1m>\x1b[0m 1\n");
}

TEST_F(PromptTest, NoLoopReturnsTheInputErrorAndKeepsTheDefault) {
  int64_t count = 5;
  PromptOptions options;
  options.NoLoop = true;
  Status status = Ask("Count", "abc\n7\n", options).Resolve(count);
  ASSERT_TRUE(status);
  EXPECT_TRUE(IsInputError(status, InputError::kNotNumber));
  EXPECT_EQ(status->message, "input is not a number");
  EXPECT_EQ(count, 5);
  EXPECT_EQ(Rest(), "7\n");  // asked once
}

TEST_F(PromptTest, RequiredRefusesEmptyAndHidesDefault) {
  std::string name = "x";
  PromptOptions options;
  options.Required = true;
  EXPECT_FALSE(Ask("Name", "\ny\n", options).Resolve(name));
  EXPECT_EQ(name, "y");
  EXPECT_EQ(out_.str(), "Name> \nPlease enter value.\nName> y\n");
}

TEST_F(PromptTest, ValidateFuncErrorIsTheComplaint) {
  std::string answer;
  PromptOptions options;
  options.ValidateFunc = [](const std::string& a) -> Status {
    if (a == "y" || a == "n") return {};
    return MakeError("Only y or n");
  };
  EXPECT_FALSE(Ask("Overwrite", "maybe\nn\n", options).Resolve(answer));
  EXPECT_EQ(answer, "n");
  EXPECT_EQ(out_.str(), "Overwrite ()> maybe\nOnly y or n\nOverwrite ()> n\n");
}

TEST_F(PromptTest, EndOfInputIsAReadError) {
  for (const char* input : {"", "partial"}) {
    std::string name = "keep";
    Status status = Ask("Name", input).Resolve(name);
    ASSERT_TRUE(status) << input;
    EXPECT_EQ(status->message, "Could not read from input: EOF");
    EXPECT_EQ(name, "keep");
  }
}

struct YesNoCase {
  std::string input;
  bool ok;
  bool value;
};

class YesNoTest : public PromptTest, public ::testing::WithParamInterface<YesNoCase> {};

TEST_P(YesNoTest, AcceptsYesAndNoInAnyCase) {
  bool value = !GetParam().value;
  PromptOptions options;
  options.NoLoop = true;
  Status status = Ask("Go", GetParam().input + "\n", options).Resolve(value);
  if (GetParam().ok) {
    EXPECT_FALSE(status);
    EXPECT_EQ(value, GetParam().value);
  } else {
    EXPECT_TRUE(IsInputError(status, InputError::kNotYesNo));
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, YesNoTest,
                         ::testing::Values(YesNoCase{"y", true, true}, YesNoCase{"Y", true, true},
                                           YesNoCase{"yes", true, true}, YesNoCase{"YeS", true, true},
                                           YesNoCase{"n", true, false}, YesNoCase{"NO", true, false},
                                           YesNoCase{"true", false, false}, YesNoCase{"1", false, false}));

TEST_F(PromptTest, YesNoMarkerFollowsDefaultAndRequired) {
  bool yes = true, no = false, required = false;
  Ask("A", "\n").Resolve(yes);
  Ask("B", "\n").Resolve(no);
  PromptOptions options;
  options.Required = true;
  Ask("C", "\nn\n", options).Resolve(required);
  EXPECT_TRUE(yes);
  EXPECT_FALSE(no);
  EXPECT_EQ(out_.str(), "A [Y/n]> \nB [y/N]> \nC [y/n]> \nPlease enter value.\nC [y/n]> n\n");
}

TEST_F(PromptTest, NumberKinds) {
  uint64_t u = 1;
  double d = 2.5;
  PromptOptions options;
  options.NoLoop = true;
  EXPECT_TRUE(IsInputError(Ask("U", "-1\n", options).Resolve(u), InputError::kNotNumber));
  EXPECT_TRUE(IsInputError(Ask("U", "18446744073709551616\n", options).Resolve(u), InputError::kNotNumber));
  EXPECT_FALSE(Ask("U", "18446744073709551615\n", options).Resolve(u));
  EXPECT_EQ(u, UINT64_MAX);
  EXPECT_TRUE(IsInputError(Ask("D", "1.2.3\n", options).Resolve(d), InputError::kNotFloat));
  EXPECT_FALSE(Ask("D", "+1.5e3\n", options).Resolve(d));
  EXPECT_EQ(d, 1500.0);
  int64_t i = 0;
  EXPECT_TRUE(IsInputError(Ask("I", "9223372036854775808\n", options).Resolve(i), InputError::kNotNumber));
}

TEST_F(PromptTest, FloatDefaultShownInShortestForm) {
  EXPECT_EQ(FormatFloat(2.5), "2.5");
  EXPECT_EQ(FormatFloat(100000), "100000");
  EXPECT_EQ(FormatFloat(1e6), "1e+06");
  EXPECT_EQ(FormatFloat(0.0001), "0.0001");
  EXPECT_EQ(FormatFloat(0.00001), "1e-05");
}

TEST_F(PromptTest, HolderKeepsItsKindAndIsOnlyReplacedOnSuccess) {
  PromptValue value = int64_t{3};
  PromptOptions options;
  options.NoLoop = true;
  EXPECT_TRUE(Ask("V", "x\n", options).Resolve(value));
  EXPECT_EQ(std::get<int64_t>(value), 3);
  EXPECT_FALSE(Ask("V", "42\n", options).Resolve(value));
  EXPECT_EQ(std::get<int64_t>(value), 42);
}

TEST_F(PromptTest, ChoiceQuestionShowsDefaultNumberAndComplainsWithCount) {
  std::string chosen = "beta";
  EXPECT_FALSE(Ask("Pick", "3\n\n", {}, {"alpha", "beta"}).Resolve(chosen));
  EXPECT_EQ(chosen, "beta");
  const std::string question = "Pick\n1. alpha\n2. beta\nEnter a number (2)> ";
  EXPECT_EQ(out_.str(), question + "3\nPlease enter a number between 1 to 2.\n" + question + "\n");
}

TEST_F(PromptTest, ChoiceQuestionStoresTheChosenText) {
  std::string chosen = "none of them";
  EXPECT_FALSE(Ask("Pick", "x\n1\n", {}, {"alpha", "beta"}).Resolve(chosen));
  EXPECT_EQ(chosen, "alpha");
  EXPECT_NE(out_.str().find("Enter a number ()> x\nPlease enter a number between 1 to 2.\n"), std::string::npos);
}

TEST_F(PromptTest, ChoiceQuestionWithNoLoopReturnsRangeError) {
  std::string chosen;
  PromptOptions options;
  options.NoLoop = true;
  options.Required = true;
  options.HideDefault = true;
  Status status = Ask("Pick", "0\n", options, {"a"}).Resolve(chosen);
  EXPECT_TRUE(IsInputError(status, InputError::kOutOfRange));
  EXPECT_EQ(out_.str(), "Pick\n1. a\nEnter a number> 0\n");
}

TEST_F(PromptTest, ChoiceQuestionNeedsATextDestination) {
  bool b = false;
  Status status = Ask("Pick", "1\n", {}, {"a"}).Resolve(b);
  ASSERT_TRUE(status);
  EXPECT_EQ(status->message, "Pick (unsupported destination type: *bool)");
  EXPECT_EQ(out_.str(), "");
}

}  // namespace
}  // namespace lumora::hostsdk::terminal
