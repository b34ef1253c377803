// One admin API exchange that keeps the answer's response (for its Link
// header and status code) and body (decoded with the wire tables).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "hostsdk/common/rest/client.h"
#include "plugin/api/client.h"
#include "plugin/api/client_helpers.h"
#include "plugin/models/wire_codec.h"
#include "util/expected.h"

namespace lumora::api {

struct Answer {
  Status error;
  std::optional<hostsdk::http::Response> response;
  std::string body;
};

// The service's APIError wins, then the REST client's error, then the
// ErrorResponse of an answer outside 2xx (AnswerError).
Answer Exchange(const APIClient& client, const hostsdk::rest::Request& request);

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

// One page of a listing: the page count is 1 in raw-JSON mode.
template <class T>
struct Page {
  T value{};
  int64_t pages = 1;
  std::string text;
};

// The answer's body decoded as T, or kept as text in raw-JSON mode.
template <class T>
Expected<Raw<T>> DecodeAnswer(Answer& answer, bool json) {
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

template <class T>
Expected<Raw<T>> Fetch(const APIClient& client, const hostsdk::rest::Request& request, bool json) {
  Answer answer = Exchange(client, request);
  if (answer.error) return *answer.error;
  return DecodeAnswer<T>(answer, json);
}

// Fetch of the record alone, for operations without a raw-JSON mode.
template <class T>
Expected<T> FetchRecord(const APIClient& client, const hostsdk::rest::Request& request) {
  Expected<Raw<T>> answer = Fetch<T>(client, request, false);
  if (!answer) return answer.error();
  return std::move(answer->value);
}

// Fetch plus the page count of the answer's Link header.
template <class T>
Expected<Page<T>> FetchPage(const APIClient& client, const hostsdk::rest::Request& request, bool json) {
  Answer answer = Exchange(client, request);
  if (answer.error) return *answer.error;
  Expected<Raw<T>> raw = DecodeAnswer<T>(answer, json);
  if (!raw) return raw.error();
  Page<T> page{std::move(raw->value), 1, std::move(raw->text)};
  if (!json) page.pages = TotalPagesCount(answer.response ? &*answer.response : nullptr);
  return page;
}

// A caller-given name as one path segment, so a "/", "?", "#" or ".." in it
// cannot reach another resource.
std::string PathSegment(const std::string& name);

}  // namespace lumora::api
