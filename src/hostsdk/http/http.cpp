#include "hostsdk/http/http.h"

#include "hostsdk/http/curl_transport.h"

namespace lumora::hostsdk::http {

Expected<Response> Client::Do(Request& request) const {
  if (timeout.count() > 0) {
    // A time-out beyond what the clock can count (HTTPTimeout 9300000000)
    // would wrap round into the past; it saturates to no deadline at all.
    const auto now = Clock::now();
    const auto room = std::chrono::duration_cast<std::chrono::seconds>(Clock::time_point::max() - now);
    if (timeout < room) {
      auto limit = now + timeout;
      if (!request.deadline || limit < *request.deadline) request.deadline = limit;
    }
  }
  auto rt = transport ? transport : DefaultTransport();
  return rt->RoundTrip(request);
}

std::string StatusText(int code) {
  switch (code) {
    case 100: return "Continue";
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 406: return "Not Acceptable";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 410: return "Gone";
    case 413: return "Request Entity Too Large";
    case 415: return "Unsupported Media Type";
    case 422: return "Unprocessable Entity";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return "";
  }
}

}  // namespace lumora::hostsdk::http
