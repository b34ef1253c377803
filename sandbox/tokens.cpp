/*
 * Issues HMAC-SHA256-signed, JWT-shaped access tokens and opaque refresh tokens, and checks them
 * later. Issue builds the claims and base64url-encodes the header and payload. Sign then signs
 * "header.payload" with a random 32-byte key that the constructor makes. Issue also records the
 * refresh token in refresh_, together with its grant and expiry. CheckBearer recomputes the same
 * signature before it reads any claim, and LookUpRefresh returns the grant that was stored. The
 * key exists only inside one TokenIssuer, so tokens from another instance or an earlier process
 * fail the signature comparison.
 */
#include "sandbox/tokens.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

namespace lumora::sandbox {
namespace {

// Fills n bytes from OpenSSL's random generator.
std::string RandomBytes(size_t n) {
  std::string out(n, '\0');
  RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(n));
  return out;
}

}  // namespace

// Unpadded base64url encoding. Each full 3-byte group becomes 4 characters, a trailing single byte
// becomes 2 characters and a trailing pair becomes 3. For example, 4 bytes give 4 + 2 = 6
// characters.
std::string Base64UrlEncode(const std::string& bytes) {
  static const char* tbl = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string out;
  size_t i = 0;
  while (i + 2 < bytes.size()) {
    unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                 (static_cast<unsigned char>(bytes[i + 1]) << 8) | static_cast<unsigned char>(bytes[i + 2]);
    out += tbl[v >> 18];
    out += tbl[(v >> 12) & 63];
    out += tbl[(v >> 6) & 63];
    out += tbl[v & 63];
    i += 3;
  }
  // After the loop, 0, 1 or 2 bytes remain. Zero remaining bytes add nothing.
  if (i + 1 == bytes.size()) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    out += tbl[v >> 18];
    out += tbl[(v >> 12) & 63];
  } else if (i + 2 == bytes.size()) {
    unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
    out += tbl[v >> 18];
    out += tbl[(v >> 12) & 63];
    out += tbl[(v >> 6) & 63];
  }
  return out;
}

// Accepts both the URL-safe and the standard alphabet, stops at the first '=', and returns an
// empty string on any other character. Each character adds 6 bits, and a byte is emitted whenever
// at least 8 bits are pending. Leftover bits are dropped: "TWE" gives 18 bits, which is 2 bytes
// with 2 bits left over.
std::string Base64UrlDecode(const std::string& text) {
  std::string out;
  unsigned v = 0;
  int bits = 0;
  for (char c : text) {
    int d;
    if (c >= 'A' && c <= 'Z') d = c - 'A';
    else if (c >= 'a' && c <= 'z') d = c - 'a' + 26;
    else if (c >= '0' && c <= '9') d = c - '0' + 52;
    else if (c == '-' || c == '+') d = 62;
    else if (c == '_' || c == '/') d = 63;
    else if (c == '=') break;
    else return "";
    // Old high bits can shift out of v without harm, because only the lowest bits+8 bits are ever
    // read from it.
    v = (v << 6) | static_cast<unsigned>(d);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((v >> bits) & 0xff);
    }
  }
  return out;
}

TokenIssuer::TokenIssuer() : key_(RandomBytes(32)) {}

// A 32-byte HMAC-SHA256 digest encodes to 43 base64url characters.
std::string TokenIssuer::Sign(const std::string& data) const {
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  HMAC(EVP_sha256(), key_.data(), static_cast<int>(key_.size()),
       reinterpret_cast<const unsigned char*>(data.data()), data.size(), mac, &len);
  return Base64UrlEncode(std::string(reinterpret_cast<char*>(mac), len));
}

nlohmann::json TokenIssuer::Issue(const TokenGrant& g, long long now) {
  ++serial_;
  // A negative lifetime puts exp before now, so CheckBearer reports such a token as kExpired.
  long long exp = now + g.lifetime;
  // ordered_json keeps the claims in insertion order in the encoded payload.
  nlohmann::ordered_json claims;
  // The modulo keeps the number at six digits (100000 to 999999). For example, serial 1 gives
  // "IAM-100001", and serial 900000 wraps around to "IAM-100000".
  claims["iam_id"] = "IAM-" + std::to_string(100000 + serial_ % 900000);
  claims["id"] = claims["iam_id"];
  claims["realm"] = g.realm;
  claims["sub"] = g.subject;
  claims["sub_type"] = "user";
  claims["email"] = g.subject;
  claims["account"] = {{"bss", "a1b2c3d4e5f60718293a4b5c6d7e8f90"}, {"ims", "2718281"}};
  claims["iat"] = now;
  claims["exp"] = exp;
  claims["iss"] = "lumora-sandbox/identity";
  claims["jti"] = Base64UrlEncode(RandomBytes(9));
  std::string head = Base64UrlEncode(R"({"alg":"HS256","typ":"JWT","kid":"sandbox"})");
  std::string body = Base64UrlEncode(claims.dump());
  // The signature covers the exact encoded "head.body" text, which is the same prefix that
  // CheckBearer cuts off at the second dot.
  std::string access = head + "." + body + "." + Sign(head + "." + body);
  std::string refresh = "rt-" + Base64UrlEncode(RandomBytes(24));
  // Every Issue adds one entry to refresh_, and entries are removed only by Clear.
  refresh_[refresh] = {g, now + g.refresh_lifetime};
  nlohmann::json out = {{"access_token", access},
                        {"refresh_token", refresh},
                        {"token_type", "Bearer"},
                        {"expires_in", g.lifetime},
                        {"expiration", exp},
                        {"scope", "nvcloud openid"},
                        {"ims_user_id", 2718281}};
  return out;
}

TokenCheck TokenIssuer::CheckBearer(const std::string& header, const std::string& realm,
                                    long long now) const {
  const std::string prefix = "Bearer ";
  // An empty header counts as missing. Any header that does not start with exactly "Bearer "
  // (case-sensitive) counts as invalid.
  if (header.empty()) return TokenCheck::kMissing;
  if (header.compare(0, prefix.size(), prefix) != 0) return TokenCheck::kInvalid;
  std::string jwt = header.substr(prefix.size());
  auto d1 = jwt.find('.');
  auto d2 = d1 == std::string::npos ? d1 : jwt.find('.', d1 + 1);
  if (d2 == std::string::npos) return TokenCheck::kInvalid;
  // The signature is compared against everything after the second dot, so a token with extra dots
  // fails this comparison.
  if (Sign(jwt.substr(0, d2)) != jwt.substr(d2 + 1)) return TokenCheck::kInvalid;
  // Parsing does not throw. Bad base64 decodes to an empty string, which parses to a discarded
  // value and then fails the is_object test.
  auto claims = nlohmann::json::parse(Base64UrlDecode(jwt.substr(d1 + 1, d2 - d1 - 1)), nullptr, false);
  if (!claims.is_object() || !claims.contains("exp") || !claims["exp"].is_number()) {
    return TokenCheck::kInvalid;
  }
  // A token whose exp equals now is already expired. The expiry is checked before the realm.
  if (claims["exp"].get<long long>() <= now) return TokenCheck::kExpired;
  // If the realm claim is missing, it compares as the empty string.
  if (claims.value("realm", "") != realm) return TokenCheck::kWrongRealm;
  return TokenCheck::kValid;
}

TokenIssuer::RefreshCheck TokenIssuer::LookUpRefresh(const std::string& token, long long now,
                                                     TokenGrant* grant) const {
  auto it = refresh_.find(token);
  if (it == refresh_.end()) return RefreshCheck::kUnknown;
  // *grant is written only when the result is kValid.
  if (it->second.expires_at <= now) return RefreshCheck::kExpired;
  *grant = it->second.grant;
  return RefreshCheck::kValid;
}

void TokenIssuer::Clear() { refresh_.clear(); }

}  // namespace lumora::sandbox
