// How the service clients (schema registry, Kafka users, the private
// platform's IAM, certificates) send: log what came back with its secrets
// masked, and read the answer by its content type. Their callers tell the
// service's error codes apart (a 404 of the registry means "no such
// schema"): a failure carries the service's error code as its `code`.
#pragma once

#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "hostsdk/common/rest/request.h"
#include "hostsdk/http/header.h"
#include "plugin/api/common/decode.h"
#include "plugin/models/wire_codec.h"
#include "util/expected.h"

namespace lumora::api {

class APIClient;

// What a service answered. A JSON answer leaves its text in `json`; a
// plain-text or binary one (a certificate, a truststore) its body in `bytes`
// and its headers in `header`; an empty answer neither.
struct ServiceAnswer {
  std::optional<std::string> json;
  std::optional<std::string> bytes;
  hostsdk::http::Header header;
};

// For operations whose answer nobody reads.
struct NoAnswer {};

// Sends, logs the answer and reads it by its Content-Type: JSON, plain text
// and binary are taken, any other type fails "UNSUPPORTED_CONTENT_TYPE".
Expected<ServiceAnswer> CallService(const APIClient& client, const hostsdk::rest::Request& request);
// CallService of each request, the requests sent together (SendTogether in
// exchange.h); the answers in the order of `requests`.
std::vector<Expected<ServiceAnswer>> CallServiceTogether(const APIClient& client,
                                                         const std::vector<hostsdk::rest::Request>& requests);
// Sends and logs the answer without reading it, so its content type does
// not matter.
Expected<NoAnswer> CallServiceWithoutAnswer(const APIClient& client, const hostsdk::rest::Request& request);

// The JSON answer decoded as T; a failure passes through, and an answer
// that carried no JSON is the empty record (decode.h holds the rule).
template <class T>
Expected<T> DecodeAnswer(const Expected<ServiceAnswer>& answer) {
  if (!answer) return answer.error();
  if (!answer->json) return T{};
  return models::DecodeText<T>(*answer->json);
}

// The failure of a request body that cannot be encoded, logged; nothing is
// sent then.
Error BodyEncodingFailure(const std::exception& failure);

// A request body as JSON text, encoded before anything is sent.
template <class T>
Expected<std::string> EncodeRequestBody(const T& value) {
  try {
    return models::EncodeText(value);
  } catch (const std::exception& e) {
    return BodyEncodingFailure(e);
  }
}

// The masking applied to bodies before they reach the diagnostic log.
std::string MaskForLog(std::string_view text);

}  // namespace lumora::api
