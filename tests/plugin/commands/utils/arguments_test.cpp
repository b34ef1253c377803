/*
 * Checks the helpers that turn option values into data: KEY=VALUE configuration lists, replica
 * assignments and decimal integers, plus lookup of a configuration by name, the choice of a broker
 * id and the listing of keys in usage text. Failures come back as a result whose error().message
 * is compared literally, so the suite first loads the English catalogue. The broker test builds
 * its command lines with WordsLine, which sets positional words and no options.
 */
#include "plugin/commands/utils/arguments.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "plugin/commands/utils/config_keys.h"
#include "plugin/config/config.h"
#include "plugin/i18n/i18n.h"
#include "support/fake_command_line.h"

namespace lumora::commands {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

class ArgumentsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_FALSE(i18n::InitWithDetected("en_US", "")); }
};

// A command line holding positional words and a completion switch.
testing::FakeCommandLine WordsLine(std::vector<std::string> args, bool completing) {
  // The line is named "topic" and has no options, so GetBrokerId can only look at the positional
  // words.
  return testing::FakeCommandLine("topic", {}, std::move(args), completing);
}

TEST_F(ArgumentsTest, UsageConfigKeysPutsEachKeyOnATabbedLine) {
  // Each key comes after a newline and three tabs, and nothing trails the last key.
  EXPECT_EQ(UsageConfigKeys(kEntityConfigKeys),
            "\n\t\t\trequest_percentage\n\t\t\tproducer_byte_rate\n\t\t\tconsumer_byte_rate");
}

TEST_F(ArgumentsTest, ConfigValuesAcrossOptionsMerge) {
  // Pairs split on ';' within one value and are merged across values, and retention.ms, which is
  // given twice, keeps its later value of 2.
  auto configs = ParseAndValidateConfigs("topic-create", {"cleanup.policy=compact;retention.ms=1", "segment.ms=3",
                                                          "retention.ms=2"},
                                         kPublicTopicConfigKeys, false, "nvcloud");
  ASSERT_TRUE(configs.ok()) << configs.error().message;
  EXPECT_THAT(*configs, ElementsAre(Pair("cleanup.policy", "compact"), Pair("retention.ms", "2"),
                                    Pair("segment.ms", "3")));
}

TEST_F(ArgumentsTest, ConfigParseFailuresQuoteTheWholeValue) {
  struct Case {
    std::vector<std::string> values;
    bool allow_default;
    std::string message;
  };
  const std::string format = "\nConfiguration value must have format KEY=VALUE.";
  // Every message starts with the whole option value followed by a newline, even when only one
  // pair inside it is at fault.
  const Case cases[] = {
      {{"retention.ms=1=2"}, false, "retention.ms=1=2" + format},
      {{"retention.ms=1;"}, false, "retention.ms=1;" + format},
      {{"retention.ms"}, false, "retention.ms" + format},
      {{"cleanup.policy=compact;preallocate=true"},
       false,
       "cleanup.policy=compact;preallocate=true\nConfiguration key 'preallocate' is not valid. See 'nvcloud lm "
       "help topic-update' for a list of valid configuration keys."},
      {{"min.insync.replicas"},
       true,
       "min.insync.replicas\nConfiguration key 'min.insync.replicas' is not valid. See 'nvcloud lm help "
       "topic-update' for a list of valid configuration keys."},
  };
  for (const Case& c : cases) {
    auto configs = ParseAndValidateConfigs("topic-update", c.values, kPublicTopicConfigKeys, c.allow_default,
                                           "nvcloud");
    // ASSERT stops the test at the first case that parses, since error() would mean nothing for
    // it.
    ASSERT_FALSE(configs.ok()) << c.values[0];
    EXPECT_EQ(configs.error().message, c.message);
  }
}

TEST_F(ArgumentsTest, DefaultSwitchMapsKeysToEmptyValues) {
  // With allow_default set, every key maps to an empty value, and a value that is given, such as
  // segment.ms=5, is dropped.
  auto configs = ParseAndValidateConfigs("topic-update", {"retention.ms;segment.ms=5"}, kPrivateTopicConfigKeys,
                                         true, "orbctl");
  ASSERT_TRUE(configs.ok());
  EXPECT_THAT(*configs, ElementsAre(Pair("retention.ms", ""), Pair("segment.ms", "")));

  auto plain = ParseConfigs({"a=1;b=2", "c=3"}, false);
  ASSERT_TRUE(plain.ok());
  EXPECT_THAT(*plain, ElementsAre(Pair("a", "1"), Pair("b", "2"), Pair("c", "3")));
  // ParseConfigs does no key validation, and its reset mode empties every value in the same way.
  auto reset = ParseConfigs({"a=1;b"}, true);
  ASSERT_TRUE(reset.ok());
  EXPECT_THAT(*reset, ElementsAre(Pair("a", ""), Pair("b", "")));
  // A pair with no '=' fails when defaults are not allowed.
  EXPECT_FALSE(ParseConfigs({"a"}, false).ok());
}

TEST_F(ArgumentsTest, ReplicaAssignments) {
  // The keys are partition ids, and the later "1=5" replaces the broker list 2:3:1 that partition
  // 1 had before.
  auto map = ParseReplicaAssignments({"0=1:2:3;1=2:3:1", "1=5"});
  ASSERT_TRUE(map.ok());
  EXPECT_THAT(*map, ElementsAre(Pair(0, ElementsAre(1, 2, 3)), Pair(1, ElementsAre(5))));

  const std::string parse_error =
      "A replica assignment could not be parsed. An assignment should be in the form "
      "'PARTITION_ID=BROKER_ID:BROKER_ID:...' where all partition ids and broker ids are integers";
  // A wrong count of '=' signs gives the general format message.
  EXPECT_EQ(ParseReplicaAssignments({"0"}).error().message, parse_error);
  EXPECT_EQ(ParseReplicaAssignments({"0=1=2"}).error().message, parse_error);
  // A token that fails as an integer is quoted in the message: "1,2" because a comma is not a
  // separator, "x" as a partition id, and the empty broker left by a trailing colon.
  EXPECT_THAT(ParseReplicaAssignments({"0=1,2"}).error().message, ::testing::HasSubstr("\"1,2\""));
  EXPECT_THAT(ParseReplicaAssignments({"x=1"}).error().message, ::testing::HasSubstr("\"x\""));
  EXPECT_THAT(ParseReplicaAssignments({"0=1:"}).error().message, ::testing::HasSubstr("\"\""));
}

TEST_F(ArgumentsTest, DecimalIntegers) {
  // A leading '+' or '-' is accepted.
  for (auto [text, value] : std::vector<std::pair<std::string, int64_t>>{{"0", 0}, {"+7", 7}, {"-12", -12}}) {
    ASSERT_TRUE(ParseDecimal(text).ok()) << text;
    EXPECT_EQ(*ParseDecimal(text), value);
  }
  // Rejected: an empty string, a lone or doubled sign, a fraction, leading space, a hex prefix,
  // and a value beyond the int64 range.
  for (const char* bad : {"", "-", "+", "+-1", "1.0", " 1", "0x10", "99999999999999999999"}) {
    EXPECT_FALSE(ParseDecimal(bad).ok()) << bad;
  }
}

TEST_F(ArgumentsTest, FindConfigTakesTheFirstMatch) {
  std::vector<models::ConfigDetail> entries(3);
  entries[0].Name = "a", entries[0].Value = "1";
  entries[1].Name = "b", entries[1].Value = "2";
  entries[2].Name = "a", entries[2].Value = "3";
  models::List<models::ConfigDetail> configs = entries;
  // "a" appears twice, and the first entry's value, 1, is returned.
  EXPECT_EQ(FindConfig(configs, "a"), "1");
  EXPECT_EQ(FindConfig(configs, "c"), "");
  // A name that is absent and a list that is absent both give an empty string.
  EXPECT_EQ(FindConfig(std::nullopt, "a"), "");
}

TEST_F(ArgumentsTest, BrokerIdFromOptionOrFirstArgument) {
  Config with_option;
  with_option.Broker = 4;
  Config without;
  // Without the broker option, the first positional word is parsed, and a word that is not a
  // number or a missing word gives -1.
  EXPECT_EQ(GetBrokerId(WordsLine({"2"}, false), without), 2);
  EXPECT_EQ(GetBrokerId(WordsLine({"x"}, false), without), -1);
  EXPECT_EQ(GetBrokerId(WordsLine({}, false), without), -1);
  // A broker option that is set takes priority over the positional word.
  EXPECT_EQ(GetBrokerId(WordsLine({"2"}, false), with_option), 4);
}

}  // namespace
}  // namespace lumora::commands
