/*
 * Checks the RFC 3339 timestamp reader under its two rule sets, kStrict and kLenient. The first
 * test pairs each text with whether each mode accepts it, so a change in either rule set shows up
 * as a table mismatch. The other two tests check that a parsed time keeps its fields as written
 * and how the zone letter and sign turn into OffsetSeconds().
 */
#include "util/rfc3339.h"

#include <gtest/gtest.h>

#include <string>

namespace lumora {
namespace {

// Which texts each set of rules takes.
TEST(ReadRfc3339, AcceptsOrRefuses) {
  // Each flag is the expected has_value() of one mode. Lenient also takes a day past its month's
  // end (but not past 31), second 60, and a lowercase t or z, all of which strict refuses. Hour
  // 24, minute 60 and day 32 fail in both modes.
  struct Case {
    std::string text;
    bool strict, lenient;
  } cases[] = {
      {"2020-01-31T10:00:00Z", true, true},
      {"2020-01-31T10:00:00.123+02:00", true, true},
      {"2020-01-31T10:00:00.1-23:59", true, true},
      {"0000-01-01T00:00:00Z", true, true},
      {"2999-12-31T23:59:59Z", true, true},
      // The day within its month; 29 February in leap years only.
      {"2021-02-28T10:00:00Z", true, true},
      {"2021-02-29T10:00:00Z", false, true},
      {"2020-02-29T10:00:00Z", true, true},
      {"2000-02-29T10:00:00Z", true, true},
      {"1900-02-29T10:00:00Z", false, true},
      {"2021-04-31T10:00:00Z", false, true},
      {"2021-04-30T10:00:00Z", true, true},
      {"2021-01-32T10:00:00Z", false, false},
      {"2021-01-00T10:00:00Z", false, false},
      {"2021-00-10T10:00:00Z", false, false},
      {"2021-13-10T10:00:00Z", false, false},
      // Time of day, and the leap second.
      {"2020-01-31T24:00:00Z", false, false},
      {"2020-01-31T23:60:00Z", false, false},
      {"2020-01-31T23:59:60Z", false, true},
      {"2020-01-31T23:59:61Z", false, false},
      // Either case of the letters, for what we show only.
      {"2020-01-31t10:00:00Z", false, true},
      {"2020-01-31T10:00:00z", false, true},
      {"2020-01-31 10:00:00Z", false, false},
      // Fractions: at least one digit, any number of them.
      {"2020-01-31T10:00:00.Z", false, false},
      {"2020-01-31T10:00:00.123456789Z", true, true},
      {"2020-01-31T10:00:00,5Z", false, false},
      // Offsets: signed, with a colon, within 23:59.
      {"2020-01-31T10:00:00", false, false},
      {"2020-01-31T10:00:00+0100", false, false},
      {"2020-01-31T10:00:00+01:00Z", false, false},
      {"2020-01-31T10:00:00+24:00", false, false},
      {"2020-01-31T10:00:00+01:60", false, false},
      {"2020-01-31T10:00:00-00:00", true, true},
      {"2020-01-31T10:00:00+1:00", false, false},
      {"2020-01-31T10:00:00Zjunk", false, false},
      // Shape.
      {"", false, false},
      {"2020-01-31", false, false},
      {"20-01-31T10:00:00Z", false, false},
      {"2020/01/31T10:00:00Z", false, false},
      {"2020-01-31T10-00-00Z", false, false},
      {"+020-01-31T10:00:00Z", false, false},
      {"2020-1-031T10:00:00Z", false, false},
  };
  // Every text goes through both modes, so each row checks two outcomes.
  for (const Case& c : cases) {
    EXPECT_EQ(ReadRfc3339(c.text, Rfc3339::kStrict).has_value(), c.strict) << c.text;
    EXPECT_EQ(ReadRfc3339(c.text, Rfc3339::kLenient).has_value(), c.lenient) << c.text;
  }
}

TEST(ReadRfc3339, KeepsTheFieldsAsWritten) {
  // The fraction comes back as its digit string ("250"), so trailing zeros survive. The offset
  // -05:30 gives -(5*3600 + 30*60) = -19800 seconds.
  const auto t = ReadRfc3339("2024-02-29T13:45:07.250-05:30");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->year, 2024);
  EXPECT_EQ(t->month, 2);
  EXPECT_EQ(t->day, 29);
  EXPECT_EQ(t->hour, 13);
  EXPECT_EQ(t->minute, 45);
  EXPECT_EQ(t->second, 7);
  EXPECT_EQ(t->fraction, "250");
  EXPECT_EQ(t->zone, '-');
  EXPECT_EQ(t->zone_hour, 5);
  EXPECT_EQ(t->zone_minute, 30);
  EXPECT_EQ(t->OffsetSeconds(), -(5 * 3600 + 30 * 60));
}

// A lowercase z still reads back as zone 'Z'. "-00:00" keeps '-' as its zone but yields 0 seconds,
// so the sign is stored apart from the offset value.
TEST(ReadRfc3339, OffsetsInSeconds) {
  struct Case {
    std::string text;
    char zone;
    int seconds;
  } cases[] = {
      {"2020-01-31T10:00:00Z", 'Z', 0},
      {"2020-01-31T10:00:00z", 'Z', 0},
      {"2020-01-31T10:00:00+00:00", '+', 0},
      {"2020-01-31T10:00:00-00:00", '-', 0},
      {"2020-01-31T10:00:00+01:00", '+', 3600},
      {"2020-01-31T10:00:00+23:59", '+', 23 * 3600 + 59 * 60},
      {"2020-01-31T10:00:00-12:45", '-', -(12 * 3600 + 45 * 60)},
  };
  for (const Case& c : cases) {
    const auto t = ReadRfc3339(c.text, Rfc3339::kLenient);
    ASSERT_TRUE(t) << c.text;
    EXPECT_EQ(t->zone, c.zone) << c.text;
    EXPECT_EQ(t->OffsetSeconds(), c.seconds) << c.text;
    // None of these texts has a fraction, and a missing fraction reads back as an empty string,
    // not as "0".
    EXPECT_TRUE(t->fraction.empty()) << c.text;
  }
}

}  // namespace
}  // namespace lumora
