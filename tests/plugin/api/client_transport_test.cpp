// The admin API client's HTTP client as a user's network sees it: a real
// proxy on loopback (and its no-proxy exclusions), a self-signed server that
// is refused unless the private platform configuration disables checks,
// and the default headers of both worlds.
// The same feature switches the installed library was built with.
#define CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_ZLIB_SUPPORT
#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdlib>
#include <fstream>
#include <thread>

#include "hostsdk/plugin/plugin_context.h"
#include "plugin/api/client.h"
#include "plugin/api/cluster_ops.h"
#include "plugin/config/orvis_config.h"
#include "plugin/i18n/i18n.h"
#include "support/lm_support.h"

namespace lumora::api {
namespace {

using testing::TempHome;

// A loopback HTTP(S) server answering every GET with {} and recording
// the last request's headers.
template <class Server>
class Loopback {
 public:
  template <class... A>
  explicit Loopback(A&&... args) : server_(std::forward<A>(args)...) {
    server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
      via_ = req.get_header_value("Via");
      authorization_ = req.get_header_value("Authorization");
      user_agent_ = req.get_header_value("User-Agent");
      res.set_content("{}", "application/json");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
  }
  ~Loopback() {
    server_.stop();
    thread_.join();
  }
  int port() const { return port_; }
  std::string via_, authorization_, user_agent_;

 private:
  Server server_;
  std::thread thread_;
  int port_ = 0;
};

// Points the host context at a temporary home for the test's lifetime.
class Home {
 public:
  explicit Home(testing::HostConfig host) {
    home_.WriteHostConfig(host);
    for (const auto& [k, v] : home_.Env()) setenv(k.c_str(), v.c_str(), 1);
  }
  TempHome& get() { return home_; }

 private:
  TempHome home_;
};

// One admin request through a client built as the commands build theirs.
Status Get(hostsdk::PluginContext& context, const std::string& url) {
  const auto client = NewAPIClientFromConfig(Endpoints{url, "", url}, context);
  const auto cluster = GetCluster(*client, true);
  if (cluster) return std::nullopt;
  return cluster.error();
}

class ClientTransport : public ::testing::Test {
 protected:
  void SetUp() override {
    i18n::Init("en_US");
    for (const char* v : {"HTTP_PROXY", "http_proxy", "HTTPS_PROXY", "https_proxy", "NO_PROXY", "no_proxy"})
      unsetenv(v);
  }
};

TEST_F(ClientTransport, ProxyFromEnvironmentAndNoProxy) {
  if (system("command -v tinyproxy >/dev/null") != 0) GTEST_SKIP() << "tinyproxy is not installed";
  Loopback<httplib::Server> server;
  Home home({.cloud_name = "nvcloud", .iam_token = "Bearer abc"});
  // A proxy on a fixed loopback port picked from the server's neighbourhood.
  const int proxy_port = server.port() + 1;
  const std::string dir = home.get().Dir();
  std::ofstream(dir + "/tinyproxy.conf") << "Port " << proxy_port << "\nListen 127.0.0.1\nAllow 127.0.0.1\n"
                                         << "Timeout 10\nPidFile \"" << dir << "/tinyproxy.pid\"\n"
                                         << "LogFile \"" << dir << "/tinyproxy.log\"\nMaxClients 4\n";
  ASSERT_EQ(system(("tinyproxy -c " + dir + "/tinyproxy.conf").c_str()), 0);
  struct StopProxy {
    std::string pid_file;
    ~StopProxy() {
      std::ifstream in(pid_file);
      long pid = 0;
      if (in >> pid && pid > 0) kill(static_cast<pid_t>(pid), SIGTERM);
    }
  } stop{dir + "/tinyproxy.pid"};
  for (int i = 0; i < 50 && !testing::HttpRequest("GET", "http://127.0.0.1:" + std::to_string(proxy_port) + "/").error.empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));

  auto context = hostsdk::InitPluginContext("lumora");
  const std::string url = "http://127.0.0.1:" + std::to_string(server.port());
  setenv("HTTP_PROXY", ("http://127.0.0.1:" + std::to_string(proxy_port)).c_str(), 1);
  ASSERT_FALSE(Get(context, url).has_value());
  EXPECT_NE(server.via_, "") << "the request did not pass the proxy";

  setenv("NO_PROXY", "127.0.0.1", 1);
  server.via_.clear();
  ASSERT_FALSE(Get(context, url).has_value());
  EXPECT_EQ(server.via_, "") << "an excluded host went through the proxy";
  unsetenv("HTTP_PROXY");
  unsetenv("NO_PROXY");
}

TEST_F(ClientTransport, SelfSignedServerRefusedUnlessSSLDisabled) {
  Home home({.cloud_name = "orbctl"});
  const std::string dir = home.get().Dir();
  ASSERT_EQ(system(("openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout " + dir +
                    "/key.pem -out " + dir + "/cert.pem 2>/dev/null").c_str()),
            0);
  Loopback<httplib::SSLServer> server((dir + "/cert.pem").c_str(), (dir + "/key.pem").c_str());
  const std::string url = "https://127.0.0.1:" + std::to_string(server.port());
  auto context = hostsdk::InitPluginContext("lumora");

  home.get().WriteOrbctlFiles({{"APIEndpoint", url}}, {{"access-token", "tok"}});
  ASSERT_FALSE(LoadOrvisConfig().has_value());
  EXPECT_TRUE(Get(context, url).has_value()) << "an unverifiable certificate was accepted";

  home.get().WriteOrbctlFiles({{"APIEndpoint", url}}, {{"access-token", "tok"}, {"SSLDisabled", true}});
  ASSERT_FALSE(LoadOrvisConfig().has_value());
  const Status status = Get(context, url);
  EXPECT_FALSE(status.has_value()) << status->message;
  EXPECT_EQ(server.authorization_, "Bearer tok");
  EXPECT_EQ(server.user_agent_, "Norvane Cloud CLI lumora plugin 10.4.0 (2109201351)");
}

TEST_F(ClientTransport, DefaultHeaders) {
  Home pub({.cloud_name = "nvcloud", .iam_token = "Bearer public-token"});
  auto context = hostsdk::InitPluginContext("lumora");
  EXPECT_EQ(DefaultHeader(context).Get("Authorization"), "Bearer public-token");
  EXPECT_EQ(NewAPIClientFromConfig(Endpoints{"u", "", "s"}, context)->Mode(), "cli");
}

}  // namespace
}  // namespace lumora::api
