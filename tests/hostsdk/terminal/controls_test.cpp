// Control characters from server data reach the terminal shown, not obeyed;
// the program's own colours stay.
#include "hostsdk/terminal/controls.h"

#include <gtest/gtest.h>

#include <sstream>

#include "hostsdk/terminal/color_guard.h"
#include "hostsdk/terminal/colors.h"
#include "hostsdk/terminal/ui.h"

namespace lumora::hostsdk::terminal {
namespace {

TEST(EscapeControlsTest, ShowsEveryControlButTabAndLineFeed) {
  const std::pair<std::string, std::string> cases[] = {
      {"bad \x1b]0;pwned\x07 \x1b[2J", R"(bad \x1b]0;pwned\x07 \x1b[2J)"},
      {"hidden \x1b[8mvalue", R"(hidden \x1b[8mvalue)"},
      {std::string("to\0pic\x7f", 7), R"(to\x00pic\x7f)"},
      {"cr\rback", R"(cr\x0dback)"},
      {"c1 \xc2\x9b" "31m \xc2\x85", R"(c1 \u009b31m \u0085)"},
      {"tab\tand\nline", "tab\tand\nline"},
      {"日本語 \xc2\xa0ü", "日本語 \xc2\xa0ü"},  // printable text, no-break space included
      {"\x1b[31;1mFAILED\x1b[0m \x1b[1mbold\x1b[0m", "\x1b[31;1mFAILED\x1b[0m \x1b[1mbold\x1b[0m"},
      {"\x1b[31m", R"(\x1b[31m)"},
      {"\x1b", R"(\x1b)"},
  };
  for (const auto& [in, want] : cases) {
    EXPECT_EQ(EscapeControls(in), want) << want;
    EXPECT_EQ(HasControls(in), in != want) << want;
  }
}

class ShownControlsTest : public ::testing::Test {
 protected:
  testing::ColorGuard colors_{true};
  std::istringstream in_;
  std::ostringstream out_, err_;
  std::unique_ptr<UI> ui_ = NewUI(in_, out_, err_);
};

TEST_F(ShownControlsTest, MessagesAndTablesShowControlsAndKeepOwnColours) {
  ui_->Failed("bad \x1b]0;pwned\x07 \x1b[2J");
  ui_->Warn("w\x1b[8m");
  ui_->Print("name: " + EntityNameColor("top\x1b" "ic"));
  auto table = ui_->Table({"Name", "Value"});
  table->Add({"a\x1b[8m", "x"});
  table->Add({"bb", "y\x07"});
  table->Print();
  EXPECT_EQ(err_.str(), FailureColor("FAILED") + "\n" + R"(bad \x1b]0;pwned\x07 \x1b[2J)" + "\n\n" +
                            WarningColor(R"(w\x1b[8m)") + "\n");
  EXPECT_EQ(out_.str(), "name: " + EntityNameColor(R"(top\x1bic)") + "\n" + HeaderColor("Name") +
                            "       " + HeaderColor("Value") + "   \n" +
                            TableContentHeaderColor(R"(a\x1b[8m)") + "   x   \n" +
                            TableContentHeaderColor("bb") + "         " + R"(y\x07)" + "   \n");
}

// A --json answer is the server's text, passed on as it came.
TEST_F(ShownControlsTest, JsonDocumentsGoOutAsTheServerWroteThem) {
  const std::string json = "{\"name\":\"a\x7f\xc2\x9b\",\"v\":\"\\u001b[2J\"}\r\n";
  ui_->Print(json);
  EXPECT_EQ(out_.str(), json + "\n");
}

}  // namespace
}  // namespace lumora::hostsdk::terminal
