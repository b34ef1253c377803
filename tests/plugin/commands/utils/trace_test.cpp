// The first line of a command's diagnostic log names its options; an API key
// or password typed on the command line must not be among the values shown.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "plugin/commands/utils/trace.h"
#include "plugin/config/config.h"
#include "plugin/lmlog/lmlog.h"
#include "support/fake_command_line.h"

namespace lumora::commands {
namespace {

TEST(ConfigureTrace, StartLineHidesSecretOptionValues) {
  const std::int32_t threshold = lmlog::Threshold();
  Config config;
  config.Trace = "info";
  ::testing::internal::CaptureStderr();  // where the diagnostic log writes
  // Every option but --name was given.
  const testing::FakeCommandLine line("geo-cluster-add", {{"api-key", std::string()}, {"password", std::string()},
                                                          {"url", std::string()}});
  ConfigureTrace(config, line,
                 {{"api-key", "k3y,SECRET"}, {"password", "pwSECRET"}, {"url", "https://e"}, {"name", "east"}});
  lmlog::Flush();
  const std::string out = ::testing::internal::GetCapturedStderr();
  lmlog::SetSeverity(std::to_string(threshold));
  EXPECT_THAT(out, ::testing::HasSubstr("--api-key [PRIVATE DATA HIDDEN] "));
  EXPECT_THAT(out, ::testing::HasSubstr("--password [PRIVATE DATA HIDDEN] "));
  EXPECT_THAT(out, ::testing::HasSubstr("--url https://e "));
  EXPECT_THAT(out, ::testing::HasSubstr("--name east (default) "));
  EXPECT_EQ(out.find("SECRET"), std::string::npos) << out;
}

}  // namespace
}  // namespace lumora::commands
