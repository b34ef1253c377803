/*
 * Builds a random version 4 UUID string from 16 bytes of std::random_device. It returns empty text
 * when the device throws.
 */
#include "hostsdk/authentication/transaction_id.h"

#include <cstdint>
#include <cstdio>
#include <random>

namespace lumora::hostsdk::authentication {

std::string GetTransactionID() {
  uint8_t bytes[16];
  try {
    std::random_device device;
    // Only the low byte of each draw is used.
    for (auto& b : bytes) b = static_cast<uint8_t>(device() & 0xFF);
  } catch (const std::exception&) {
    return "";
  }
  bytes[6] = (bytes[6] & 0x0F) | 0x40;  // version 4
  bytes[8] = (bytes[8] & 0x3F) | 0x80;  // RFC 4122 variant
  // 32 hex digits plus four hyphens make 36 characters; the terminator makes 37.
  char text[37];
  std::snprintf(text, sizeof text,
                "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", bytes[0],
                bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9],
                bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
  return text;
}

}  // namespace lumora::hostsdk::authentication
