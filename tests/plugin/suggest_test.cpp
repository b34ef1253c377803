/*
 * Checks the command-line suggester. ClosestNames ranks a table of names against a mistyped word
 * and returns the nearest ones, or nothing once every name is past its cutoff. SimilarNamesText
 * turns such a list into the hint shown after an error, with a singular or plural sentence.
 */
#include "plugin/suggest.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "plugin/i18n/i18n.h"

namespace lumora::app {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The order is part of the expectations: for "topic-d" the equally close names come back as
// topics, topic-delete, topic-update, the order they have here.
const std::vector<std::string> kCommands = {"init",  "cluster",      "broker",       "topics",
                                            "topic", "topic-create", "topic-delete", "topic-update",
                                            "groups", "group",       "group-delete"};

// Typing less is cheap, typing wrong costs more, typing extra most; a swap
// of two neighbours is free; ties keep the table's order; past the floor
// nothing is offered.
TEST(ClosestNames, RankByGitsWeights) {
  // An empty expected list means no name is close enough, and that includes the empty word.
  struct Case {
    std::string typed;
    std::vector<std::string> expected;
  } cases[] = {
      {"topis", {"topics"}},           {"gruops", {"groups"}},
      {"clustr", {"cluster"}},         {"groupdelete", {"group-delete"}},
      {"topic-d", {"topics", "topic-delete", "topic-update"}},
      {"brokerz", {"broker"}},         {"frobnicate", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClosestNames(c.typed, kCommands), c.expected) << c.typed;
  }
}

TEST(ClosestNames, OptionsByTheirDashedNames) {
  EXPECT_THAT(ClosestNames("--fliter", {"--filter", "--internal", "--json"}), ElementsAre("--filter"));
  EXPECT_THAT(ClosestNames("--jsno", {"--filter", "--internal", "--json"}), ElementsAre("--json"));
  // Neither name is near enough to "--verbosity", so nothing is offered.
  EXPECT_THAT(ClosestNames("--verbosity", {"--filter", "--json"}), IsEmpty());
}

TEST(SimilarNamesText, OneOrSeveralOrNone) {
  // Sets the en_US locale so the expected strings below are the English ones; a true result stops
  // the test.
  ASSERT_FALSE(i18n::InitWithDetected("en_US", ""));
  EXPECT_EQ(SimilarNamesText({}, "COMMAND"), "");
  // The kind word is shown lowercased, and the sentence switches to plural for two names.
  EXPECT_EQ(SimilarNamesText({"topics"}, "COMMAND"), "\nThe most similar command is\n\ttopics\n");
  EXPECT_EQ(SimilarNamesText({"--a", "--b"}, "OPTION"), "\nThe most similar options are\n\t--a\n\t--b\n");
}

}  // namespace
}  // namespace lumora::app
