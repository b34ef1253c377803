#include "hostsdk/trace/sanitize.h"

#include <re2/re2.h>

#include <cctype>
#include <cstdlib>

namespace lumora::hostsdk::trace {
namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool Contains(const std::string& text, std::string_view word) { return text.find(word) != std::string::npos; }

bool EndsWith(const std::string& text, std::string_view word) {
  return text.size() >= word.size() && text.compare(text.size() - word.size(), word.size(), word) == 0;
}

// The key as JSON means it: a key written with escapes ("api\u005fkey")
// names the same field as the plain one.
std::string Unescape(std::string_view raw) {
  std::string out;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '\\' || i + 1 == raw.size()) {
      out += raw[i];
      continue;
    }
    const char c = raw[++i];
    if (c == 'u' && i + 4 < raw.size()) {
      const unsigned long code = std::strtoul(std::string(raw.substr(i + 1, 4)).c_str(), nullptr, 16);
      // Only ASCII matters for the words we look for.
      out += code < 0x80 ? static_cast<char>(code) : '?';
      i += 4;
    } else {
      out += c;
    }
  }
  return out;
}

bool IsHeaderNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || std::string_view("!#$%&'*+-.^_`|~").find(c) !=
                                                                     std::string_view::npos;
}

// Lines "Name: value" with a secret header name keep the name only.
std::string MaskHeaderLines(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    size_t name_end = 0;
    while (name_end < line.size() && IsHeaderNameChar(line[name_end])) ++name_end;
    if (name_end > 0 && name_end < line.size() && line[name_end] == ':' &&
        IsSecretHeaderName(line.substr(0, name_end))) {
      out.append(line.substr(0, name_end));
      out += ": ";
      out += kPrivateDataHidden;
      if (!line.empty() && line.back() == '\r') out += '\r';
    } else {
      out.append(line);
    }
    if (end < text.size()) out += '\n';
    at = end + 1;
  }
  return out;
}

// Every "key": "value" pair is matched, secret or not, so that the scan
// stays in step with the JSON and a value is never read as a key.
std::string MaskJsonStrings(const std::string& text) {
  static const RE2* pair =
      new RE2(R"re(("(?:[^"\\\r\n]|\\.)*")\s*:\s*("(?:[^"\\]|\\.)*"))re");
  std::string out;
  re2::StringPiece input(text);
  re2::StringPiece key, value;
  const char* copied = text.data();
  while (RE2::FindAndConsume(&input, *pair, &key, &value)) {
    if (!IsSecretKey(Unescape(std::string_view(key.data() + 1, key.size() - 2)))) continue;
    out.append(copied, key.data());
    out.append(key.data(), key.size());
    out += ":\"";
    out += kPrivateDataHidden;
    out += '"';
    copied = value.data() + value.size();
  }
  out.append(copied, text.data() + text.size());
  return out;
}

}  // namespace

bool IsSecretKey(std::string_view key) {
  const std::string k = Lower(key);
  if (k == "token_type") return false;
  for (std::string_view word : {"password", "passcode", "secret", "token", "apikey", "api_key", "api-key"}) {
    if (Contains(k, word)) return true;
  }
  return EndsWith(k, "key");
}

bool IsSecretHeaderName(std::string_view name) {
  const std::string n = Lower(name);
  if (n == "authorization" || n == "proxy-authorization" || n.rfind("x-auth", 0) == 0) return true;
  for (std::string_view word : {"password", "token", "secret", "key"}) {
    if (Contains(n, word)) return true;
  }
  return false;
}

std::string Sanitize(std::string_view text) {
  // A form value ends at "&" or white space (the rest of a request line);
  // an already masked one is taken whole, so masking twice changes nothing.
  static const RE2* form =
      new RE2(R"re((?i)(password|token|apikey|api_key|api-key|passcode|secret)=(?:\[PRIVATE DATA HIDDEN\]|[^&\s]*))re");
  static const RE2* bearer = new RE2(R"re((?i)\b(bearer)\s+[A-Za-z0-9\-._~+/]+=*)re");
  std::string out = MaskHeaderLines(text);
  RE2::GlobalReplace(&out, *form, R"(\1=[PRIVATE DATA HIDDEN])");
  out = MaskJsonStrings(out);
  RE2::GlobalReplace(&out, *bearer, R"(\1 [PRIVATE DATA HIDDEN])");
  return out;
}

}  // namespace lumora::hostsdk::trace
