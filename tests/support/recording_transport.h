// A transport that keeps every request and answers with a canned response,
// so the service clients' requests are checked byte for byte, offline.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "hostsdk/common/rest/client.h"
#include "hostsdk/http/http.h"
#include "plugin/api/client.h"

namespace lumora::api::testing {

class RecordingTransport : public hostsdk::http::RoundTripper {
 public:
  hostsdk::http::Response answer;
  std::vector<hostsdk::http::Request> requests;

  RecordingTransport() {
    answer.status_code = 200;
    answer.status = "200 OK";
    answer.header.Set("Content-Type", "application/json");
    answer.body = "{}";
  }
  Expected<hostsdk::http::Response> RoundTrip(hostsdk::http::Request& request) override {
    requests.push_back(request);
    return answer;
  }
  const hostsdk::http::Request& Last() const { return requests.back(); }
};

// A client whose admin and schema registry endpoints are `base` and whose
// default Authorization is `authorization`.
struct RecordingClient {
  std::shared_ptr<RecordingTransport> transport = std::make_shared<RecordingTransport>();
  std::unique_ptr<APIClient> client;

  explicit RecordingClient(const std::string& base = "https://lm.example",
                           const std::string& authorization = "Bearer default-token") {
    hostsdk::rest::Client rest;
    rest.HTTPClient.transport = transport;
    rest.DefaultHeader.Set("Authorization", authorization);
    Endpoints endpoints;
    endpoints.AdminAPIEndpoint = base;
    endpoints.SchemaRegEndpoint = base + "/registry";
    client = std::make_unique<APIClient>(endpoints, rest, "cli");
  }
};

// The failure of an operation, if any, so tables of operations with
// different answers share one column.
template <class T>
Status Failure(const Expected<T>& outcome) {
  if (outcome) return std::nullopt;
  return outcome.error();
}

}  // namespace lumora::api::testing
