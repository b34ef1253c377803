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

std::vector<std::string> SplitCommas(const std::string& text) {
  std::vector<std::string> pieces;
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    pieces.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) return pieces;
    start = comma + 1;
  }
}

}  // namespace lumora::api
