/*
 * Decodes the middle, base64url piece of a dot-separated token into its claims and judges expiry
 * against the clock. NewIAMTokenInfo splits the token, restores the dropped padding, decodes it
 * with DecodeBase64URL (one Sextet per character), parses the JSON and copies the known keys
 * through Read. Any failure gives a default record whose Exp of 0 counts as expired.
 * IsTokenExpired reads the system clock and hands the time to IsTokenExpiredAt.
 */
#include "hostsdk/authentication/iam_token_info.h"

#include <chrono>
#include <vector>

#include <nlohmann/json.hpp>

#include "util/strings.h"

namespace lumora::hostsdk::authentication {

namespace {

// Maps one character to its 6-bit value, 0 to 63; for example '0' gives 52. Anything outside the
// chosen alphabet gives -1, which the decoder treats as malformed.
int Sextet(char c, bool url_safe) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == (url_safe ? '-' : '+')) return 62;
  if (c == (url_safe ? '_' : '/')) return 63;
  return -1;
}

// A missing or null key leaves *out at its default; a value of the wrong type throws, and
// NewIAMTokenInfo catches that.
template <class T>
void Read(const nlohmann::json& j, const char* key, T* out) {
  if (const auto it = j.find(key); it != j.end() && !it->is_null()) it->get_to(*out);
}

}  // namespace

std::optional<std::string> DecodeBase64URL(std::string_view text) {
  // Each four characters yield up to three bytes, so unpadded input must be padded first.
  if (text.size() % 4 != 0) return std::nullopt;
  std::string out;
  for (size_t i = 0; i < text.size(); i += 4) {
    int v[4];
    int pad = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = text[i + k];
      // '=' is accepted only in the last group at positions 2 and 3; any non-'=' after it fails
      // through the pad check.
      if (c == '=' && i + 4 == text.size() && k >= 2) {
        v[k] = 0;
        ++pad;
        continue;
      }
      if (pad > 0 || (v[k] = Sextet(c, true)) < 0) return std::nullopt;
    }
    // Sextets 16, 16, 0, 0 give n = 0x410000; with pad 2 only n >> 16 = 0x41 is kept.
    const unsigned n = (v[0] << 18) | (v[1] << 12) | (v[2] << 6) | v[3];
    out.push_back(static_cast<char>(n >> 16));
    if (pad < 2) out.push_back(static_cast<char>((n >> 8) & 0xFF));
    if (pad < 1) out.push_back(static_cast<char>(n & 0xFF));
  }
  return out;
}

IAMTokenInfo NewIAMTokenInfo(std::string_view token) {
  const auto pieces = Split(token, '.');
  if (pieces.size() < 3) return {};
  std::string payload(pieces[1]);
  // Remainder 2 needs "==" and remainder 3 needs "="; a 10-character payload becomes 12. Remainder
  // 1 stays and the decoder refuses it.
  if (payload.size() % 4 == 2) payload += "==";
  if (payload.size() % 4 == 3) payload += "=";
  const std::optional<std::string> decoded = DecodeBase64URL(payload);
  if (!decoded) return {};
  try {
    const auto j = nlohmann::json::parse(*decoded);
    // Valid JSON that is not an object, such as a bare number, gives the empty record.
    if (!j.is_object()) return {};
    IAMTokenInfo info;
    Read(j, "iam_id", &info.IAMID);
    Read(j, "email", &info.UserEmail);
    Read(j, "sub", &info.Subject);
    Read(j, "sub_type", &info.SubjectType);
    Read(j, "exp", &info.Exp);
    if (const auto it = j.find("account"); it != j.end() && it->is_object()) {
      Read(*it, "bss", &info.Accounts.AccountID);
      Read(*it, "ims", &info.Accounts.IMSAccountID);
    }
    return info;
  } catch (const nlohmann::json::exception&) {
    return {};
  }
}

// Exp = now + 4 gives 4 < 5, so expired; now + 5 is not.
bool IsTokenExpiredAt(const IAMTokenInfo& info, int64_t now_unix_seconds) {
  // "exp" comes from the token: any 64-bit value, so the difference is taken
  // in a wider type where it cannot overflow.
  return static_cast<__int128>(info.Exp) - now_unix_seconds < 5;
}

bool IsTokenExpired(const IAMTokenInfo& info) {
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(
      std::chrono::system_clock::now().time_since_epoch());
  return IsTokenExpiredAt(info, now.count());
}

}  // namespace lumora::hostsdk::authentication
