#pragma once

#include <string>
#include <string_view>

namespace lumora::hostsdk::trace {

inline constexpr const char* kPrivateDataHidden = "[PRIVATE DATA HIDDEN]";

// Masks secrets in a trace or log text: Authorization and X-Auth* header
// lines; password, token, apikey, api_key, api-key, passcode and secret form
// or query parameters; JSON string fields whose key holds password, token or
// an API key word (without an underscore after it, so token_type stays) or
// holds secret anywhere; and any "Bearer <token>" credential.
std::string Sanitize(std::string_view text);

}  // namespace lumora::hostsdk::trace
