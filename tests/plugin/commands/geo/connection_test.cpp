// What geo-cluster-add and the replicator commands check in their options
// before anything is sent.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "plugin/commands/geo/geo.h"

namespace lumora::commands {
namespace {

TEST(GeoConnectionTest, ConnectionKeysOnlyAndAnyLetterCase) {
  // The keys are matched in any letter case, so API_ADDRESS fills ApiAddress.
  auto decoded = DecodeClusterConnection(
      R"({"API_ADDRESS":"https://d","tls_key":"K","scram_sha_512_password":"P","skip_ssl_validation":true})");
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->ApiAddress, "https://d");
  EXPECT_EQ(decoded->TlsKey, "K");
  EXPECT_EQ(decoded->ScramSha512Password, "P");
  EXPECT_TRUE(decoded->SkipSslValidation);
  // Every text listed here yields no value: an object with other keys, JSON that is not an object,
  // malformed text and the empty string.
  for (const char* text : {R"({"api_address":"x","name":"y"})", "[]", "\"text\"", "{", R"({"auth":false})", ""}) {
    EXPECT_FALSE(DecodeClusterConnection(text)) << text;
  }
}

TEST(GeoConnectionTest, AddressMustBeHTTPWithAHost) {
  // The scheme is matched in any letter case, and user info, a port, a path, a query, a fragment
  // and a bracketed IPv6 host are all allowed.
  for (const char* ok : {"https://d.example.net", "HTTP://d:8443/admin", "https://user@d.example.net:1/x?y#z",
                         "https://[::1]:9443"}) {
    EXPECT_TRUE(IsHTTPURLWithHost(ok)) << ok;
  }
  // These are rejected for having no scheme, a scheme other than HTTP, an empty host, no "//", a
  // space, or a port that is not a number.
  for (const char* bad : {"d.example.net", "ftp://d.example.net", "https://", "https:///x", "https:d", "//d",
                          "https://d x", "https://:443", "https://d:port", "ht tp://d", ""}) {
    EXPECT_FALSE(IsHTTPURLWithHost(bad)) << bad;
  }
}

TEST(GeoConnectionTest, EmptyPiecesOfACommaList) {
  for (const char* bad : {"a,", ",a", "a,,b", ",", ""}) EXPECT_TRUE(HasEmptyPiece(bad)) << bad;
  // " ,b" passes, so a piece that holds only a space does not count as empty.
  for (const char* ok : {"a", "a,b", " ,b"}) EXPECT_FALSE(HasEmptyPiece(ok)) << ok;
}

}  // namespace
}  // namespace lumora::commands
