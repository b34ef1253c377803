#include "plugin/api/certificates/certificates.h"

#include <gtest/gtest.h>

#include "support/recording_transport.h"

namespace lumora::api::certificates {
namespace {

using testing::RecordingClient;

struct Case {
  std::string format;
  bool operator_based;
  std::string path, accept;
};

class CertificateDownload : public ::testing::TestWithParam<Case> {};

TEST_P(CertificateDownload, AsksForTheFormatsMediaType) {
  RecordingClient rc;
  rc.transport->answer.header.Set("Content-Type", GetParam().accept);
  rc.transport->answer.body = "certificate bytes";
  const auto downloaded = Get(*rc.client, GetParam().format, GetParam().operator_based);
  ASSERT_TRUE(downloaded) << downloaded.error().message;
  EXPECT_EQ(rc.transport->Last().url, "https://lm.example" + GetParam().path);
  EXPECT_EQ(rc.transport->Last().header.Get("Accept"), GetParam().accept);
  EXPECT_EQ(downloaded->bytes.value_or(""), "certificate bytes");
  EXPECT_EQ(downloaded->header.Get("Content-Type"), GetParam().accept);
}

INSTANTIATE_TEST_SUITE_P(Table, CertificateDownload,
                         ::testing::Values(Case{"JKS", false, "/files/ca-certificates", "application/octet-stream"},
                                           Case{"p12", true, "/admin/certificates", "application/octet-stream"},
                                           Case{"pem", false, "/files/ca-certificates", "text/plain"},
                                           Case{"<default>", true, "/admin/certificates", "text/plain"}));

TEST(CertificateSigning, PostsKeyAndRequestAsJSON) {
  RecordingClient rc;
  ASSERT_TRUE(Sign(*rc.client, "https://clientauth.example", "k-123", "-----BEGIN CERTIFICATE REQUEST-----\n"));
  const auto& sent = rc.transport->Last();
  EXPECT_EQ(sent.method, "POST");
  EXPECT_EQ(sent.url, "https://clientauth.example/sign-csr");
  EXPECT_EQ(sent.header.Get("Content-Type"), "application/json");
  EXPECT_EQ(sent.header.Get("Accept"), "application/json");
  EXPECT_EQ(sent.body.value_or(""),
            R"({"apikey":"k-123","csrpem":"-----BEGIN CERTIFICATE REQUEST-----\n"})");
}

}  // namespace
}  // namespace lumora::api::certificates
