// A small blocking HTTP client for tests (libcurl). Certificates are not
// verified: the sandbox's TLS certificate comes from its own CA.
#pragma once

#include <map>
#include <string>

namespace lumora::testing {

struct HttpResponse {
  int status = 0;  // 0 when the request failed; see error
  std::string body;
  std::map<std::string, std::string> headers;  // lower-case names
  std::string error;
  std::string Header(const std::string& lower_name) const;
};

HttpResponse HttpRequest(const std::string& method, const std::string& url,
                         const std::string& body = "",
                         const std::map<std::string, std::string>& headers = {},
                         int timeout_seconds = 30);

}  // namespace lumora::testing
