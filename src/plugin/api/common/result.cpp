/*
 * Result::DoRequest sends one request through the REST client, logs the headers and the masked
 * body, then fills whichever destination the caller set according to the answer's Content-Type.
 * Text and octet-stream answers land in Bytes along with their headers. A JSON answer is copied to
 * Text or decoded into Value. An error from the service outranks a decode error.
 */
#include "plugin/api/common/result.h"

#include <charconv>

#include "hostsdk/trace/sanitize.h"
#include "plugin/api/client.h"
#include "plugin/i18n/i18n.h"
#include "plugin/lmlog/lmlog.h"

namespace lumora::api {

namespace {

// Go-style rendering of a header map, as the log lines have always shown it,
// with the values of secret headers (a truststore password) masked.
std::string HeaderText(const hostsdk::http::Header& header) {
  std::string text = "map[";
  bool first = true;
  for (const auto& [name, values] : header.All()) {
    const bool secret = hostsdk::trace::IsSecretHeaderName(name);
    text += (first ? "" : " ") + name + ":[";
    for (size_t i = 0; i < values.size(); ++i) {
      text += (i ? " " : "") + (secret ? std::string(hostsdk::trace::kPrivateDataHidden) : values[i]);
    }
    text += "]";
    first = false;
  }
  return text + "]";
}

}  // namespace

std::string MaskForLog(std::string_view text) { return hostsdk::trace::Sanitize(text); }

void Result::DoRequest(const APIClient& client, const hostsdk::rest::Request& request) {
  hostsdk::rest::ByteBuffer own;
  // Without a caller buffer the body is read into a local one, so logging and content-type
  // handling still work.
  hostsdk::rest::ByteBuffer* buffer = Buffer != nullptr ? Buffer : &own;
  const auto reply = client.GetClient().Do(request, buffer, &APIErr);
  if (!reply.ok()) {
    Err = reply.error;
    // A refusal's text carries its body, which may hold what was sent.
    lmlog::Errorf("Error : %s", MaskForLog(reply.error->message));
    return;
  }
  const auto& response = *reply.response;
  lmlog::Infof("Response Headers: %v", HeaderText(response.header));
  lmlog::Infof("Result %d:%s", response.status_code, MaskForLog(buffer->data));

  const Status outcome = AnswerError(APIErr, reply);
  // With no destination set, only the service's outcome is reported and the body is not read
  // further.
  if (!HasValue()) {
    Err = outcome;
    return;
  }
  const std::string length = response.header.Get("Content-Length");
  lmlog::Infof("Content length: %s", length);
  // A missing Content-Length skips this check; a value such as "12x" fails the call.
  if (!length.empty()) {
    int32_t n = 0;
    const auto [end, ec] = std::from_chars(length.data(), length.data() + length.size(), n, 10);
    if (ec != std::errc() || end != length.data() + length.size()) {
      const std::string text = "strconv.Atoi: parsing \"" + length + "\": invalid syntax";
      lmlog::Errorf("Error parsing content-length header : %s", text);
      Err = MakeError(text);
      return;
    }
    // A declared empty body ends with the outcome before the content type is checked.
    if (n == 0) {
      Err = outcome;
      return;
    }
  }
  const std::string type = response.header.Get("Content-Type");
  // These are substring tests, so "text/plain; charset=utf-8" also matches.
  if (type.find("text/plain") != std::string::npos ||
      type.find("application/octet-stream") != std::string::npos) {
    Bytes = buffer->data;
    Header = response.header;
    Err = outcome;
    return;
  }
  if (type.find("application/json") == std::string::npos) {
    Err = MakeError(i18n::T("UNSUPPORTED_CONTENT_TYPE", {{"ContentType", type}}));
    return;
  }
  lmlog::Infof("Type : %v", ValueType.empty() ? std::string("record") : ValueType);
  JSON = buffer->data;
  Status own_error;
  // Text takes priority: when both Text and Value are set, Value is not decoded.
  if (Text != nullptr) {
    *Text = JSON;
  } else if (!Value.empty()) {
    own_error = Value.DecodeJsonStrict(JSON);
  }
  // The service's refusal wins over a decode error; the decode error is reported only when the
  // outcome is clear.
  Err = outcome ? outcome : own_error;
}

}  // namespace lumora::api
