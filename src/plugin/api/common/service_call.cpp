#include "plugin/api/common/service_call.h"

#include <charconv>

#include "hostsdk/trace/sanitize.h"
#include "plugin/api/client.h"
#include "plugin/i18n/i18n.h"
#include "plugin/lmlog/lmlog.h"

namespace lumora::api {

namespace {

namespace rest = hostsdk::rest;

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

// One exchange, logged: the REST client's failure, or the response, its body,
// the service's error body and the outcome (the service's error first).
struct Exchanged {
  Status failure;
  std::optional<hostsdk::http::Response> response;
  std::string body;
  APIError api_error;
  Status outcome;
};

Exchanged SendLogged(const APIClient& client, const rest::Request& request) {
  Exchanged out;
  rest::ByteBuffer buffer;
  rest::Reply reply = client.GetClient().Do(request, &buffer, &out.api_error);
  if (!reply.ok()) {
    out.failure = reply.error;
    // A refusal's text carries its body, which may hold what was sent.
    lmlog::Errorf("Error : %s", MaskForLog(reply.error->message));
    return out;
  }
  lmlog::Infof("Response Headers: %v", HeaderText(reply.response->header));
  lmlog::Infof("Result %d:%s", reply.response->status_code, MaskForLog(buffer.data));
  out.outcome = AnswerError(out.api_error, reply);
  out.response = std::move(reply.response);
  out.body = std::move(buffer.data);
  return out;
}

template <class T>
ServiceExpected<T> Failed(const Error& error, const APIError& api_error) {
  return ServiceExpected<T>(error, api_error.Present() ? api_error : APIError{});
}

}  // namespace

std::string MaskForLog(std::string_view text) { return hostsdk::trace::Sanitize(text); }

Error BodyEncodingFailure(const std::exception& failure) {
  lmlog::Errorf("Error : %s", std::string(failure.what()));
  return MakeError(failure.what());
}

ServiceExpected<NoAnswer> CallServiceWithoutAnswer(const APIClient& client, const rest::Request& request) {
  const Exchanged sent = SendLogged(client, request);
  if (sent.failure) return Failed<NoAnswer>(*sent.failure, sent.api_error);
  if (sent.outcome) return Failed<NoAnswer>(*sent.outcome, sent.api_error);
  return NoAnswer{};
}

ServiceExpected<ServiceAnswer> CallService(const APIClient& client, const rest::Request& request) {
  Exchanged sent = SendLogged(client, request);
  if (sent.failure) return Failed<ServiceAnswer>(*sent.failure, sent.api_error);
  const hostsdk::http::Response& response = *sent.response;
  auto outcome = [&]() -> ServiceExpected<ServiceAnswer> {
    if (sent.outcome) return Failed<ServiceAnswer>(*sent.outcome, sent.api_error);
    return ServiceAnswer{};
  };

  const std::string length = response.header.Get("Content-Length");
  lmlog::Infof("Content length: %s", length);
  if (!length.empty()) {
    int32_t n = 0;
    const auto [end, ec] = std::from_chars(length.data(), length.data() + length.size(), n, 10);
    if (ec != std::errc() || end != length.data() + length.size()) {
      const std::string text = "strconv.Atoi: parsing \"" + length + "\": invalid syntax";
      lmlog::Errorf("Error parsing content-length header : %s", text);
      return MakeError(text);
    }
    if (n == 0) return outcome();
  }
  const std::string type = response.header.Get("Content-Type");
  if (type.find("text/plain") != std::string::npos ||
      type.find("application/octet-stream") != std::string::npos) {
    auto answer = outcome();
    if (answer) {
      answer->bytes = std::move(sent.body);
      answer->header = response.header;
    }
    return answer;
  }
  if (type.find("application/json") == std::string::npos) {
    return MakeError(i18n::T("UNSUPPORTED_CONTENT_TYPE", {{"ContentType", type}}));
  }
  lmlog::Infof("Type : %v", std::string("record"));
  auto answer = outcome();
  if (answer) answer->json = std::move(sent.body);
  return answer;
}

}  // namespace lumora::api
