#include "plugin/api/exchange.h"

#include "hostsdk/http/urlenc.h"
#include "plugin/api/common/api_error.h"

namespace lumora::api {

Answer Exchange(const APIClient& client, const hostsdk::rest::Request& request) {
  Answer answer;
  APIError api_error;
  hostsdk::rest::ByteBuffer body;
  hostsdk::rest::Reply reply = client.GetClient().Do(request, &body, &api_error);
  answer.error = AnswerError(api_error, reply);
  answer.response = std::move(reply.response);
  answer.body = std::move(body.data);
  return answer;
}

std::string PathSegment(const std::string& name) {
  if (name == ".") return "%2E";
  if (name == "..") return "%2E%2E";
  return hostsdk::http::PathEscape(name);
}

}  // namespace lumora::api
