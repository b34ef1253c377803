#include "hostsdk/common/rest/client.h"

#include "util/gofmt.h"

namespace lumora::hostsdk::rest {
namespace {

bool LooksLikeJson(std::string_view body) {
  body = body.substr(0, 1024);
  for (char c : body) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') continue;
    return c == '{' || c == '[';
  }
  return false;
}

}  // namespace

std::string ErrorResponse::Error() const {
  return gofmt::Sprintf("Error response from server. Status code: %v; message: %v", StatusCode, Message);
}

Reply Client::Do(const Request& request, Destination success, Destination error_dest) const {
  return DoWithContext(http::Context{}, request, std::move(success), std::move(error_dest));
}

Reply Client::DoWithContext(const http::Context& context, const Request& request, Destination success,
                            Destination error_dest) const {
  Reply reply;
  auto built = request.Build();
  if (!built) {
    reply.error = built.error();
    return reply;
  }
  http::Request& req = *built;
  req.deadline = context.deadline;
  for (const auto& [name, values] : DefaultHeader.All()) {
    if (req.header.Has(name)) continue;
    for (const auto& v : values) req.header.Add(name, v);
  }
  if (!req.header.Has("Accept")) req.header.Set("Accept", "application/json");
  if (!req.header.Has("Content-Type")) req.header.Set("Content-Type", "application/json");

  auto sent = HTTPClient.Do(req);
  if (!sent) {
    reply.error = sent.error();
    return reply;
  }
  reply.response = std::move(*sent);
  const http::Response& resp = *reply.response;

  if (resp.status_code < 200 || resp.status_code > 299) {
    if (!resp.body.empty() && !error_dest.empty() && !error_dest.DecodeJsonStrict(resp.body)) return reply;
    reply.error_response = ErrorResponse{resp.status_code, resp.body};
    reply.error = lumora::Error{reply.error_response->Error()};
    return reply;
  }
  if (success.empty()) return reply;
  if (success.IsByteSink()) {
    success.WriteRaw(resp.body);
    return reply;
  }
  reply.error = LooksLikeJson(resp.body) ? success.DecodeJson(resp.body) : success.DecodeYaml(resp.body);
  return reply;
}

}  // namespace lumora::hostsdk::rest
