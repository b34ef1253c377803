// Secrets masked where an exchange's structure still says what they are:
// headers by name, URLs by their parts, bodies by their media type. The
// trace dump and the diagnostic log both mask through here, and both escape
// control characters afterwards, once (ShowInTrace).
#pragma once

#include <string>
#include <string_view>

namespace lumora::hostsdk::trace {

inline constexpr const char* kPrivateDataHidden = "[PRIVATE DATA HIDDEN]";

// A header's value as a trace shows it: the whole value of a secret header
// (IsSecretHeaderName); the parameters of an authentication challenge
// (WWW-Authenticate: Bearer realm="x", token=[PRIVATE DATA HIDDEN]), the
// scheme and the harmless ones (realm, scope, error...) kept; a URL header
// (Location) by MaskUrl; any other value by the text rules.
std::string MaskHeader(std::string_view name, std::string_view value);

// A URL, absolute or only a path and query: the password of its userinfo,
// and the values of query and fragment parameters whose name, percent-decoded,
// is a secret key.
std::string MaskUrl(std::string_view url);

// A body by its Content-Type:
// - JSON: every value under a secret key at any depth; the other strings
//   keep their text unless they are a URL (MaskUrl), hold JSON, or hold a
//   Bearer or Basic credential. Invalid JSON is masked by the text rules.
// - a form: the values of the secret names, names percent-decoded.
// - YAML, or any other text that reads as a YAML mapping or list: the value
//   under a secret key wherever it is written (on the next line, a block
//   scalar, a list), then URLs and credentials in the rest.
// - anything else by the text rules: credentials, URLs, "name=value" pairs
//   with a secret name, and JSON written into the text.
std::string MaskBody(std::string_view body, std::string_view content_type = "");

// A text of no known structure (a log line, an error's text): MaskBody
// without a type, with the text rules applied to YAML's rest as well.
std::string Sanitize(std::string_view text);

// What a trace shows of a text a server sent (a body, a header value): a
// binary text (a NUL byte, or bytes that are no UTF-8) as its size and
// `type` only, and control characters written visibly as the normal output
// writes them, so a trace on a terminal neither obeys nor garbles it.
std::string ShowInTrace(std::string_view text, std::string_view type = "");
// Whether ShowInTrace shows `text` as binary content.
bool IsBinaryContent(std::string_view text);

// A key that names a secret (in JSON, YAML, a form or a query): one that is
// or ends in "key" (api_key, tls_key, apikey), or that contains password,
// passcode, secret, token or an API key word, in any letter case.
// "token_type" stays readable: it is the word "Bearer", and a trace without
// it is harder to read.
bool IsSecretKey(std::string_view key);

// A header name whose value is a secret: Authorization, Proxy-Authorization,
// X-Auth*, and any name containing password, token, secret, key or cookie
// (such as Truststore-Password, X-Api-Key or Set-Cookie), in any letter case.
bool IsSecretHeaderName(std::string_view name);

}  // namespace lumora::hostsdk::trace
