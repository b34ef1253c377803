// --latency delays every answer outside the sandbox's lock: requests sent
// together wait out the delay together, as they would against a remote
// service, instead of queueing behind each other's delay.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "support/lm_support.h"

namespace lumora::testing {
namespace {

using Ms = std::chrono::duration<double, std::milli>;

TEST(SandboxLatency, RequestsSentTogetherWaitOutTheDelayTogether) {
  constexpr int kRequests = 8;
  // Long beside what starting eight threads costs on a loaded machine, so
  // only a delay taken under the lock (eight in a row) reaches the bound.
  constexpr int kLatencyMs = 300;
  SandboxProcess sandbox({"--seed", "empty", "--auth", "none", "--latency", std::to_string(kLatencyMs)});
  ASSERT_TRUE(sandbox.Running());
  const std::string url = sandbox.BaseUrl() + "/admin/topics?mode=cli";
  // The HTTP library's one-time start-up (TLS and all) is not the
  // sandbox's: it happens here, on one thread, before anything is timed.
  ASSERT_EQ(HttpRequest("GET", url).status, 200);
  sandbox.ClearJournal();

  std::vector<HttpResponse> answers(kRequests);
  std::vector<double> each_ms(kRequests);
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> senders;
  for (int i = 0; i < kRequests; ++i) {
    senders.emplace_back([&, i] {
      const auto sent = std::chrono::steady_clock::now();
      answers[i] = HttpRequest("GET", url);
      each_ms[i] = Ms(std::chrono::steady_clock::now() - sent).count();
    });
  }
  for (auto& s : senders) s.join();
  const double all_ms = Ms(std::chrono::steady_clock::now() - start).count();

  for (int i = 0; i < kRequests; ++i) {
    EXPECT_EQ(answers[i].status, 200) << answers[i].error << answers[i].body;
    // The delay is there for every answer, however busy the machine.
    EXPECT_GE(each_ms[i], kLatencyMs) << "request " << i;
  }
  // A delay taken under the lock makes the last answer wait for all eight
  // delays, so it can never come in under their sum; delays that overlap
  // finish in about one. The serial bound holds on any machine load.
  EXPECT_LT(all_ms, kRequests * kLatencyMs) << "8 requests at " << kLatencyMs << " ms took " << all_ms << " ms";
  EXPECT_EQ(sandbox.Journal().size(), static_cast<size_t>(kRequests));
}

TEST(SandboxLatency, TheDelayCanBeChangedWhileRunning) {
  SandboxProcess sandbox({"--seed", "empty", "--latency", "20"});
  ASSERT_TRUE(sandbox.Running());
  HttpResponse set = sandbox.Call("POST", "/_sandbox/settings", R"({"latency_ms":0})");
  ASSERT_EQ(set.status, 200) << set.body;
  EXPECT_EQ(nlohmann::json::parse(set.body).value("latency_ms", -1), 0);
  for (const char* bad : {R"({"latency_ms":-1})", R"({"latency_ms":60001})", R"({"latency_ms":"slow"})"}) {
    EXPECT_EQ(sandbox.Call("POST", "/_sandbox/settings", bad).status, 400) << bad;
  }
  // A reset brings back the delay the process started with.
  sandbox.Reset();
  HttpResponse after = sandbox.Call("POST", "/_sandbox/settings", "{}");
  EXPECT_EQ(nlohmann::json::parse(after.body).value("latency_ms", -1), 20);
}

}  // namespace
}  // namespace lumora::testing
