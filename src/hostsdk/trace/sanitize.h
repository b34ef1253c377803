#pragma once

#include <string>
#include <string_view>

namespace lumora::hostsdk::trace {

inline constexpr const char* kPrivateDataHidden = "[PRIVATE DATA HIDDEN]";

// Masks secrets in a trace or log text:
// - lines "Name: value" whose name is a secret header name (below);
// - password, token, apikey, api_key, api-key, passcode and secret form or
//   query parameters, outside JSON strings or within one string's content;
// - every string under a JSON key that is secret (below), at any depth,
//   however it is written (escapes, commas, white space around the colon);
//   JSON is scanned for its keys, so nothing inside a value moves a key;
// - any "Bearer <token>" credential.
std::string Sanitize(std::string_view text);

// A JSON key that names a secret: one that is or ends in "key" (api_key,
// tls_key, apikey), or that contains password, passcode, secret, token or an
// API key word, in any letter case. "token_type" stays readable: it is the
// word "Bearer", and a trace without it is harder to read.
bool IsSecretKey(std::string_view key);

// A header name whose value is a secret: Authorization, Proxy-Authorization,
// X-Auth*, and any name containing password, token, secret or key (such as
// Truststore-Password or X-Api-Key), in any letter case.
bool IsSecretHeaderName(std::string_view name);

}  // namespace lumora::hostsdk::trace
