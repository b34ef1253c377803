// The first line of a command's diagnostic log names its options; an API key
// or password typed on the command line must not be among the values shown.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "plugin/commands/utils/trace.h"
#include "plugin/lmlog/lmlog.h"

namespace lumora::commands {
namespace {

// A fixed command line on which every option except "name" reports as set, so the start line marks
// "name" as a default.
class FixedLine final : public CommandLine {
 public:
  std::string CommandName() const override { return "geo-cluster-add"; }
  std::vector<std::string> Args() const override { return {}; }
  bool IsSet(const std::string& name) const override { return name != "name"; }
  bool Bool(const std::string&) const override { return false; }
  int64_t Int(const std::string&) const override { return 0; }
  std::string String(const std::string&) const override { return ""; }
  std::vector<std::string> StringList(const std::string&) const override { return {}; }
  bool Autocompleting() const override { return false; }
};

TEST(ConfigureTrace, StartLineHidesSecretOptionValues) {
  const std::int32_t threshold = lmlog::Threshold();
  Config config;
  // A trace level of "info" makes ConfigureTrace raise the log threshold so that it writes the
  // start line.
  config.Trace = "info";
  ::testing::internal::CaptureStdout();
  ConfigureTrace(config, FixedLine(),
                 {{"api-key", "k3y,SECRET"}, {"password", "pwSECRET"}, {"url", "https://e"}, {"name", "east"}});
  // The log is flushed before the capture is read, so the start line is sure to be in it.
  lmlog::Flush();
  const std::string out = ::testing::internal::GetCapturedStdout();
  // The saved threshold is passed back as its decimal text so that later tests log as before.
  lmlog::SetSeverity(std::to_string(threshold));
  EXPECT_THAT(out, ::testing::HasSubstr("--api-key [PRIVATE DATA HIDDEN] "));
  EXPECT_THAT(out, ::testing::HasSubstr("--password [PRIVATE DATA HIDDEN] "));
  EXPECT_THAT(out, ::testing::HasSubstr("--url https://e "));
  EXPECT_THAT(out, ::testing::HasSubstr("--name east (default) "));
  // SECRET must appear nowhere in the output, not even as part of a value.
  EXPECT_EQ(out.find("SECRET"), std::string::npos) << out;
}

}  // namespace
}  // namespace lumora::commands
