// Reading the claims inside an IAM access token, and the expiry rule the
// dispatcher uses to decide whether a refresh is due.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumora::hostsdk::authentication {

struct AccountsInfo {
  std::string AccountID;     // "bss"
  std::string IMSAccountID;  // "ims"
};

struct IAMTokenInfo {
  std::string IAMID;        // "iam_id"
  std::string UserEmail;    // "email"
  AccountsInfo Accounts;    // "account"
  std::string Subject;      // "sub"
  std::string SubjectType;  // "sub_type"
  int64_t Exp = 0;          // "exp", seconds since the epoch
};

// The claims of the token's payload; an empty record when the token cannot
// be read (which then counts as expired). The stored form with its "Bearer "
// prefix is accepted as it is.
IAMTokenInfo NewIAMTokenInfo(std::string_view token);

// True when fewer than 5 seconds of validity remain.
bool IsTokenExpired(const IAMTokenInfo& info);
bool IsTokenExpiredAt(const IAMTokenInfo& info, int64_t now_unix_seconds);

// Base64 with the URL-safe alphabet (RFC 4648 section 5), padding required;
// nothing on any malformed input.
std::optional<std::string> DecodeBase64URL(std::string_view text);

}  // namespace lumora::hostsdk::authentication
