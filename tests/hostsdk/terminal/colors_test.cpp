/*
 * Checks the terminal colour helpers: role functions that wrap text in ANSI attributes, one switch
 * per output stream that can suppress them, and the choice of whether colour is on. That choice
 * draws on the colour variables, the user setting, NO_COLOR, TERM and whether standard output is a
 * terminal. Tests that change colour state hold a ColorGuard, which sets both switches and
 * restores them with the variables when it goes out of scope. Stripping escape sequences and
 * counting display columns are tested with no guard.
 */
#include "hostsdk/terminal/colors.h"

#include <gtest/gtest.h>

#include "hostsdk/terminal/color_guard.h"
#include "hostsdk/terminal/display_width.h"

namespace lumora::hostsdk::terminal {
namespace {

using testing::ColorGuard;

TEST(ColorsTest, RolesWrapInTheirAttributes) {
  // Passing true turns both stream switches on.
  ColorGuard guard(true);
  // Each role wraps the text in its own attribute and then the reset sequence; several roles share
  // bold cyan, 36;1.
  EXPECT_EQ(HeaderColor("h"), "\x1b[1mh\x1b[0m");
  EXPECT_EQ(AdvisoryColor("a"), "\x1b[33;1ma\x1b[0m");
  EXPECT_EQ(FailureColor("f"), "\x1b[31;1mf\x1b[0m");
  EXPECT_EQ(SuccessColor("s"), "\x1b[32;1ms\x1b[0m");
  EXPECT_EQ(EntityNameColor("e"), "\x1b[36;1me\x1b[0m");
  EXPECT_EQ(PromptColor(">"), "\x1b[36;1m>\x1b[0m");
  EXPECT_EQ(TableContentHeaderColor("t"), "\x1b[36;1mt\x1b[0m");
  EXPECT_EQ(WarningColor("w"), "\x1b[35;1mw\x1b[0m");
}

TEST(ColorsTest, SuppressedColourLeavesTextAlone) {
  ColorGuard guard(false);
  EXPECT_EQ(HeaderColor("h"), "h");
  // A percent sign passes through unchanged.
  EXPECT_EQ(FailureColor("50%"), "50%");
}

struct DecisionCase {
  const char* nvcloud;  // nullptr: unset
  const char* brelix;
  const char* user;
  int expected;  // 1 on, 0 off, -1 "whatever standard output is"
};

class ColorsEnabledTest : public ::testing::TestWithParam<DecisionCase> {};

TEST_P(ColorsEnabledTest, FollowsEnvironmentThenUserSettingThenTerminal) {
  const DecisionCase& c = GetParam();
  // The guard turns the switches off; each case then sets the two variables and the user setting
  // itself.
  ColorGuard guard(false);
  ColorGuard::Put("NVCLOUD_COLOR", c.nvcloud ? std::optional<std::string>(c.nvcloud) : std::nullopt);
  ColorGuard::Put("BRELIX_COLOR", c.brelix ? std::optional<std::string>(c.brelix) : std::nullopt);
  SetUserColorSetting(c.user);
  // Cases marked -1 depend on how the test was started, so the expected value is read with the
  // same terminal check.
  const bool expected = c.expected < 0 ? StdoutIsTerminal() : c.expected == 1;
  EXPECT_EQ(ColorsEnabled(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ColorsEnabledTest,
    ::testing::Values(DecisionCase{"false", nullptr, "true", 0},   // environment "false" wins
                      DecisionCase{nullptr, "true", "false", 1},   // BRELIX_COLOR overrides user "false"
                      DecisionCase{"", "false", "", 0},            // empty NVCLOUD_COLOR passes to BRELIX_COLOR
                      DecisionCase{"true", "false", "", 1},        // first non-empty wins
                      DecisionCase{nullptr, nullptr, "false", 0},
                      DecisionCase{nullptr, nullptr, "true", 1},
                      DecisionCase{"TRUE", nullptr, "", -1},       // case matters
                      DecisionCase{nullptr, nullptr, "", -1}));

// NO_COLOR (non-empty) and TERM=dumb refuse colour whatever the streams
// are; the host's explicit "true" still outweighs them.
TEST(ColorsTest, NoColorAndDumbTerminalRefuseColour) {
  struct Case {
    const char* no_color;
    const char* term;
    const char* user;
    bool refused;
    bool enabled;
  };
  // A non-empty NO_COLOR refuses colour and an empty one does not, and TERM=dumb refuses too.
  // Refusal turns colour off unless the user setting is "true"; with "false" it stays off.
  const Case cases[] = {
      {"1", nullptr, "", true, false},        {"", "xterm", "", false, StdoutIsTerminal()},
      {nullptr, "dumb", "", true, false},     {"yes", "xterm", "true", true, true},
      {nullptr, "dumb", "false", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.no_color ? c.no_color : "-") + " " + (c.term ? c.term : "-") + " " + c.user);
    // A new guard for each case starts that case from the restored state. The colour variables are
    // cleared so that only NO_COLOR, TERM and the user setting decide.
    ColorGuard guard(false);
    ColorGuard::Put("NVCLOUD_COLOR", std::nullopt);
    ColorGuard::Put("BRELIX_COLOR", std::nullopt);
    ColorGuard::Put("NO_COLOR", c.no_color ? std::optional<std::string>(c.no_color) : std::nullopt);
    ColorGuard::Put("TERM", c.term ? std::optional<std::string>(c.term) : std::nullopt);
    SetUserColorSetting(c.user);
    EXPECT_EQ(ColorRefusedByEnvironment(), c.refused);
    EXPECT_EQ(ColorsEnabled(), c.enabled);
  }
}

// Each stream has its own switch: what goes to standard error is coloured
// by the error stream's.
TEST(ColorsTest, EachStreamHasItsOwnSwitch) {
  ColorGuard guard(true);
  // Only the error stream is switched off; text for standard output is still coloured.
  SetNoErrColor(true);
  EXPECT_EQ(FailureColor("f"), "\x1b[31;1mf\x1b[0m");
  EXPECT_EQ(FailureColor("f", Stream::kErr), "f");
  // ForErrorStream removes colour that was already applied when the error switch is off.
  EXPECT_EQ(ForErrorStream(HeaderColor("USAGE:")), "USAGE:");
  SetNoColor(true);
  SetNoErrColor(false);
  EXPECT_EQ(WarningColor("w"), "w");
  EXPECT_EQ(WarningColor("w", Stream::kErr), "\x1b[35;1mw\x1b[0m");
  // With error colour on, ForErrorStream keeps the sequences even though standard output's switch
  // is off.
  EXPECT_EQ(ForErrorStream("\x1b[1mUSAGE:\x1b[0m"), "\x1b[1mUSAGE:\x1b[0m");
}

TEST(ColorsTest, InitColorSupportSetsTheSwitchFromTheDecision) {
  ColorGuard guard(false);
  ColorGuard::Put("NVCLOUD_COLOR", std::nullopt);
  ColorGuard::Put("BRELIX_COLOR", std::nullopt);
  // With both variables cleared, the user setting decides. InitColorSupport sets both switches
  // from that decision and records the setting.
  InitColorSupport("true");
  EXPECT_FALSE(NoColor());
  EXPECT_FALSE(NoErrColor());
  EXPECT_EQ(UserColorSetting(), "true");
  InitColorSupport("false");
  EXPECT_TRUE(NoColor());
  EXPECT_TRUE(NoErrColor());
}

TEST(StripColorTest, RemovesOnlySequencesOfTheColourForm) {
  // Sequences are stripped when they have no attributes or one or two of them and end in m or K.
  // Three attributes, a three-digit attribute, or a "[1m" with no ESC before it leave the text as
  // it is.
  EXPECT_EQ(StripColor("\x1b[36;1mname\x1b[0m"), "name");
  EXPECT_EQ(StripColor("\x1b[mA\x1b[K"), "A");
  EXPECT_EQ(StripColor("\x1b[1;2;3mX"), "\x1b[1;2;3mX");  // three attributes: not matched
  EXPECT_EQ(StripColor("\x1b[123mX"), "\x1b[123mX");
  EXPECT_EQ(StripColor("plain [1m"), "plain [1m");
}

TEST(DisplayWidthTest, CountsTerminalColumns) {
  // CJK and full-width characters take two columns each, a combining mark adds none, and a stray
  // invalid byte counts as one column.
  EXPECT_EQ(DisplayWidth("abc"), 3);
  EXPECT_EQ(DisplayWidth("日本語"), 6);
  EXPECT_EQ(DisplayWidth("ｆｕｌｌ"), 8);   // full-width Latin
  EXPECT_EQ(DisplayWidth("e\xcc\x81"), 1);  // e + combining acute
  EXPECT_EQ(DisplayWidth("\xff"), 1);       // stray byte
}

}  // namespace
}  // namespace lumora::hostsdk::terminal
