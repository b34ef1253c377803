#include "hostsdk/authentication/iam_token_info.h"

#include <gtest/gtest.h>

#include <limits>
#include <regex>

#include "hostsdk/authentication/transaction_id.h"
#include "util/base64.h"

namespace lumora::hostsdk::authentication {
namespace {

std::string UrlSafe(std::string b64, bool strip_padding) {
  for (auto& c : b64) c = c == '+' ? '-' : c == '/' ? '_' : c;
  if (strip_padding) b64.erase(b64.find_last_not_of('=') + 1);
  return b64;
}

std::string Jwt(const std::string& payload, bool strip_padding = true) {
  return "Bearer eyJhbGciOiJub25lIn0." + UrlSafe(EncodeBase64Std(payload), strip_padding) + ".sig";
}

TEST(IAMTokenInfo, ReadsClaims) {
  const auto info = NewIAMTokenInfo(
      Jwt(R"({"iam_id":"IBMid-1","email":"a@b.c","sub":"s","sub_type":"user","exp":1700000000,)"
          R"("account":{"bss":"acc","ims":"42"}})"));
  EXPECT_EQ(info.IAMID, "IBMid-1");
  EXPECT_EQ(info.UserEmail, "a@b.c");
  EXPECT_EQ(info.Subject, "s");
  EXPECT_EQ(info.SubjectType, "user");
  EXPECT_EQ(info.Accounts.AccountID, "acc");
  EXPECT_EQ(info.Accounts.IMSAccountID, "42");
  EXPECT_EQ(info.Exp, 1700000000);
}

TEST(IAMTokenInfo, PaddingAndUrlAlphabet) {
  // "???" and ">>>" encode to "Pz8/" and "Pj4+": '_' and '-' in the URL alphabet.
  const std::string payload = R"({"exp":7,"email":"???>>>"})";
  ASSERT_NE(UrlSafe(EncodeBase64Std(payload), false).find_first_of("-_"), std::string::npos);
  EXPECT_EQ(NewIAMTokenInfo(Jwt(payload, true)).Exp, 7);
  EXPECT_EQ(NewIAMTokenInfo(Jwt(payload, false)).Exp, 7);
}

TEST(IAMTokenInfo, UnreadableTokensAreEmptyAndExpired) {
  for (const std::string& token : std::vector<std::string>{"", "a.b", "x.abcde.y", "x.%%%%.y", Jwt("not json"), Jwt("[1]"),
                                  Jwt(R"({"exp":"soon"})")}) {
    const auto info = NewIAMTokenInfo(token);
    EXPECT_EQ(info.Exp, 0) << token;
    EXPECT_TRUE(IsTokenExpired(info)) << token;
  }
}

TEST(IAMTokenInfo, FiveSecondRule) {
  IAMTokenInfo info;
  info.Exp = 1000;
  EXPECT_TRUE(IsTokenExpiredAt(info, 996));   // 4 s left
  EXPECT_FALSE(IsTokenExpiredAt(info, 995));  // 5 s left
  EXPECT_TRUE(IsTokenExpiredAt(info, 2000));
}

// "exp" is whatever the token says; the extremes of int64 must neither wrap
// round (INT64_MIN minus now would read as far in the future) nor trip the
// sanitizer.
TEST(IAMTokenInfo, ExtremeExpiryTimesCompareWithoutOverflow) {
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  struct Case {
    int64_t exp, now;
    bool expired;
  } cases[] = {
      {kMin, 1700000000, true}, {kMin, kMax, true},  {kMax, kMin, false},
      {kMax, 1700000000, false}, {kMax, kMax, true}, {kMin + 4, kMin, true},
      {kMin + 5, kMin, false},
  };
  for (const Case& c : cases) {
    IAMTokenInfo info;
    info.Exp = c.exp;
    EXPECT_EQ(IsTokenExpiredAt(info, c.now), c.expired) << c.exp << " at " << c.now;
  }
  EXPECT_TRUE(IsTokenExpired(NewIAMTokenInfo(Jwt(R"({"exp":-9223372036854775808})"))));
}

TEST(TransactionID, IsVersion4Uuid) {
  const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  const auto a = GetTransactionID();
  EXPECT_TRUE(std::regex_match(a, form)) << a;
  EXPECT_NE(a, GetTransactionID());
}

}  // namespace
}  // namespace lumora::hostsdk::authentication
