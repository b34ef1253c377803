// What the plugin takes from a Kubernetes configuration, and what it refuses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "plugin/api/kube/kube_config.h"

namespace lumora::api::kube {
namespace {

std::string Config(const std::string& cluster, const std::string& user, const std::string& context_extra = "") {
  return "apiVersion: v1\nkind: Config\ncurrent-context: here\n"
         "clusters:\n- name: c\n  cluster:\n" + cluster +
         "users:\n- name: u\n  user:\n" + user +
         "contexts:\n- name: here\n  context:\n    cluster: c\n    user: u\n" + context_extra;
}

class KubeConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("kubeconfig-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_ / "certs");
    std::ofstream(dir_ / "certs/ca.pem") << "CA PEM";
    std::ofstream(dir_ / "certs/client.pem") << "CLIENT PEM";
    std::ofstream(dir_ / "certs/client.key") << "KEY PEM";
    std::ofstream(dir_ / "token") << "file-token\n";
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

TEST_F(KubeConfigTest, ReadsDataMembersAndFilesRelativeToTheConfiguration) {
  // "Q0EgREFUQQ==" is "CA DATA"; data members win over file members.
  auto config = ParseRestConfig(
      Config("    server: https://k8s.example:6443/\n    certificate-authority-data: Q0EgREFUQQ==\n"
             "    certificate-authority: certs/ca.pem\n",
             "    client-certificate: certs/client.pem\n    client-key: " + (dir_ / "certs/client.key").string() +
                 "\n    tokenFile: token\n",
             "    namespace: kafka\n"),
      dir_.string());
  ASSERT_TRUE(config.ok()) << config.error().message;
  EXPECT_EQ(config->server, "https://k8s.example:6443");
  EXPECT_EQ(config->ca_pem, "CA DATA");
  EXPECT_EQ(config->client_cert_pem, "CLIENT PEM");
  EXPECT_EQ(config->client_key_pem, "KEY PEM");
  EXPECT_EQ(config->token, "file-token");
  EXPECT_EQ(config->default_namespace, "kafka");
  EXPECT_FALSE(config->insecure);

  auto plain = ParseRestConfig(Config("    server: http://k\n    insecure-skip-tls-verify: true\n",
                                      "    token: abc\n    tokenFile: token\n"),
                               dir_.string());
  ASSERT_TRUE(plain.ok()) << plain.error().message;
  EXPECT_TRUE(plain->insecure);
  EXPECT_EQ(plain->token, "abc");
  EXPECT_EQ(plain->default_namespace, "default");
}

TEST_F(KubeConfigTest, Refusals) {
  struct Case {
    std::string text;
    std::string error;  // contained in the message
  } cases[] = {
      {Config("    server: https://k\n", "    exec:\n      command: aws\n"), "needs an exec credential plugin"},
      {Config("    server: https://k\n", "    auth-provider:\n      name: gcp\n"), "needs an auth-provider plugin"},
      {Config("    server: https://k\n    insecure-skip-tls-verify: true\n    certificate-authority-data: Q0E=\n", "    token: t\n"),
       "root certificates file with the insecure flag"},
      {Config("    server: https://k\n", "    client-certificate-data: Q0E=\n"), "must be given together"},
      {Config("    insecure-skip-tls-verify: true\n", "    token: t\n"), "no server found for cluster \"c\""},
      {Config("    server: https://k\n    certificate-authority-data: '%%%'\n", "    token: t\n"),
       "certificate-authority-data is not valid base64"},
      {Config("    server: https://k\n    certificate-authority: missing.pem\n", "    token: t\n"), "missing.pem"},
      {"apiVersion: v1\nclusters: []\n", "no current context is set"},
      {"current-context: gone\ncontexts: []\n", "context was not found for specified context: gone"},
      {"current-context: here\ncontexts:\n- name: here\n  context: {cluster: x}\nclusters: []\n",
       "cluster \"x\" was not found"},
      {"[unclosed", "cannot be read"},
  };
  for (const auto& c : cases) {
    auto config = ParseRestConfig(c.text, dir_.string());
    ASSERT_FALSE(config.ok()) << c.text;
    EXPECT_NE(config.error().message.find(c.error), std::string::npos) << c.text << "\n" << config.error().message;
  }
}

TEST_F(KubeConfigTest, PathComesFromKubeconfigOrTheHomeOnly) {
  const char* saved_home = std::getenv("HOME");
  const std::string home = saved_home ? saved_home : "";
  ::setenv("KUBECONFIG", "/somewhere/config", 1);
  EXPECT_EQ(*ConfigPath(), "/somewhere/config");
  ::unsetenv("KUBECONFIG");
  ::setenv("HOME", dir_.c_str(), 1);
  EXPECT_EQ(*ConfigPath(), (dir_ / ".kube/config").string());
  ::unsetenv("HOME");
  auto none = ConfigPath();
  ASSERT_FALSE(none.ok());
  EXPECT_NE(none.error().message.find("set KUBECONFIG"), std::string::npos);
  if (saved_home) ::setenv("HOME", home.c_str(), 1);
}

}  // namespace
}  // namespace lumora::api::kube
