/*
 * Implements the sandbox's HTTP plumbing: request accessors, reply and error builders, a
 * segment-matching router, URL coding and form parsing, name filters and paging. Router::Add
 * stores routes in order, and Find picks the first route whose segments and method fit, filling
 * the request's path variables. Listing handlers build a NameFilter and test names with Matches,
 * then call Paginate to choose a window and LinkHeader to point at neighbouring pages. NameFilter
 * owns its compiled regular expression through a raw pointer, freed in the destructor and handed
 * over on move.
 */
#include "sandbox/http_kit.h"

#include <re2/re2.h>

#include <algorithm>
#include <cctype>
#include <random>

#include "util/strings.h"

namespace lumora::sandbox {
namespace {

// Fills 16 bytes from two 64-bit draws of a per-thread generator seeded once from random_device.
std::string RandomUuid() {
  static thread_local std::mt19937_64 rng{std::random_device{}()};
  unsigned char b[16];
  for (int i = 0; i < 16; i += 8) {
    uint64_t v = rng();
    for (int j = 0; j < 8; ++j) b[i + j] = static_cast<unsigned char>(v >> (8 * j));
  }
  // Sets the version nibble to 4 and the variant's top bits to 10, as RFC 4122 random UUIDs have.
  b[6] = (b[6] & 0x0f) | 0x40;
  b[8] = (b[8] & 0x3f) | 0x80;
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (int i = 0; i < 16; ++i) {
    // Hyphens before bytes 4, 6, 8 and 10 give the 8-4-4-4-12 grouping.
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    out += hex[b[i] >> 4];
    out += hex[b[i] & 15];
  }
  return out;
}

// Only '*' is special; every other character must equal the name's, and the pattern has to cover
// the whole name.
bool GlobMatch(const char* p, const char* s) {
  // Iterative "*" matching with one backtrack point.
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*s) {
    if (*p == '*') {
      star = p++;
      resume = s;
    } else if (*p == *s) {
      ++p;
      ++s;
    } else if (star) {
      p = star + 1;
      s = ++resume;
    } else {
      return false;
    }
  }
  while (*p == '*') ++p;
  // Trailing stars match an empty rest; otherwise the pattern must be used up.
  return *p == '\0';
}

}  // namespace

// Case-insensitive linear scan; the first matching name wins, and a missing header reads as "".
std::string Request::Header(const std::string& name) const {
  for (const auto& [k, v] : headers) {
    if (EqualFold(k, name)) return v;
  }
  return "";
}

std::string Request::Param(const std::string& name) const {
  auto it = params.find(name);
  return it == params.end() ? "" : it->second;
}

std::string Request::Var(const std::string& name) const {
  auto it = vars.find(name);
  return it == vars.end() ? "" : it->second;
}

Reply Json(int status, const nlohmann::json& body) {
  Reply r;
  r.status = status;
  r.body = body.dump();
  return r;
}

Reply OrderedJson(int status, const nlohmann::ordered_json& body) {
  Reply r;
  r.status = status;
  r.body = body.dump();
  return r;
}

// Clearing the content type sends the reply without one.
Reply Empty(int status) {
  Reply r;
  r.status = status;
  r.content_type.clear();
  return r;
}

Reply ApiError(bool public_mode, int http_status, long long error_code,
               const std::string& message) {
  nlohmann::ordered_json j;
  j["error_code"] = error_code;
  j["message"] = message;
  // A fresh incident id is drawn per error, so two identical errors still carry different ids.
  if (public_mode) j["incident_id"] = RandomUuid();
  return OrderedJson(http_status, j);
}

void Router::Add(const std::string& method, const std::string& pattern, Access access,
                 Handler h) {
  routes_.push_back({method, SplitNonEmpty(pattern, '/'), access, std::move(h)});
}

// Routes are tried in the order added. path_known is set once any route's segments fit, even if
// its method differs, so the caller can tell a wrong method from an unknown path. Variables reach
// the request only for the route actually chosen.
Router::Match Router::Find(Request& req) const {
  Match m;
  auto segs = SplitNonEmpty(req.path, '/');
  for (const auto& r : routes_) {
    if (r.segments.size() != segs.size()) continue;
    std::map<std::string, std::string> vars;
    bool ok = true;
    for (size_t i = 0; i < segs.size() && ok; ++i) {
      const auto& p = r.segments[i];
      // A segment binds a variable only with at least one character between the braces; "{}" must
      // match literally.
      if (p.size() > 2 && p.front() == '{' && p.back() == '}') {
        vars[p.substr(1, p.size() - 2)] = segs[i];
      } else {
        ok = p == segs[i];
      }
    }
    if (!ok) continue;
    m.path_known = true;
    if (r.method != req.method) continue;
    req.vars = std::move(vars);
    m.handler = &r.handler;
    m.access = r.access;
    return m;
  }
  return m;
}

std::string UrlDecode(const std::string& text, bool plus_is_space) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '+' && plus_is_space) {
      out += ' ';
    } else if (c == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
               std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      // A '%' is decoded only when two hex digits follow. Otherwise it passes through unchanged,
      // so "%zz" stays "%zz".
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

std::string UrlEncode(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    // Only RFC 3986 unreserved characters stay as they are; everything else, spaces included,
    // becomes %XX in uppercase hex.
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::map<std::string, std::string> ParseForm(const std::string& text) {
  std::map<std::string, std::string> out;
  size_t i = 0;
  // The loop runs up to i == size so a final pair without '&' is read. Empty pairs from "&&" are
  // skipped, a key without '=' gets "", and a repeated key keeps its last value.
  while (i <= text.size()) {
    size_t j = text.find('&', i);
    if (j == std::string::npos) j = text.size();
    std::string pair = text.substr(i, j - i);
    if (!pair.empty()) {
      size_t eq = pair.find('=');
      std::string k = UrlDecode(pair.substr(0, eq), true);
      std::string v = eq == std::string::npos ? "" : UrlDecode(pair.substr(eq + 1), true);
      out[k] = v;
    }
    i = j + 1;
  }
  return out;
}

// RE2::Quiet suppresses logging of bad patterns; Make reads the failure through ok() and error()
// instead.
struct NameFilter::Compiled {
  RE2 re;
  explicit Compiled(const std::string& pattern) : re(pattern, RE2::Quiet) {}
};

NameFilter::~NameFilter() { delete re_; }
NameFilter::NameFilter(NameFilter&& o) noexcept
    : kind_(o.kind_), text_(std::move(o.text_)), re_(o.re_) {
  o.re_ = nullptr;
}
// Swapping leaves the moved-from filter holding this one's old regex, which its own destructor
// then frees.
NameFilter& NameFilter::operator=(NameFilter&& o) noexcept {
  std::swap(kind_, o.kind_);
  std::swap(text_, o.text_);
  std::swap(re_, o.re_);
  return *this;
}

// The kind is chosen from the text's shape, in order: empty, wrapped in slashes (regex of the
// inner text), containing '*', else substring. A lone "/" has size 1 and so becomes a substring
// filter.
std::optional<NameFilter> NameFilter::Make(const std::string& filter, std::string* error) {
  NameFilter f;
  f.text_ = filter;
  if (filter.empty()) {
    f.kind_ = Kind::kAll;
  } else if (filter.size() >= 2 && filter.front() == '/' && filter.back() == '/') {
    f.kind_ = Kind::kRegex;
    f.re_ = new Compiled(filter.substr(1, filter.size() - 2));
    if (!f.re_->re.ok()) {
      *error = "Invalid regular expression in filter '" + filter + "': " + f.re_->re.error();
      return std::nullopt;
    }
  } else if (filter.find('*') != std::string::npos) {
    f.kind_ = Kind::kGlob;
  } else {
    f.kind_ = Kind::kContains;
  }
  return f;
}

bool NameFilter::Matches(const std::string& name) const {
  switch (kind_) {
    case Kind::kAll: return true;
    case Kind::kContains: return name.find(text_) != std::string::npos;
    case Kind::kGlob: return GlobMatch(text_.c_str(), name.c_str());
    // PartialMatch finds the pattern anywhere in the name unless the pattern anchors itself.
    case Kind::kRegex: return RE2::PartialMatch(name, re_->re);
  }
  return false;
}

namespace {

// Accepts 1 to 9 decimal digits with a value of at least 1, so the largest is 999999999 and the
// sum cannot overflow. Signs, spaces and "0" are refused.
std::optional<long long> PositiveNumber(const std::string& text) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  long long v = 0;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    v = v * 10 + (c - '0');
  }
  if (v < 1) return std::nullopt;
  return v;
}

}  // namespace

std::optional<PageWindow> Paginate(const Request& req, size_t total, long long default_per_page,
                                   long long max_per_page, std::string* error) {
  // The default is capped at max_per_page even when per_page is not asked for.
  long long per_page = std::min(default_per_page, max_per_page);
  long long page = 1;
  if (req.HasParam("per_page")) {
    auto v = PositiveNumber(req.Param("per_page"));
    if (!v) {
      *error = "Invalid value for per_page: '" + req.Param("per_page") + "'.";
      return std::nullopt;
    }
    per_page = std::min(*v, max_per_page);
  }
  if (req.HasParam("page")) {
    auto v = PositiveNumber(req.Param("page"));
    if (!v) {
      *error = "Invalid value for page: '" + req.Param("page") + "'.";
      return std::nullopt;
    }
    page = *v;
  }
  PageWindow w;
  w.page = page;
  // Ceiling division, with at least one page. Example: total 45 and per_page 20 give (45 + 19) /
  // 20 = 3; total 0 gives 1.
  w.last_page = std::max<long long>(1, (static_cast<long long>(total) + per_page - 1) / per_page);
  // begin is clamped to total, so a page past the end gives an empty window with begin == end ==
  // total.
  auto begin = static_cast<size_t>(std::min<long long>((page - 1) * per_page, static_cast<long long>(total)));
  w.begin = begin;
  w.end = std::min(total, begin + static_cast<size_t>(per_page));
  return w;
}

// Each link copies all request parameters, replaces page and encodes them in key order, so filters
// and per_page carry over.
std::string LinkHeader(const Request& req, const PageWindow& w) {
  auto url_for = [&](long long page) {
    std::string q;
    auto params = req.params;
    params["page"] = std::to_string(page);
    for (const auto& [k, v] : params) {
      q += q.empty() ? "?" : "&";
      q += UrlEncode(k) + "=" + UrlEncode(v);
    }
    return "<" + req.base_url + req.path + q + ">";
  };
  std::string out = url_for(1) + "; rel=\"first\"";
  // prev appears only when the current page is in range; a page past last_page gets just first and
  // last.
  if (w.page > 1 && w.page <= w.last_page) out += ", " + url_for(w.page - 1) + "; rel=\"prev\"";
  if (w.page < w.last_page) out += ", " + url_for(w.page + 1) + "; rel=\"next\"";
  out += ", " + url_for(w.last_page) + "; rel=\"last\"";
  return out;
}

}  // namespace lumora::sandbox
