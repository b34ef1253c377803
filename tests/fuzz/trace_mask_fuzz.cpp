// Trace masking. For any body that is JSON, the masked trace still holds
// JSON, and no string under a secret key, at any depth, survives. Any other
// text is masked without a crash, and masking twice changes nothing more.
#include <nlohmann/json.hpp>

#include "fuzz/fuzz_input.h"
#include "hostsdk/trace/sanitize.h"

namespace {

using lumora::hostsdk::trace::IsSecretKey;
using lumora::hostsdk::trace::kPrivateDataHidden;

bool AllMasked(const nlohmann::json& value, bool secret) {
  if (value.is_string()) return !secret || value.get_ref<const std::string&>() == kPrivateDataHidden;
  if (value.is_array()) {
    for (const auto& item : value) {
      if (!AllMasked(item, secret)) return false;
    }
  }
  if (value.is_object()) {
    for (const auto& [key, item] : value.items()) {
      if (!AllMasked(item, secret || IsSecretKey(key))) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lumora;
  const std::string_view body = fuzz::Text(data, size);
  const std::string masked_text = hostsdk::trace::Sanitize(body);
  if (hostsdk::trace::Sanitize(masked_text) != masked_text) fuzz::Violated("masking twice changes more", body);

  const nlohmann::json parsed = nlohmann::json::parse(body, nullptr, false);
  if (parsed.is_discarded() || !(parsed.is_object() || parsed.is_array())) return 0;
  const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n";
  const std::string masked = hostsdk::trace::Sanitize(head + std::string(body));
  if (masked.compare(0, head.size(), head) != 0) fuzz::Violated("the head changed", masked);
  const nlohmann::json after = nlohmann::json::parse(masked.substr(head.size()), nullptr, false);
  if (after.is_discarded()) fuzz::Violated("the masked body is no longer JSON", masked);
  if (!AllMasked(after, false)) fuzz::Violated("a string under a secret key survived", masked);
  return 0;
}
