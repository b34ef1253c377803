#include "plugin/api/common/service_call.h"

#include <charconv>

#include "hostsdk/trace/sanitize.h"
#include "plugin/api/client.h"
#include "plugin/api/exchange.h"
#include "plugin/api/common/api_error.h"
#include "plugin/i18n/i18n.h"
#include "plugin/lmlog/lmlog.h"

namespace lumora::api {

namespace {

namespace rest = hostsdk::rest;

// A header map as the diagnostic log shows it, "map[Name:[value] ...]" on one
// line, with the values of secret headers (a truststore password)
// masked.
std::string HeaderText(const hostsdk::http::Header& header) {
  std::string text = "map[";
  bool first = true;
  for (const auto& [name, values] : header.All()) {
    text += (first ? "" : " ") + name + ":[";
    for (size_t i = 0; i < values.size(); ++i) {
      // Masked by the header's name, as the trace masks it.
      // Appended: GCC 12 falsely warns (-Wstringop-overflow) on literal + temporary.
      if (i > 0) text += ' ';
      text.append(hostsdk::trace::ShowInTrace(hostsdk::trace::MaskHeader(name, values[i])));
    }
    text += "]";
    first = false;
  }
  return text + "]";
}

// One exchange, logged: the failure that ends it, or the response, its body
// (of a 2xx answer) and the outcome (a refusal that carried the service's
// error body, read as AnswerError reads it).
struct Exchanged {
  Status failure;
  std::optional<hostsdk::http::Response> response;
  std::string body;
  Status outcome;
};

// A refusal whose body is not wholly the service's error body fails as the
// ErrorResponse; the error code read before the body went wrong stays.
Expected<hostsdk::http::Response> Refused(Expected<hostsdk::http::Response> sent) {
  if (!sent || rest::IsSuccess(*sent)) return sent;
  const RefusalBody read = ReadRefusal(sent->body);
  if (read.whole) return sent;
  Error error = rest::ErrorResponse(*sent);
  if (read.api_error.Present()) error.code = read.api_error.Code;
  return error;
}

// A body as the log shows it: masked by its Content-Type, then shown.
std::string BodyForLog(std::string_view body, std::string_view type) {
  if (hostsdk::trace::IsBinaryContent(body)) return hostsdk::trace::ShowInTrace(body);
  return hostsdk::trace::ShowInTrace(hostsdk::trace::MaskBody(body, type));
}

// A failure's text as the log shows it: a refusal's text carries its body,
// which may hold what was sent, and is masked by the body's Content-Type.
std::string FailureForLog(const Error& failure, std::string_view type) {
  std::string text = failure.message;
  const size_t body = failure.body.empty() ? std::string::npos : text.rfind(failure.body);
  if (body == std::string::npos) return MaskForLog(text);
  return hostsdk::trace::ShowInTrace(text.substr(0, body)) + BodyForLog(failure.body, type) +
         hostsdk::trace::ShowInTrace(text.substr(body + failure.body.size()));
}

Exchanged Logged(Expected<hostsdk::http::Response> sent) {
  Exchanged out;
  const std::string type = sent ? sent->header.Get("Content-Type") : "";
  sent = Refused(std::move(sent));
  if (!sent) {
    out.failure = sent.error();
    lmlog::Errorf("Error : %s", FailureForLog(sent.error(), type));
    return out;
  }
  const bool success = rest::IsSuccess(*sent);
  if (success) out.body = std::move(sent->body);
  lmlog::Infof("Response Headers: %v", HeaderText(sent->header));
  lmlog::Infof("Result %d:%s", sent->status_code, BodyForLog(out.body, type));
  if (!success) out.outcome = AnswerError(rest::ErrorResponse(*sent));
  out.response = std::move(*sent);
  return out;
}

// The answer read by its Content-Type.
Expected<ServiceAnswer> ReadAnswer(Exchanged sent) {
  if (sent.failure) return *sent.failure;
  const hostsdk::http::Response& response = *sent.response;
  auto outcome = [&]() -> Expected<ServiceAnswer> {
    if (sent.outcome) return *sent.outcome;
    return ServiceAnswer{};
  };

  const std::string length = response.header.Get("Content-Length");
  lmlog::Infof("Content length: %s", length);
  if (!length.empty()) {
    int32_t n = 0;
    const auto [end, ec] = std::from_chars(length.data(), length.data() + length.size(), n, 10);
    if (ec != std::errc() || end != length.data() + length.size()) {
      const std::string text = i18n::T("CONTENT_LENGTH_NOT_A_NUMBER", {{"Value", length}});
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

}  // namespace

// Masked, and shown as a trace shows it: a binary answer (a truststore) as
// its size, control characters written visibly.
std::string MaskForLog(std::string_view text) { return hostsdk::trace::ShowInTrace(hostsdk::trace::Sanitize(text)); }

Error BodyEncodingFailure(const std::exception& failure) {
  lmlog::Errorf("Error : %s", std::string(failure.what()));
  return MakeError(failure.what());
}

Expected<NoAnswer> CallServiceWithoutAnswer(const APIClient& client, const rest::Request& request) {
  const Exchanged sent = Logged(client.GetClient().Send({}, request));
  if (sent.failure) return *sent.failure;
  if (sent.outcome) return *sent.outcome;
  return NoAnswer{};
}

Expected<ServiceAnswer> CallService(const APIClient& client, const rest::Request& request) {
  return ReadAnswer(Logged(client.GetClient().Send({}, request)));
}

std::vector<Expected<ServiceAnswer>> CallServiceTogether(const APIClient& client,
                                                         const std::vector<rest::Request>& requests) {
  std::vector<Expected<ServiceAnswer>> answers;
  answers.reserve(requests.size());
  for (Expected<hostsdk::http::Response>& sent : SendTogether(client, requests)) {
    answers.push_back(ReadAnswer(Logged(std::move(sent))));
  }
  return answers;
}

}  // namespace lumora::api
