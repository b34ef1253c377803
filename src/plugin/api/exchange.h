// One admin API exchange that keeps the answer's response (for its Link
// header and status code) and body (decoded with the wire tables), with
// the error chosen by the operation's error style.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "hostsdk/common/rest/client.h"
#include "plugin/api/client.h"
#include "plugin/models/wire_codec.h"
#include "util/expected.h"

namespace lumora::api {

struct Answer {
  Status error;
  std::optional<hostsdk::http::Response> response;
  std::string body;
};

enum class ErrorStyle { kAdmin, kIAM };

// The service's APIError wins, then the REST client's error, then (IAM
// style only) the status line of an answer above 399.
Answer Exchange(const APIClient& client, const hostsdk::rest::Request& request,
                ErrorStyle style = ErrorStyle::kAdmin);

// A blank success body is an error: a record can't come from nothing.
template <class T>
Expected<T> DecodeBody(const std::string& body) {
  if (body.find_first_not_of(" \t\r\n") == std::string::npos) return MakeError("empty response body");
  return models::DecodeText<T>(body);
}

// A decoded answer, or in raw-JSON mode an empty record and the body text.
template <class T>
struct Raw {
  T value{};
  std::string text;
};

template <class T>
Expected<Raw<T>> Fetch(const APIClient& client, const hostsdk::rest::Request& request, bool json,
                       ErrorStyle style = ErrorStyle::kAdmin) {
  Answer answer = Exchange(client, request, style);
  if (answer.error) return *answer.error;
  Raw<T> result;
  if (json) {
    result.text = std::move(answer.body);
    return result;
  }
  Expected<T> value = DecodeBody<T>(answer.body);
  if (!value) return value.error();
  result.value = std::move(value.value());
  return result;
}

// A caller-given name as one path segment, so a "/", "?", "#" or ".." in it
// cannot reach another resource.
std::string PathSegment(const std::string& name);

// Split at every comma, keeping empty pieces and spaces.
std::vector<std::string> SplitCommas(const std::string& text);

}  // namespace lumora::api
