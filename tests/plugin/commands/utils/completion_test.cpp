/*
 * Checks that a flag name is matched against each name of an option's comma-separated spec, and
 * that AutocompleteWordAndFlag finds, on a line in completion mode, the word being completed and
 * the flag it belongs to.
 */
#include "plugin/commands/utils/completion.h"

#include <gtest/gtest.h>

#include "support/fake_command_line.h"

namespace lumora::commands {
namespace {

// A command line holding positional words and a completion switch.
testing::FakeCommandLine WordsLine(std::vector<std::string> args, bool completing) {
  return testing::FakeCommandLine("topic", {}, std::move(args), completing);
}

TEST(Completion, FlagMatchesEveryNameOfTheSpec) {
  OptionDef option;
  // There is a space after the comma in the spec, yet "n" still matches, so the names are trimmed.
  option.name_spec = "name, n";
  EXPECT_TRUE(FlagMatches("name", option));
  EXPECT_TRUE(FlagMatches("n", option));
  // Only whole names match, not prefixes or the empty string.
  EXPECT_FALSE(FlagMatches("na", option));
  EXPECT_FALSE(FlagMatches("", option));
}

TEST(Completion, CompletionWordAndFlag) {
  struct Case {
    std::vector<std::string> args;
    std::string word;
    std::string flag;
  };
  // The last word is the word being completed unless it starts with dashes, in which case it is
  // the flag and the word is empty.
  const Case cases[] = {
      {{}, "", ""},
      {{"ord"}, "ord", ""},
      {{"--name"}, "", "name"},
      {{"-n", "ord"}, "ord", "n"},
      {{"--json", "x", "ord"}, "ord", "json"},
  };
  for (const Case& c : cases) {
    CompletionRequest r = AutocompleteWordAndFlag(WordsLine(c.args, true));
    EXPECT_TRUE(r.completing);
    EXPECT_EQ(r.word, c.word);
    EXPECT_EQ(r.flag, c.flag);
  }
  // When the completion switch is off, completing is false.
  EXPECT_FALSE(AutocompleteWordAndFlag(WordsLine({"ord"}, false)).completing);
}

}  // namespace
}  // namespace lumora::commands
