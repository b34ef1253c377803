/*
 * Sends admin API requests one at a time or several together, keeping the answers in request
 * order, and escapes caller-given names as single path segments. SendTogether starts requests on
 * one flight set, limited by the width that ReadsInFlight reads from the environment. ExchangeAll
 * then turns each answer outside 2xx, and each failure, into an error the same way Exchange does
 * for a single request.
 */
#include "plugin/api/exchange.h"

#include <cstdlib>
#include <optional>

#include "hostsdk/http/urlenc.h"
#include "plugin/api/common/api_error.h"

namespace lumora::api {

size_t ReadsInFlight() {
  const char* text = std::getenv("LUMORA_READS_IN_FLIGHT");
  if (text == nullptr || *text == '\0') return kMaxReadsInFlight;
  char* end = nullptr;
  const long n = std::strtol(text, &end, 10);
  // The end check rejects trailing text: "3" gives 3, but "4x", "0", "12" or an unset variable
  // give kMaxReadsInFlight.
  if (*end != '\0' || n < 1 || n > static_cast<long>(kMaxReadsInFlight)) return kMaxReadsInFlight;
  return static_cast<size_t>(n);
}

std::vector<Expected<hostsdk::http::Response>> SendTogether(const APIClient& client,
                                                            const std::vector<hostsdk::rest::Request>& requests) {
  // There is one slot per request, filled by index. Each index is either started with itself as
  // its tag or given its preparation failure, so every slot holds a value when the dereference
  // below reads it.
  std::vector<std::optional<Expected<hostsdk::http::Response>>> answers(requests.size());
  const hostsdk::http::Client& http = client.GetClient().HTTPClient;
  std::unique_ptr<hostsdk::http::Flights> flights = http.NewFlights();
  const size_t width = ReadsInFlight();
  size_t next = 0;
  // The loop goes on until every request is started and every flight has come back. The inner loop
  // tops the flights up to the width before each wait.
  while (next < requests.size() || flights->InFlight() > 0) {
    while (next < requests.size() && flights->InFlight() < width) {
      Expected<hostsdk::http::Request> prepared = client.GetClient().Prepare({}, requests[next]);
      if (prepared) {
        http.Start(*flights, next, std::move(*prepared));
      } else {
        answers[next] = prepared.error();
      }
      ++next;
    }
    // If the last requests all failed preparation, nothing is in flight, so Next is skipped and
    // the outer condition ends the loop.
    if (flights->InFlight() == 0) continue;
    auto [tag, outcome] = flights->Next();
    answers[tag] = std::move(outcome);
  }
  std::vector<Expected<hostsdk::http::Response>> out;
  out.reserve(answers.size());
  for (auto& answer : answers) out.push_back(std::move(*answer));
  return out;
}

std::vector<Expected<hostsdk::http::Response>> ExchangeAll(const APIClient& client,
                                                           const std::vector<hostsdk::rest::Request>& requests) {
  std::vector<Expected<hostsdk::http::Response>> answers = SendTogether(client, requests);
  for (auto& answer : answers) {
    // As the REST client's Do: an answer outside 2xx is its ErrorResponse.
    if (answer && !hostsdk::rest::IsSuccess(*answer)) answer = hostsdk::rest::ErrorResponse(*answer);
    if (!answer) answer = AnswerError(answer.error());
  }
  return answers;
}

Expected<hostsdk::http::Response> Exchange(const APIClient& client, const hostsdk::rest::Request& request) {
  Expected<hostsdk::http::Response> answer = client.GetClient().Do(request);
  if (!answer) return AnswerError(answer.error());
  return answer;
}

std::string PathSegment(const std::string& name) {
  // The bare dot names are sent as escaped dots, so they stay a name and are not taken as a dot
  // segment.
  if (name == ".") return "%2E";
  if (name == "..") return "%2E%2E";
  return hostsdk::http::PathEscape(name);
}

}  // namespace lumora::api
