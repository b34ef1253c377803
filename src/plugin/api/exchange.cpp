#include "plugin/api/exchange.h"

#include "hostsdk/http/urlenc.h"
#include "plugin/api/common/api_error.h"

namespace lumora::api {

Expected<hostsdk::http::Response> Exchange(const APIClient& client, const hostsdk::rest::Request& request) {
  Expected<hostsdk::http::Response> answer = client.GetClient().Do(request);
  if (!answer) return AnswerError(answer.error());
  return answer;
}

std::string PathSegment(const std::string& name) {
  if (name == ".") return "%2E";
  if (name == "..") return "%2E%2E";
  return hostsdk::http::PathEscape(name);
}

}  // namespace lumora::api
