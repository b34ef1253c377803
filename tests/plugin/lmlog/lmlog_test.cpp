/*
 * Checks the logging package through its global settings. The fixture puts severity back to TRACE,
 * removes any trace target and clears the module before and after each test, so no test sees
 * another test's settings. Captured runs a logging lambda while standard error is captured,
 * flushes, and returns the text. The tests cover how severity text is read, which calls the
 * threshold lets through, the line header, routing to a Printer instead of standard error, and how
 * BufferPool reuses buffers.
 */
#include "plugin/lmlog/lmlog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugin/lmlog/buffer_pool.h"

namespace lumora::lmlog {
namespace {

using ::testing::MatchesRegex;

// Records each call as its method name plus text, in call order, so a test can tell which of the
// three methods the logger chose.
class RecordingPrinter : public hostsdk::trace::Printer {
 public:
  void Print(std::string_view t) override { calls.push_back("Print:" + std::string(t)); }
  void Printf(std::string_view t) override { calls.push_back("Printf:" + std::string(t)); }
  void Println(std::string_view t) override { calls.push_back("Println:" + std::string(t)); }
  std::vector<std::string> calls;
};

class LmlogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetSeverity("TRACE");
    SetTraceTarget(nullptr);
    SetModule("");
  }
  // Runs SetUp again so the defaults are back for whatever runs next, including other suites that
  // share the global logger.
  void TearDown() override { SetUp(); }

  template <class F>
  std::string Captured(F&& log) {
    ::testing::internal::CaptureStderr();
    log();
    // Flush comes before the capture is read, so nothing still held back is lost from the result.
    Flush();
    return ::testing::internal::GetCapturedStderr();
  }
};

TEST_F(LmlogTest, SetSeverityReadsNamesNumbersAndFallsBackToInfo) {
  const std::vector<std::pair<std::string, std::int32_t>> cases = {
      {"warning", kWarning}, {"ERROR", kError}, {"Off", kOff},   {"trace", kTrace},
      {"7", 7},              {"+3", 3},         {"-1", -1},      {"verbose", kInfo},
      {"", kInfo},           {"2x", kInfo},     {"99999999999", kInfo},
  };
  for (const auto& [text, want] : cases) {
    // Setting "fatal" first makes a fallback to kInfo show as a change rather than a leftover from
    // the previous case; e.g. "2x" and "99999999999" (past int32) both give kInfo, while "+3" and
    // "-1" read as numbers.
    SetSeverity("fatal");
    SetSeverity(text);
    EXPECT_EQ(Threshold(), want) << "'" << text << "'";
  }
}

TEST_F(LmlogTest, ThresholdDecidesWhatIsWritten) {
  SetSeverity("OFF");
  EXPECT_EQ(Captured([] { WriteRaw("raw\n"); Errorf("e"); Info("i"); }), "");
  SetSeverity("7");
  // At threshold 7 even Errorf and raw text are held back.
  EXPECT_EQ(Captured([] { WriteRaw("raw\n"); Errorf("e"); }), "");
  SetSeverity("error");
  std::string out = Captured([] { Info("hidden"); Error("shown"); WriteRaw("raw\n"); });
  // At "error", Info is dropped and Error gets the header: letter, four date digits, a
  // 15-character time such as 12:34:56.789012, and the bracketed module, empty here. WriteRaw text
  // follows as is, with no header.
  EXPECT_THAT(out, MatchesRegex("E[0-9]{4} [0-9:.]{15} \\[\\] shown\nraw\n"));
}

TEST_F(LmlogTest, HeaderCarriesLetterTimeAndModule) {
  SetSeverity("info");
  SetModule("schemas");
  std::string out = Captured([] { Infof("Result %d:%s\n", 200, "ok"); });
  EXPECT_THAT(out, MatchesRegex("I[01][0-9][0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-6][0-9]\\.[0-9]{6} "
                                "\\[schemas\\] Result 200:ok\n"));
}

TEST_F(LmlogTest, UnconfiguredLoggerWritesWithEmptyModule) {
  // Arguments are joined with no separator except between two adjacent numbers, so "a",1,2,"b"
  // prints "a1 2b"; ".{20}" spans the four date digits, a space and the 15-character time.
  std::string out = Captured([] { Info("a", 1, 2, "b"); });
  EXPECT_THAT(out, MatchesRegex("I.{20} \\[\\] a1 2b\n"));
}

// With a trace target set, nothing reaches standard error; Info and WriteRaw go to Print and Infof
// goes to Printf, with no header and no newline added.
TEST_F(LmlogTest, TraceTargetReceivesMessagesWithoutHeader) {
  auto printer = std::make_shared<RecordingPrinter>();
  SetTraceTarget(printer);
  SetModule("kafkausers");
  std::string out = Captured([] {
    Info("Type : ", "x");
    Infof("Content length: %s", "12");
    WriteRaw("Trace start : kafkausers \n");
  });
  EXPECT_EQ(out, "");
  EXPECT_EQ(printer->calls, (std::vector<std::string>{"Print:Type : x", "Printf:Content length: 12",
                                                       "Print:Trace start : kafkausers \n"}));
}

// Standard output belongs to the command's data; each log line reaches
// standard error at once, in order with the failures written there.
TEST_F(LmlogTest, LinesGoToStandardErrorAtOnce) {
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  Info("pending");
  // Standard error is read before Flush, so the line must already be there without a flush.
  std::string err = ::testing::internal::GetCapturedStderr();
  Flush();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_THAT(err, MatchesRegex("I[0-9]{4} .* \\[\\] pending\n"));
}

// A returned buffer is reused and comes back cleared; one whose text reaches exactly kKeepBelow
// characters is not kept, so the free list stays empty.
TEST(BufferPoolTest, KeepsSmallBuffersAndDropsLargeOnes) {
  BufferPool pool;
  LogBuffer* a = pool.Get();
  a->text = "short";
  pool.Put(a);
  EXPECT_EQ(pool.FreeCount(), 1u);
  LogBuffer* again = pool.Get();
  EXPECT_EQ(again, a);
  EXPECT_TRUE(again->text.empty());
  again->text.assign(BufferPool::kKeepBelow, 'x');
  pool.Put(again);
  EXPECT_EQ(pool.FreeCount(), 0u);
}

}  // namespace
}  // namespace lumora::lmlog
