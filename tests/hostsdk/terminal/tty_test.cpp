// Behaviour that only shows on a real terminal: hidden input, the interrupt
// during it, and colour detection. Each test runs the driver program in a
// private tmux server and reads the pane.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

std::string ShellQuote(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

std::string RunCapture(const std::string& command) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (p == nullptr) return out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof(buf), p)) > 0) out.append(buf, n);
  ::pclose(p);
  return out;
}

bool HaveTmux() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

// The driver always starts with the colour variables unset, so detection
// falls through to the terminal test.
std::string Driver(const std::string& mode) {
  return "env -u NVCLOUD_COLOR -u BRELIX_COLOR " + ShellQuote(LUMORA_TTY_DRIVER) + " " + mode;
}

class TmuxSession {
 public:
  explicit TmuxSession(const std::string& shell_command) {
    static int counter = 0;
    socket_ = "lmterm-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
    Tmux("new-session -d -s t -x 120 -y 30 " + ShellQuote(shell_command + "; sleep 60"));
  }
  ~TmuxSession() { Tmux("kill-server"); }
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  std::string Capture(bool with_escapes = false) {
    return Tmux(std::string("capture-pane -p ") + (with_escapes ? "-e " : "") + "-t t");
  }
  void SendLiteral(const std::string& text) { Tmux("send-keys -t t -l " + ShellQuote(text)); }
  void SendKey(const std::string& key) { Tmux("send-keys -t t " + key); }

  bool WaitFor(const std::string& marker) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      if (Capture().find(marker) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

 private:
  std::string Tmux(const std::string& args) {
    return RunCapture("env -u TMUX tmux -L " + socket_ + " -f /dev/null " + args + " 2>&1");
  }
  std::string socket_;
};

// The question is written before echo is switched off; give the reader a
// moment to reach the read so typed keys are not echoed by the terminal.
void LetReaderSettle() { std::this_thread::sleep_for(std::chrono::milliseconds(400)); }

class TerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  }
};

TEST_F(TerminalTest, HiddenInputIsNotEchoedAndIsReturned) {
  TmuxSession tmux(Driver("password") + "; echo STATUS=$?");
  ASSERT_TRUE(tmux.WaitFor("Password>"));
  LetReaderSettle();
  tmux.SendLiteral("hunter2");
  tmux.SendKey("Enter");
  ASSERT_TRUE(tmux.WaitFor("STATUS=")) << tmux.Capture();
  const std::string pane = tmux.Capture();
  EXPECT_NE(pane.find("ANSWER=2retnuh"), std::string::npos) << pane;
  EXPECT_NE(pane.find("STATUS=0"), std::string::npos) << pane;
  EXPECT_EQ(pane.find("hunter2"), std::string::npos) << pane;
}

TEST_F(TerminalTest, InterruptDuringHiddenInputRestoresEchoAndExitsWithTwo) {
  // The shell traps the interrupt so it lives on to report; the driver gets
  // the default disposition back on exec.
  TmuxSession tmux("trap : INT; " + Driver("password") +
                   "; echo STATUS=$?; stty -a | tr ' ;' '\\n\\n' | grep -x -e echo -e -echo | sed 's/^/MODE=/'");
  ASSERT_TRUE(tmux.WaitFor("Password>"));
  LetReaderSettle();
  tmux.SendLiteral("abc");
  tmux.SendKey("C-c");
  ASSERT_TRUE(tmux.WaitFor("MODE=")) << tmux.Capture();
  const std::string pane = tmux.Capture();
  EXPECT_NE(pane.find("STATUS=2"), std::string::npos) << pane;
  EXPECT_NE(pane.find("MODE=echo"), std::string::npos) << pane;
  EXPECT_EQ(pane.find("MODE=-echo"), std::string::npos) << pane;
  EXPECT_EQ(pane.find("ANSWER="), std::string::npos) << pane;
}

TEST_F(TerminalTest, ColourIsOnForATerminal) {
  TmuxSession tmux(Driver("colors") + "; echo STATUS=$?");
  ASSERT_TRUE(tmux.WaitFor("STATUS="));
  EXPECT_NE(tmux.Capture().find("COLOR=on SWITCH=on"), std::string::npos) << tmux.Capture();
  EXPECT_NE(tmux.Capture(true).find("\x1b["), std::string::npos);
}

TEST(RedirectedOutputTest, ColourIsOffWhenStandardOutputIsNotATerminal) {
  const std::string out = RunCapture(Driver("colors") + " </dev/null");
  EXPECT_EQ(out, "COLOR=off SWITCH=off\nDONE\n");
}

}  // namespace
