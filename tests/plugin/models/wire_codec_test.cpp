// How any record decodes and encodes, shown on a few small records.
#include "plugin/models/wire_codec.h"

#include <gtest/gtest.h>

#include "plugin/models/cluster.h"
#include "plugin/models/topics.h"

namespace lumora::models {

// A record with a literal number, as error answers carry their codes.
struct CodedAnswer {
  // Holds the number's literal text, so values beyond int64 or with fractions survive decoding and
  // encoding.
  NumberText Code;
  std::string Message;
};
// Registers the record's key table: error_code is always written and message is left out when
// empty, which is why none of the encoded cases below shows it.
LM_WIRE_RECORD(CodedAnswer,
               Field("error_code", &R::Code),
               Omit("message", &R::Message));

namespace {

struct KeyCase {
  const char* input;
  const char* name;
};

// Lets gtest print the JSON input when a parameterised case fails.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.input; }

class KeyMatching : public ::testing::TestWithParam<KeyCase> {};

// An exact key wins whatever its position. Otherwise a key equal up to case matches, and the last
// such key wins ("Name" then "NAME" gives "last"). Longer or shorter keys never match, leaving
// Name empty.
TEST_P(KeyMatching, ExactKeyWinsOverCaseVariants) {
  auto decoded = DecodeText<EntityConfigDetail>(GetParam().input);
  ASSERT_TRUE(decoded.ok()) << decoded.error().message;
  EXPECT_EQ(decoded->Name, GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeyMatching,
    ::testing::Values(KeyCase{R"({"name":"exact"})", "exact"},
                      KeyCase{R"({"NAME":"upper"})", "upper"},
                      KeyCase{R"({"nAmE":"mixed","other":1})", "mixed"},
                      KeyCase{R"({"name":"exact","NAME":"upper"})", "exact"},
                      KeyCase{R"({"NAME":"upper","name":"exact"})", "exact"},
                      KeyCase{R"({"Name":"first","NAME":"last"})", "last"},
                      KeyCase{R"({"names":"no","nam":"no"})", ""}));

TEST(Decode, IgnoresUnknownKeysAndLeavesMissingOnesEmpty) {
  // Unknown keys are skipped whatever their content; missing scalars stay zero or empty, and a
  // missing list stays absent.
  auto broker = DecodeText<BrokerDetail>(R"({"host":"b0","extra":{"deep":[1]},"unused":null})");
  ASSERT_TRUE(broker.ok()) << broker.error().message;
  EXPECT_EQ(broker->Host, "b0");
  EXPECT_EQ(broker->Id, 0);
  EXPECT_EQ(broker->Rack, "");
  EXPECT_FALSE(broker->Configs.has_value());
}

TEST(Decode, AcceptsAnAlreadyParsedValue) {
  // "ID" fills Id through case-insensitive key matching.
  auto broker = Decode<Broker>(nlohmann::json::parse(R"({"ID":4,"host":"h"})"));
  ASSERT_TRUE(broker.ok());
  EXPECT_EQ(broker->Id, 4);
  EXPECT_EQ(broker->Host, "h");
}

TEST(Decode, NullLeavesScalarsEmptyAndListsAbsent) {
  // null on a scalar leaves it empty and on a list leaves it absent, while [] gives a present
  // empty list; a document that is just null also decodes.
  auto topic = DecodeText<TopicDetail>(
      R"({"name":null,"partition_count":null,"configs":null,"partition_summaries":[]})");
  ASSERT_TRUE(topic.ok()) << topic.error().message;
  EXPECT_EQ(topic->Name, "");
  EXPECT_FALSE(topic->Configs.has_value());
  ASSERT_TRUE(topic->PartitionSummaries.has_value());
  EXPECT_TRUE(topic->PartitionSummaries->empty());
  EXPECT_TRUE(DecodeText<TopicDetail>("null").ok());
}

TEST(Decode, Int64TakesItsWholeRange) {
  // Both ends of the int64 range must come through exactly.
  auto low = DecodeText<Broker>(R"({"id":-9223372036854775808,"port":9223372036854775807})");
  ASSERT_TRUE(low.ok()) << low.error().message;
  EXPECT_EQ(low->Id, INT64_MIN);
  EXPECT_EQ(low->Port, INT64_MAX);
}

struct BadCase {
  const char* input;
  const char* message_part;
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.input; }

class DecodeFailure : public ::testing::TestWithParam<BadCase> {};

// Each message must contain the given part, which names the record and key and the JSON kind that
// was found.
TEST_P(DecodeFailure, NamesTheFieldAndWhatWasFound) {
  auto decoded = DecodeText<BrokerDetail>(GetParam().input);
  ASSERT_FALSE(decoded.ok());
  EXPECT_NE(decoded.error().message.find(GetParam().message_part), std::string::npos)
      << decoded.error().message;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeFailure,
    ::testing::Values(
        BadCase{R"({"id":"1"})", "cannot unmarshal string into field BrokerDetail.id of type int64"},
        BadCase{R"({"id":1.5})", "number 1.5 into field BrokerDetail.id"},
        BadCase{R"({"id":9223372036854775808})", "BrokerDetail.id of type int64"},
        BadCase{R"({"host":7})", "number into field BrokerDetail.host of type string"},
        BadCase{R"({"configs":{"name":"x"}})", "object into field BrokerDetail.configs"},
        BadCase{R"({"configs":[{"is_default":"yes"}]})", "ConfigDetail.is_default of type bool"},
        BadCase{R"([1,2])", "array into value of type BrokerDetail"},
        BadCase{R"({"id":1,)", "parse error"},
        BadCase{"", "parse error"},
        // Out of the double's range: the library throws out_of_range, not
        // a parse error, and it must still come back as a failure.
        BadCase{R"({"id":1e400})", "number overflow parsing '1e400'"},
        BadCase{R"({"host":"x","configs":[{"name":"a","value":-4E648}]})", "number overflow"}));

// The encoder follows the table order id, host, port, rack, not the input's order.
TEST(Encode, WritesTableOrderWhateverTheInputOrder) {
  EXPECT_EQ(EncodeText(*DecodeText<Broker>(R"({"rack":"r1","port":9093,"host":"h","id":2})")),
            R"({"id":2,"host":"h","port":9093,"rack":"r1"})");
}

// An emplaced empty list is written as [] while untouched lists are null; TopicDetail's configs is
// left out when empty instead.
TEST(Encode, EmptyListIsWrittenUnlessLeftOutAndAbsentListIsNull) {
  PartitionSummary summary;
  summary.Replicas.emplace();
  EXPECT_EQ(EncodeText(summary),
            R"({"topic_name":"","partition_id":0,"leader":0,"replicas":[],)"
            R"("inSyncReplicas":null,"id":0,"in_sync_replicas":null})");
  TopicDetail topic;
  topic.Name = "t";
  topic.Configs.emplace();  // empty, so left out like an absent one
  EXPECT_EQ(EncodeText(topic), R"({"name":"t"})");
}

TEST(Encode, EscapesMarkupCharactersLikeTheHost) {
  // Fields are name then value.
  EntityConfigDetail detail{"a<b>", "x&y"};
  EXPECT_EQ(EncodeText(detail), R"({"name":"a\u003cb\u003e","value":"x\u0026y"})");
}

TEST(Encode, NamedListsAreArraysOrNull) {
  // Topics is a named, optional list: absent encodes as null, and Items reads an absent one as
  // empty.
  Topics names = std::vector<std::string>{"orders", "payments"};
  EXPECT_EQ(EncodeText(names), R"(["orders","payments"])");
  EXPECT_EQ(EncodeText(Topics{}), "null");
  auto decoded = DecodeText<Topics>(R"(["a"])");
  ASSERT_TRUE(decoded.ok());
  EXPECT_EQ(Items(*decoded), std::vector<std::string>{"a"});
  EXPECT_TRUE(Items(Topics{}).empty());
}

struct NumberCase {
  const char* input;
  const char* text;      // decoded text, or nullptr when decoding fails
  const char* encoded;   // the record encoded again
};

void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.input; }

class NumberTextCodec : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberTextCodec, KeepsTheLiteral) {
  auto decoded = DecodeText<CodedAnswer>(GetParam().input);
  // A null text marks a case where decoding must fail.
  if (GetParam().text == nullptr) {
    EXPECT_FALSE(decoded.ok());
    return;
  }
  ASSERT_TRUE(decoded.ok()) << decoded.error().message;
  EXPECT_EQ(decoded->Code.text, GetParam().text);
  EXPECT_EQ(EncodeText(*decoded), GetParam().encoded);
}

// Numbers keep their literal text, even past int64 (2^64−1) or with a fraction. A string holding a
// valid number literal is accepted and written back bare, with "1e3" written as 1000.0. null or a
// missing key gives empty text, written as 0. Non-numeric or empty strings, "01" with its leading
// zero, and booleans fail.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberTextCodec,
    ::testing::Values(
        NumberCase{R"({"error_code":4000123})", "4000123", R"({"error_code":4000123})"},
        NumberCase{R"({"error_code":-17})", "-17", R"({"error_code":-17})"},
        NumberCase{R"({"error_code":18446744073709551615})", "18446744073709551615",
                   R"({"error_code":18446744073709551615})"},
        NumberCase{R"({"error_code":2.5})", "2.5", R"({"error_code":2.5})"},
        NumberCase{R"({"error_code":"404"})", "404", R"({"error_code":404})"},
        NumberCase{R"({"error_code":"1e3"})", "1e3", R"({"error_code":1000.0})"},
        NumberCase{R"({"error_code":null})", "", R"({"error_code":0})"},
        NumberCase{R"({})", "", R"({"error_code":0})"},
        NumberCase{R"({"error_code":"four"})", nullptr, nullptr},
        NumberCase{R"({"error_code":""})", nullptr, nullptr},
        NumberCase{R"({"error_code":"01"})", nullptr, nullptr},
        NumberCase{R"({"error_code":true})", nullptr, nullptr}));

TEST(NumberLiteral, FollowsJsonNumberGrammar) {
  // JSON number grammar: at most a leading minus, no leading zeros, digits on both sides of a
  // point, and digits after an exponent. Nothing else is allowed around the number, such as
  // spaces, hex prefixes or NaN.
  for (const char* good : {"0", "-0", "12", "-3.25", "1e9", "1E+2", "5.0e-3"})
    EXPECT_TRUE(IsNumberLiteral(good)) << good;
  for (const char* bad : {"", "-", "01", "1.", ".5", "1e", "+1", "1 ", "0x10", "NaN"})
    EXPECT_FALSE(IsNumberLiteral(bad)) << bad;
}

}  // namespace
}  // namespace lumora::models
