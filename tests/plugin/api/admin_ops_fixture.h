// An admin API client over a transport that records each request and plays
// back queued answers (the last one repeats), so operations are checked
// offline, byte for byte.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "hostsdk/common/rest/client.h"
#include "hostsdk/http/http.h"
#include "plugin/api/client.h"

namespace lumora::api::testing {

// Builds a canned JSON answer. When no status text is given it is made from the code: 201 gives
// "201 OK" and 404 gives "404 Error", and any code below 300 counts as OK. The Content-Type header
// is always set to application/json.
inline hostsdk::http::Response JsonAnswer(int code, std::string body, std::string status = "") {
  hostsdk::http::Response r;
  r.status_code = code;
  r.status = status.empty() ? std::to_string(code) + (code < 300 ? " OK" : " Error") : status;
  r.header.Set("Content-Type", "application/json");
  r.body = std::move(body);
  return r;
}

// Stands in for the network. Every request is kept in order in `requests`, and the answer comes
// from the front of `answers`.
class ScriptedTransport : public hostsdk::http::RoundTripper {
 public:
  // Starts with a single 200 "{}" answer, so a test that scripts nothing still gets a successful
  // empty JSON object on every call.
  std::deque<hostsdk::http::Response> answers{JsonAnswer(200, "{}")};
  std::vector<hostsdk::http::Request> requests;

  // The front answer is copied out and popped only while more than one is queued. So after three
  // Answer entries the third repeats for every later call, and this method never returns an error.
  Expected<hostsdk::http::Response> RoundTrip(hostsdk::http::Request& request) override {
    requests.push_back(request);
    hostsdk::http::Response answer = answers.front();
    if (answers.size() > 1) answers.pop_front();
    return answer;
  }
  // Sent and Body use at(), so asking for a request index that was never made throws
  // std::out_of_range. Body reads a request without a body as "".
  std::string Sent(size_t i = 0) const { return requests.at(i).method + " " + requests.at(i).url; }
  std::string Body(size_t i = 0) const { return requests.at(i).body.value_or(""); }
};

struct OpsClient {
  static constexpr const char* kBase = "https://lm.example";
  std::shared_ptr<ScriptedTransport> transport = std::make_shared<ScriptedTransport>();
  std::unique_ptr<APIClient> client;

  // The transport is put into the REST client before APIClient is built from it. Every request
  // therefore reaches the shared ScriptedTransport, and the mode is handed on unchanged.
  explicit OpsClient(const std::string& mode = "cli") {
    hostsdk::rest::Client rest;
    rest.HTTPClient.transport = transport;
    Endpoints endpoints;
    endpoints.AdminAPIEndpoint = kBase;
    client = std::make_unique<APIClient>(endpoints, rest, mode);
  }
  // Replaces the whole answer queue. The last answer given is the one that repeats.
  void Answer(std::initializer_list<hostsdk::http::Response> answers) { transport->answers = answers; }
};

}  // namespace lumora::api::testing
