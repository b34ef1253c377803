/*
 * Checks the standard padded Base64 codec: decoding an encoding gives back every input, and
 * malformed text is refused.
 */
#include "util/base64.h"

#include <gtest/gtest.h>

namespace lumora {
namespace {

TEST(Base64Std, RoundTripsEveryLengthAndByte) {
  std::string bytes;
  for (int i = 0; i < 300; ++i) {
    // 37 is odd, so for i below 256 each byte value appears once; for example, i = 7 gives 259 %
    // 256 = 3.
    bytes += static_cast<char>(i * 37 % 256);
    const std::string encoded = EncodeBase64Std(bytes);
    EXPECT_EQ(encoded.size() % 4, 0u);
    ASSERT_EQ(DecodeBase64Std(encoded), bytes) << i;
  }
  EXPECT_EQ(EncodeBase64Std("hunter2"), "aHVudGVyMg==");
}

TEST(Base64Std, RefusesWhatIsNotPaddedStandardBase64) {
  for (const char* text : {"aHVudGVyMg", "aHVudGVyMg=", "aHVu=GVy", "aHVudGVy_g==", "aHVudGVyMg==aHVu", "a===",
                           "aHVudGVyM-=="}) {
    EXPECT_FALSE(DecodeBase64Std(text).has_value()) << text;
  }
}

}  // namespace
}  // namespace lumora
