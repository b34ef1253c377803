/*
 * Sends REST requests through an http::Client and turns the answers into results. Prepare builds
 * the request and fills in headers. Send exchanges it. DoWithContext adds the status check and
 * decodes into the Destination; Do is DoWithContext with a default context.
 */
#include "hostsdk/common/rest/client.h"

#include "util/gofmt.h"

namespace lumora::hostsdk::rest {
namespace {

// Only the first 1024 bytes are scanned. An empty or all-white-space prefix returns false, so the
// body is decoded as YAML.
bool LooksLikeJson(std::string_view body) {
  body = body.substr(0, 1024);
  for (char c : body) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') continue;
    return c == '{' || c == '[';
  }
  return false;
}

}  // namespace

bool IsSuccess(const http::Response& response) {
  return response.status_code >= 200 && response.status_code <= 299;
}

// The whole body appears both in the message and in error.body.
Error ErrorResponse(const http::Response& response) {
  Error error{gofmt::Sprintf("Error response from server. Status code: %v; message: %v", response.status_code,
                             response.body)};
  error.status = response.status_code;
  error.body = response.body;
  return error;
}

Expected<http::Request> Client::Prepare(const http::Context& context, const Request& request) const {
  auto built = request.Build();
  if (!built) return built.error();
  http::Request& req = *built;
  req.deadline = context.deadline;
  for (const auto& [name, values] : DefaultHeader.All()) {
    // A name the built request already has keeps its own values; otherwise every default value for
    // that name is added.
    if (req.header.Has(name)) continue;
    for (const auto& v : values) req.header.Add(name, v);
  }
  // These run after the default header, so DefaultHeader's Accept or Content-Type, or the type
  // Build chose, is kept.
  if (!req.header.Has("Accept")) req.header.Set("Accept", "application/json");
  if (!req.header.Has("Content-Type")) req.header.Set("Content-Type", "application/json");
  return built;
}

Expected<http::Response> Client::Send(const http::Context& context, const Request& request) const {
  auto prepared = Prepare(context, request);
  if (!prepared) return prepared.error();
  return HTTPClient.Do(*prepared);
}

Expected<http::Response> Client::Do(const Request& request, Destination success) const {
  return DoWithContext(http::Context{}, request, std::move(success));
}

Expected<http::Response> Client::DoWithContext(const http::Context& context, const Request& request,
                                               Destination success) const {
  Expected<http::Response> sent = Send(context, request);
  if (!sent) return sent;
  if (!IsSuccess(*sent)) return ErrorResponse(*sent);
  // With no destination the answer is returned undecoded.
  if (success.empty()) return sent;
  if (success.IsByteSink()) {
    success.WriteRaw(sent->body);
    return sent;
  }
  const Status decoded = LooksLikeJson(sent->body) ? success.DecodeJson(sent->body) : success.DecodeYaml(sent->body);
  // A decode failure becomes the result even though the status was 2xx.
  if (decoded) return *decoded;
  return sent;
}

}  // namespace lumora::hostsdk::rest
