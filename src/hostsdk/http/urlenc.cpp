/*
 * Form-encodes and decodes query strings. Escape does the byte-wise percent encoding behind both
 * escape forms, QueryUnescape reverses it, and EncodeValues and ParseQuery convert between a
 * Values map and an "a=1&b=2" string. MergeQuery builds on these: it checks that the URL parses
 * through curlapi, splits off the fragment and query by hand, parses the query, appends the extra
 * values and encodes everything again, so existing parameters come out sorted by key.
 */
#include "hostsdk/http/urlenc.h"

#include "hostsdk/http/curl_api.h"

namespace lumora::hostsdk::http {
namespace {

bool Unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == '.' || c == '~';
}

// Each byte is handled on its own, so a multibyte UTF-8 character becomes one %XX per byte: "é"
// (C3 A9) gives "%C3%A9". The reserve covers only the case where nothing is escaped.
std::string Escape(std::string_view s, bool space_as_plus) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(s.size());
  for (unsigned char c : s) {
    if (Unreserved(c)) {
      out += static_cast<char>(c);
    } else if (c == ' ' && space_as_plus) {
      out += '+';
    } else {
      out += '%';
      // The high nibble comes first, then the low one: '/' (0x2F) gives "%2F".
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string QueryEscape(std::string_view s) { return Escape(s, true); }
std::string PathEscape(std::string_view s) { return Escape(s, false); }

Expected<std::string> QueryUnescape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      out += ' ';
    } else if (s[i] == '%') {
      // Both digits must lie inside the string, so a "%4" at the end fails because i + 2 < size is
      // false.
      int hi = i + 2 < s.size() ? HexValue(s[i + 1]) : -1;
      int lo = i + 2 < s.size() ? HexValue(s[i + 2]) : -1;
      if (hi < 0 || lo < 0) {
        // The error quotes at most three bytes starting at the '%', and fewer near the end: "a%zz"
        // reports "%zz".
        std::string bad(s.substr(i, std::min<size_t>(3, s.size() - i)));
        return Error{"invalid URL escape \"" + bad + "\""};
      }
      out += static_cast<char>(hi * 16 + lo);
      // Skips the two hex digits; the loop's ++i then moves past the second one.
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

std::string EncodeValues(const Values& values) {
  std::string out;
  for (const auto& [key, vs] : values) {
    std::string k = QueryEscape(key);
    for (const auto& v : vs) {
      // The separator goes before every pair but the first. An empty map therefore encodes as "",
      // and a key with no values writes nothing.
      if (!out.empty()) out += '&';
      out += k + "=" + QueryEscape(v);
    }
  }
  return out;
}

Expected<Values> ParseQuery(std::string_view query) {
  Values values;
  while (!query.empty()) {
    auto amp = query.find('&');
    std::string_view part = query.substr(0, amp);
    // A trailing '&' leaves an empty remainder, which ends the loop. Empty parts such as the
    // middle of "a=1&&b=2" are skipped.
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    if (part.empty()) continue;
    auto eq = part.find('=');
    auto key = QueryUnescape(part.substr(0, eq));
    if (!key) return key.error();
    // Only the first '=' splits the part: "a=b=c" gives the key "a" with the value "b=c".
    auto value = QueryUnescape(eq == std::string_view::npos ? std::string_view() : part.substr(eq + 1));
    if (!value) return value.error();
    // A repeated key appends in order: "a=1&a=2" gives a -> {"1", "2"}.
    values[*key].push_back(*value);
  }
  return values;
}

Expected<std::string> MergeQuery(const std::string& url, const Values& extra) {
  CURLU* u = curlapi::url();
  CURLUcode rc = curlapi::url_set(u, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME);
  // The handle only checks that the URL parses. It is released at once, and the splitting below
  // works on the original string.
  curlapi::url_cleanup(u);
  if (rc != CURLUE_OK) return Error{"parse \"" + url + "\": " + curlapi::url_strerror(rc)};

  std::string fragment;
  std::string base = url;
  // The fragment is cut off first, because a '?' inside it belongs to the fragment and not to the
  // query. It is appended back unchanged.
  if (auto hash = base.find('#'); hash != std::string::npos) {
    fragment = base.substr(hash);
    base.resize(hash);
  }
  std::string query;
  if (auto q = base.find('?'); q != std::string::npos) {
    query = base.substr(q + 1);
    base.resize(q);
  }
  auto values = ParseQuery(query);
  if (!values) return Error{"parse \"" + url + "\": " + values.error().message};
  for (const auto& [k, vs] : extra) {
    auto& dst = (*values)[k];
    dst.insert(dst.end(), vs.begin(), vs.end());
  }
  return base + "?" + EncodeValues(*values) + fragment;
}

}  // namespace lumora::hostsdk::http
