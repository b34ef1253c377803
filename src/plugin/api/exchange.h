// One admin API exchange that keeps the answer's response (for its Link
// header and status code) and body (decoded with the wire tables).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hostsdk/common/rest/client.h"
#include "plugin/api/client.h"
#include "plugin/api/client_helpers.h"
#include "plugin/api/common/decode.h"
#include "plugin/models/wire_codec.h"
#include "util/expected.h"

namespace lumora::api {

// One admin exchange: the 2xx answer, or the failure. The service's
// APIError wins, then the ErrorResponse of an answer outside 2xx
// (AnswerError), then the REST client's error.
Expected<hostsdk::http::Response> Exchange(const APIClient& client, const hostsdk::rest::Request& request);

// How many independent reads are in flight together: LUMORA_READS_IN_FLIGHT
// when it is a number from 1 to kMaxReadsInFlight (1 sends one at a time),
// else kMaxReadsInFlight.
inline constexpr size_t kMaxReadsInFlight = 8;
size_t ReadsInFlight();

// Sends independent reads together, at most ReadsInFlight() at a time, from
// this one thread; nothing is retried. Each answer, whatever its status, or
// the failure to exchange, in the order of `requests`. The caller bounds
// how many it asks for at once: every answer is held until all have come.
std::vector<Expected<hostsdk::http::Response>> SendTogether(const APIClient& client,
                                                            const std::vector<hostsdk::rest::Request>& requests);
// Exchange of each request, sent together.
std::vector<Expected<hostsdk::http::Response>> ExchangeAll(const APIClient& client,
                                                           const std::vector<hostsdk::rest::Request>& requests);

// A decoded answer, or in raw-JSON mode an empty record and the body text.
template <class T>
struct Raw {
  T value{};
  std::string text;
};

// One page of a listing: the page count is 1 in raw-JSON mode; `next` is the
// page the Link header names as next (0: this page is the last).
template <class T>
struct Page {
  T value{};
  int64_t pages = 1;
  std::string text;
  int64_t next = 0;
};

// The answer's body decoded as T (a blank one fails, see decode.h), or kept
// as text in raw-JSON mode.
template <class T>
Expected<Raw<T>> DecodeRaw(hostsdk::http::Response& response, bool json) {
  Raw<T> result;
  if (json) {
    result.text = std::move(response.body);
    return result;
  }
  Expected<T> value = DecodeBody<T>(AdminBody(response.body));
  if (!value) return value.error();
  result.value = std::move(value.value());
  return result;
}

template <class T>
Expected<Raw<T>> Fetch(const APIClient& client, const hostsdk::rest::Request& request, bool json) {
  Expected<hostsdk::http::Response> answer = Exchange(client, request);
  if (!answer) return answer.error();
  return DecodeRaw<T>(*answer, json);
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
  Expected<hostsdk::http::Response> answer = Exchange(client, request);
  if (!answer) return answer.error();
  Expected<Raw<T>> raw = DecodeRaw<T>(*answer, json);
  if (!raw) return raw.error();
  Page<T> page{std::move(raw->value), 1, std::move(raw->text), NextPageNumber(*answer)};
  if (!json) page.pages = TotalPagesCount(&*answer);
  return page;
}

// A caller-given name as one path segment, so a "/", "?", "#" or ".." in it
// cannot reach another resource.
std::string PathSegment(const std::string& name);

}  // namespace lumora::api
