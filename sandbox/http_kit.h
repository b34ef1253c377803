// The sandbox's own request and answer records, its small router, and the
// helpers every service area shares (error bodies, paging, name filters).
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace lumora::sandbox {

struct Request {
  std::string method;
  std::string path;   // decoded
  std::string query;  // raw, without "?"
  std::map<std::string, std::string> params;   // query parameters (last value wins)
  std::map<std::string, std::string> headers;  // names as received
  std::string body;
  std::string base_url;  // scheme://host:port of this listener
  std::map<std::string, std::string> vars;  // path variables of the matched route

  std::string Header(const std::string& name) const;  // case-insensitive
  std::string Param(const std::string& name) const;
  bool HasParam(const std::string& name) const { return params.count(name) > 0; }
  std::string Var(const std::string& name) const;
};

struct Reply {
  int status = 200;
  std::string body;
  std::string content_type = "application/json";
  std::vector<std::pair<std::string, std::string>> headers;
};

Reply Json(int status, const nlohmann::json& body);
// The same with the members in the order they were set, as the services
// write them.
Reply OrderedJson(int status, const nlohmann::ordered_json& body);
Reply Empty(int status);  // no body, for accepted changes

// Error bodies of the admin service: "error_code", "message" and, when the
// sandbox plays the public cloud, a fresh "incident_id".
Reply ApiError(bool public_mode, int http_status, long long error_code, const std::string& message);

// Error codes: the HTTP status followed by a two-digit reason.
namespace codes {
inline constexpr long long kInvalidRequest = 40001;
inline constexpr long long kUnknownConfig = 40002;
inline constexpr long long kInvalidPartitions = 40003;
inline constexpr long long kReadOnlyConfig = 40004;
inline constexpr long long kUnauthorized = 40100;
inline constexpr long long kForbidden = 40301;
inline constexpr long long kNotFound = 40400;
inline constexpr long long kTopicNotFound = 40401;
inline constexpr long long kGroupNotFound = 40402;
inline constexpr long long kBrokerNotFound = 40403;
inline constexpr long long kGroupNotEmpty = 40901;
inline constexpr long long kTopicExists = 42201;
}  // namespace codes

// Routes match path segments; a segment written "{name}" binds a variable.
class Router {
 public:
  using Handler = std::function<Reply(const Request&)>;
  enum class Access { kOpen, kToken };
  void Add(const std::string& method, const std::string& pattern, Access access, Handler h);
  struct Match {
    const Handler* handler = nullptr;
    Access access = Access::kOpen;
    bool path_known = false;  // some route has this path, maybe not this method
  };
  Match Find(Request& req) const;

 private:
  struct Route {
    std::string method;
    std::vector<std::string> segments;
    Access access;
    Handler handler;
  };
  std::vector<Route> routes_;
};

std::string UrlDecode(const std::string& text, bool plus_is_space);
std::string UrlEncode(const std::string& text);
std::map<std::string, std::string> ParseForm(const std::string& text);

// Filters on names: "/re/" is a regular expression (partial match), text
// with "*" is a wildcard pattern over the whole name, any other text
// matches names that contain it; an empty filter matches everything.
class NameFilter {
 public:
  static std::optional<NameFilter> Make(const std::string& filter, std::string* error);
  bool Matches(const std::string& name) const;
  ~NameFilter();
  NameFilter(NameFilter&&) noexcept;
  NameFilter& operator=(NameFilter&&) noexcept;

 private:
  NameFilter() = default;
  enum class Kind { kAll, kContains, kGlob, kRegex } kind_ = Kind::kAll;
  std::string text_;
  struct Compiled;
  Compiled* re_ = nullptr;
};

// One page of a listing, with its RFC 8288 Link header (first, prev, next,
// last) built from the request's own URL.
struct PageWindow {
  size_t begin = 0, end = 0;
  long long page = 1, last_page = 1;
};
// per_page, or `default_per_page` when not asked, is capped at `max_per_page`.
std::optional<PageWindow> Paginate(const Request& req, size_t total, long long default_per_page,
                                   long long max_per_page, std::string* error);
std::string LinkHeader(const Request& req, const PageWindow& w);

}  // namespace lumora::sandbox
