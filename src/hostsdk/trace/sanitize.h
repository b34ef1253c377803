#pragma once

#include <string>
#include <string_view>

namespace lumora::hostsdk::trace {

inline constexpr const char* kPrivateDataHidden = "[PRIVATE DATA HIDDEN]";

// Masks secrets in a trace or log text:
// - lines "Name: value" whose name is a secret header name (below), also
//   indented as YAML writes them;
// - password, token, apikey, api_key, api-key, passcode and secret form or
//   query parameters, outside JSON strings or within one string's content;
// - every string or number under a JSON key that is secret (below), at any depth,
//   however it is written (escapes, commas, white space around the colon,
//   keys unquoted or in single quotes as YAML flow maps and Python dicts
//   write them);
//   JSON is scanned for its keys, so nothing inside a value moves a key;
// - any "Bearer <token>" credential.
std::string Sanitize(std::string_view text);

// What a trace shows of a text a server sent (a body, a header value): a
// binary text (a NUL byte, or bytes that are no UTF-8) as its size and
// `type` only, and control characters written visibly as the normal output
// writes them, so a trace on a terminal neither obeys nor garbles it.
std::string ShowInTrace(std::string_view text, std::string_view type = "");
// Whether ShowInTrace shows `text` as binary content.
bool IsBinaryContent(std::string_view text);

// A JSON key that names a secret: one that is or ends in "key" (api_key,
// tls_key, apikey), or that contains password, passcode, secret, token or an
// API key word, in any letter case. "token_type" stays readable: it is the
// word "Bearer", and a trace without it is harder to read.
bool IsSecretKey(std::string_view key);

// A header name whose value is a secret: Authorization, Proxy-Authorization,
// X-Auth*, and any name containing password, token, secret, key or cookie
// (such as Truststore-Password, X-Api-Key or Set-Cookie), in any letter case.
bool IsSecretHeaderName(std::string_view name);

}  // namespace lumora::hostsdk::trace
