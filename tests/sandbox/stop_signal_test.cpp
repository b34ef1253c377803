#include <gtest/gtest.h>

#include "support/sandbox_process.h"

namespace lumora::testing {
namespace {

// A stop signal can come as soon as the address is printed, before the
// listener has started; the process must end all the same, not serve on.
TEST(SandboxStop, AStopSignalRightAfterTheAddressEndsTheProcess) {
  for (int run = 0; run < 20; ++run) {
    SandboxProcess sandbox({"--seed", "empty"});
    ASSERT_TRUE(sandbox.Running());
    EXPECT_TRUE(sandbox.StopWithin(3000)) << "run " << run;
  }
}

}  // namespace
}  // namespace lumora::testing
