#include "hostsdk/trace/sanitize.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <vector>

#include "hostsdk/terminal/controls.h"
#include "util/strings.h"

namespace lumora::hostsdk::trace {
namespace {

constexpr std::string_view kMask = kPrivateDataHidden;
constexpr std::string_view kQuotedMask = "\"[PRIVATE DATA HIDDEN]\"";
// Deeper JSON or YAML than this is masked whole: no walk may run out of stack.
constexpr int kMaxDepth = 200;
constexpr size_t kMaxYamlBytes = 1 << 20;

bool IsAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool StartsWithFold(std::string_view text, size_t at, std::string_view word) {
  return text.size() - at >= word.size() && EqualFold(text.substr(at, word.size()), word);
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A form or query name as the server reads it: "api%5Fkey" is "api_key".
std::string PercentDecode(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i] == '+' ? ' ' : text[i];
    }
  }
  return out;
}

// "name=value" pieces split at `sep`, each secret name's value masked.
std::string MaskPairs(std::string_view text, char sep) {
  std::string out;
  size_t at = 0;
  while (true) {
    size_t end = text.find(sep, at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view piece = text.substr(at, end - at);
    const size_t eq = piece.find('=');
    if (eq != std::string_view::npos && IsSecretKey(PercentDecode(piece.substr(0, eq)))) {
      out.append(piece.substr(0, eq + 1)).append(kMask);
    } else {
      out.append(piece);
    }
    if (end == text.size()) return out;
    out += sep;
    at = end + 1;
  }
}

size_t LineEnd(std::string_view text, size_t at) {
  const size_t end = text.find('\n', at);
  return end == std::string_view::npos ? text.size() : end;
}

size_t TrimLineEnd(std::string_view text, size_t from, size_t end) {
  while (end > from && (text[end - 1] == '\r' || text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  return end;
}

// ---- Credentials -----------------------------------------------------------

bool IsToken68Char(char c) { return IsAlnum(c) || std::string_view("-._~+/").find(c) != std::string_view::npos; }

// A Basic credential is base64 of "user:password"; "Basic setup" is prose.
bool IsBasicCredential(std::string_view cred) {
  if (cred.size() < 4 || cred.size() % 4 != 0) return false;
  std::string decoded;
  unsigned bits = 0;
  int count = 0;
  for (size_t i = 0; i < cred.size(); ++i) {
    const char c = cred[i];
    int v = -1;
    if (c >= 'A' && c <= 'Z') v = c - 'A';
    else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
    else if (c >= '0' && c <= '9') v = c - '0' + 52;
    else if (c == '+') v = 62;
    else if (c == '/') v = 63;
    else if (c == '=' && i + 2 >= cred.size()) break;
    else return false;
    bits = (bits << 6) | static_cast<unsigned>(v);
    count += 6;
    if (count >= 8) {
      count -= 8;
      decoded += static_cast<char>((bits >> count) & 0xff);
    }
  }
  return decoded.find(':') != std::string::npos;
}

// The end of "Bearer <token>" or "Basic <user:password in base64>" whose
// scheme word starts at `at`, and where its credential starts; 0 when none.
size_t CredentialEnd(std::string_view text, size_t at, size_t* cred_start) {
  if (at > 0 && (IsAlnum(text[at - 1]) || text[at - 1] == '_')) return 0;
  size_t i = at;
  const bool bearer = StartsWithFold(text, at, "bearer");
  if (bearer) i += 6;
  else if (StartsWithFold(text, at, "basic")) i += 5;
  else return 0;
  const size_t blank = i;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i == blank) return 0;
  const size_t start = i;
  while (i < text.size() && IsToken68Char(text[i])) ++i;
  if (i == start) return 0;
  while (i < text.size() && text[i] == '=') ++i;
  if (!bearer && !IsBasicCredential(text.substr(start, i - start))) return 0;
  *cred_start = start;
  return i;
}

// ---- Text rules ------------------------------------------------------------

struct TextRules {
  bool form;          // "name=value" with a secret name
  bool json;          // JSON values (and YAML flow maps) written into the text
  bool lines = false;  // "Name: value" lines with a secret header name
};

std::string MaskText(std::string_view text, TextRules rules, int depth);
bool MaskJsonAt(std::string_view text, size_t& at, std::string& out, int depth, bool* too_deep);
std::string MaskStringContent(const std::string& content, int depth);
bool MaskFlowYamlAt(std::string_view text, size_t& at, std::string& out);

bool IsSchemeChar(char c) { return IsAlnum(c) || c == '+' || c == '-' || c == '.'; }
bool IsNameChar(char c) { return IsAlnum(c) || std::string_view("_.%-").find(c) != std::string_view::npos; }

// Where an absolute URL starting at `at` ends; 0 when none starts there.
size_t UrlEnd(std::string_view text, size_t at) {
  if (std::isalpha(static_cast<unsigned char>(text[at])) == 0 || (at > 0 && IsSchemeChar(text[at - 1]))) return 0;
  size_t i = at;
  while (i < text.size() && IsSchemeChar(text[i])) ++i;
  if (text.substr(i, 3) != "://") return 0;
  while (i < text.size() && !IsSpace(text[i]) && std::string_view("\"'<>\\`").find(text[i]) == std::string_view::npos) {
    // A URL masked before keeps its masks.
    i += text.substr(i, kMask.size()) == kMask ? kMask.size() : 1;
  }
  return i;
}

// Where a form value ends: at "&" or a blank; a carriage return only ends it
// before a line feed, so "hun\rter2" stays one value. A mask is one value.
size_t FormValueEnd(std::string_view text, size_t i) {
  if (text.substr(i, kMask.size()) == kMask) return i + kMask.size();
  while (i < text.size() && text[i] != '&' && text[i] != ' ' && text[i] != '\t' && text[i] != '\n' &&
         !(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
    ++i;
  }
  return i;
}

// Past the double-quoted string at `at`, or the end of a text cut inside it.
size_t QuotedEnd(std::string_view text, size_t at) {
  for (size_t i = at + 1; i < text.size(); ++i) {
    if (text[i] == '\\') ++i;
    else if (text[i] == '"') return i + 1;
  }
  return text.size();
}

// Where the value ends of a "key": value pair at `at` whose key is secret;
// 0 when no such pair starts there.
size_t SecretPairEnd(std::string_view text, size_t at) {
  // A key is short: no quote starts a scan to the end of a long text.
  const std::string_view head = text.substr(0, at + 256);
  const size_t key_end = QuotedEnd(head, at);
  if (key_end == head.size() || key_end - at < 2) return 0;
  std::string key;
  for (size_t i = at + 1; i + 1 < key_end; ++i) key += text[i] == '\\' ? text[++i] : text[i];
  size_t i = key_end;
  while (i < text.size() && IsSpace(text[i])) ++i;
  if (i == text.size() || text[i] != ':' || !IsSecretKey(key)) return 0;
  ++i;
  while (i < text.size() && IsSpace(text[i])) ++i;
  if (i < text.size() && text[i] == '"') return QuotedEnd(text, i);
  while (i < text.size() && !IsSpace(text[i]) && std::string_view(",}]").find(text[i]) == std::string_view::npos) ++i;
  return i;
}

// One pass from left to right: what one rule masked, no other reads again.
std::string MaskText(std::string_view text, TextRules rules, int depth) {
  std::string out;
  out.reserve(text.size());
  size_t json_tried_to = 0;  // a failed JSON attempt read up to here
  int open_braces = 0;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    size_t cred_start = 0;
    if (const size_t end = CredentialEnd(text, i, &cred_start); end != 0) {
      out.append(text.substr(i, cred_start - i));
      out.append(kMask);
      i = end;
    } else if (const size_t url_end = UrlEnd(text, i); url_end != 0) {
      out += MaskUrl(text.substr(i, url_end - i));
      i = url_end;
    } else if (rules.json && (c == '{' || c == '[') && i >= json_tried_to) {
      size_t at = i;
      std::string masked;
      bool too_deep = false;
      if (MaskJsonAt(text, at, masked, depth + 1, &too_deep)) {
        out += masked;
        i = at;
      } else if (too_deep) {
        out.append(kMask);
        return out;
      } else if (at = i, masked.clear(), c == '{' && MaskFlowYamlAt(text, at, masked)) {
        out += masked;
        i = at;
      } else {
        json_tried_to = std::max(at, i + 1);
        if (c == '{') ++open_braces;
        out += c;
        ++i;
      }
    } else if (const size_t pair_end = rules.json && c == '"' ? SecretPairEnd(text, i) : 0; pair_end != 0) {
      // "key": value in JSON that does not parse (broken or cut short).
      const size_t key_end = QuotedEnd(text, i);
      out.append(text.substr(i, key_end - i)).append(":").append(kQuotedMask);
      i = pair_end;
    } else if (IsNameChar(c) && (i == 0 || !IsNameChar(text[i - 1]))) {
      size_t name_end = i;
      while (name_end < text.size() && IsNameChar(text[name_end])) ++name_end;
      out.append(text.substr(i, name_end - i));
      size_t line = i;  // past indentation and a list's "- "
      while (line > 0 && (text[line - 1] == ' ' || text[line - 1] == '\t' || text[line - 1] == '-')) --line;
      const bool line_start = line == 0 || text[line - 1] == '\n';
      if (rules.lines && line_start && name_end < text.size() && text[name_end] == ':' &&
          IsSecretHeaderName(text.substr(i, name_end - i))) {
        // A header line in a log's text, or a key of a map that is no YAML
        // ({\n password: x\n user: u\n}), where the mask is a quoted string.
        out += ": ";
        out.append(open_braces > 0 ? kQuotedMask : kMask);
        i = TrimLineEnd(text, name_end, LineEnd(text, name_end));
      } else if (rules.form && name_end < text.size() && text[name_end] == '=' &&
          IsSecretKey(PercentDecode(text.substr(i, name_end - i)))) {
        out += '=';
        out.append(kMask);
        i = FormValueEnd(text, name_end + 1);
      } else {
        i = name_end;
      }
    } else {
      if (c == '{') ++open_braces;
      if (c == '}' && open_braces > 0) --open_braces;
      out += c;
      ++i;
    }
  }
  return out;
}

// ---- JSON ------------------------------------------------------------------

// JSON's short escapes ("\\n") and the controls they stand for, in order.
constexpr std::string_view kEscapeLetters = "btnfr";
constexpr std::string_view kEscapedControls = "\b\t\n\f\r";

void AppendUtf8(std::string& out, unsigned code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xc0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3f));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xe0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (code & 0x3f));
  } else {
    out += static_cast<char>(0xf0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3f));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (code & 0x3f));
  }
}

// The content of a JSON string as JSON writes it again.
std::string EscapeJsonContent(std::string_view text) {
  std::string out;
  for (char c : text) {
    const size_t control = kEscapedControls.find(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (control != std::string_view::npos) {
      out += '\\';
      out += kEscapeLetters[control];
    } else if (static_cast<unsigned char>(c) < 0x20) {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[(c >> 4) & 0xf];
      out += kHex[c & 0xf];
    } else {
      out += c;
    }
  }
  return out;
}

// What is secret below a key: everything, or everything but the numbers and
// words under an expiry time's key ("refresh_token_expiration": 99).
struct Secrecy {
  bool secret = false;
  bool keep_words = false;
};

Secrecy SecrecyOf(const std::string& key, Secrecy parent) {
  if (parent.secret || !IsSecretKey(key)) return parent;
  return {true, Lower(key).find("expir") != std::string::npos};
}

// A strict JSON reader that copies the text as it reads it, every value
// under a secret key replaced by the mask.
class JsonMasker {
 public:
  JsonMasker(std::string_view text, size_t at, int depth) : t_(text), at_(at), depth_(depth) {}
  size_t at() const { return at_; }
  bool too_deep() const { return too_deep_; }
  // Whether reading stopped only because the text ended: a log may hold a
  // body cut short, and what was read of it is masked all the same.
  bool ended() const { return ended_; }

  // One value; `trim_to`, when set, is where its key ends in `out`: a masked
  // scalar is written right after its key's colon, however it was spaced.
  bool Value(Secrecy s, std::string& out, size_t trim_to = std::string::npos) {
    if (at_ >= t_.size()) return End();
    const char c = t_[at_];
    if (c == '{' || c == '[') return Container(s, out);
    const size_t start = at_;
    std::string decoded;
    const bool string = c == '"';
    if (string ? !String(&decoded) : !Word()) {
      if (!ended_) return false;
      // Cut inside this value: a secret one leaves nothing of itself.
      if (s.secret) AppendMask(out, trim_to);
      else out.append(t_.substr(start));
      at_ = t_.size();
      return false;
    }
    if (s.secret && (string || !s.keep_words)) {
      AppendMask(out, trim_to);
    } else if (string) {
      const std::string masked = MaskStringContent(decoded, depth_);
      if (masked == decoded) out.append(t_.substr(start, at_ - start));
      else out.append("\"").append(EscapeJsonContent(masked)).append("\"");
    } else {
      out.append(t_.substr(start, at_ - start));
    }
    return true;
  }

  void Space(std::string& out) {
    while (at_ < t_.size() && IsSpace(t_[at_])) out += t_[at_++];
  }

 private:
  bool End() {
    ended_ = true;
    return false;
  }

  static void AppendMask(std::string& out, size_t trim_to) {
    if (trim_to != std::string::npos) {
      out.resize(trim_to);
      out += ':';
    }
    out.append(kQuotedMask);
  }

  bool Container(Secrecy s, std::string& out) {
    if (depth_ >= kMaxDepth) {
      too_deep_ = true;
      return false;
    }
    ++depth_;
    const bool object = t_[at_] == '{';
    const char close = object ? '}' : ']';
    out += t_[at_++];
    Space(out);
    if (at_ < t_.size() && t_[at_] == close) {
      out += t_[at_++];
      --depth_;
      return true;
    }
    while (true) {
      Secrecy inner = s;
      size_t key_end = std::string::npos;
      if (object) {
        const size_t key_start = at_;
        std::string key;
        if (at_ >= t_.size()) return End();
        if (t_[at_] != '"' || !String(&key)) {
          if (ended_) {
            out.append(t_.substr(key_start));
            at_ = t_.size();
          }
          return false;
        }
        out.append(t_.substr(key_start, at_ - key_start));
        key_end = out.size();
        Space(out);
        if (at_ >= t_.size()) return End();
        if (t_[at_] != ':') return false;
        out += t_[at_++];
        Space(out);
        inner = SecrecyOf(key, s);
      }
      if (!Value(inner, out, key_end)) return false;
      Space(out);
      if (at_ >= t_.size()) return End();
      if (t_[at_] == close) {
        out += t_[at_++];
        --depth_;
        return true;
      }
      if (t_[at_] != ',') return false;
      out += t_[at_++];
      Space(out);
    }
  }

  // A string at a double quote, its content decoded into `decoded`.
  bool String(std::string* decoded) {
    size_t i = at_ + 1;
    while (i < t_.size()) {
      const char c = t_[i];
      if (c == '"') {
        at_ = i + 1;
        return true;
      }
      if (static_cast<unsigned char>(c) < 0x20) return false;
      if (c != '\\') {
        *decoded += c;
        ++i;
        continue;
      }
      if (i + 1 >= t_.size()) return End();
      const char e = t_[i + 1];
      if (e == 'u') {
        unsigned code = 0;
        if (i + 6 > t_.size()) return End();
        if (!Hex4(i + 2, &code)) return false;
        i += 6;
        unsigned low = 0;
        if (code >= 0xd800 && code < 0xdc00 && t_.substr(i, 2) == "\\u" && Hex4(i + 2, &low) && low >= 0xdc00 &&
            low < 0xe000) {
          code = 0x10000 + ((code - 0xd800) << 10) + (low - 0xdc00);
          i += 6;
        }
        AppendUtf8(*decoded, code >= 0xd800 && code < 0xe000 ? '?' : code);
        continue;
      }
      const size_t control = kEscapeLetters.find(e);
      if (control != std::string_view::npos) *decoded += kEscapedControls[control];
      else if (e == '"' || e == '\\' || e == '/') *decoded += e;
      else return false;
      i += 2;
    }
    return End();
  }

  bool Hex4(size_t i, unsigned* code) {
    if (i + 4 > t_.size()) return false;
    *code = 0;
    for (size_t k = i; k < i + 4; ++k) {
      const int v = HexValue(t_[k]);
      if (v < 0) return false;
      *code = *code * 16 + static_cast<unsigned>(v);
    }
    return true;
  }

  // A number, true, false or null.
  bool Word() {
    for (std::string_view word : {"true", "false", "null"}) {
      if (t_.substr(at_, word.size()) == word) {
        at_ += word.size();
        return true;
      }
    }
    size_t i = at_;
    auto digits = [&] {
      const size_t from = i;
      while (i < t_.size() && std::isdigit(static_cast<unsigned char>(t_[i])) != 0) ++i;
      return i > from;
    };
    if (i < t_.size() && t_[i] == '-') ++i;
    if (i < t_.size() && t_[i] == '0') ++i;
    else if (!digits()) return false;
    if (i < t_.size() && t_[i] == '.' && (++i, !digits())) return false;
    if (i < t_.size() && (t_[i] == 'e' || t_[i] == 'E')) {
      ++i;
      if (i < t_.size() && (t_[i] == '+' || t_[i] == '-')) ++i;
      if (!digits()) return false;
    }
    at_ = i;
    return true;
  }

  std::string_view t_;
  size_t at_;
  int depth_;
  bool too_deep_ = false;
  bool ended_ = false;
};

// A string that is no secret keeps its text, unless it is a URL, holds JSON
// of its own, or holds a credential. A name or a description that says
// "token=abc" is shown as it is.
std::string MaskStringContent(const std::string& content, int depth) {
  const size_t first = content.find_first_not_of(" \t\r\n");
  if (first != std::string::npos && (content[first] == '{' || content[first] == '[')) {
    JsonMasker inner(content, 0, depth + 1);
    std::string masked;
    inner.Space(masked);
    if (inner.Value({}, masked)) {
      inner.Space(masked);
      if (inner.at() == content.size()) return masked;
    }
    if (inner.too_deep()) return std::string(kMask);
  }
  const bool url_like = !content.empty() && content.find_first_of(" \t\r\n") == std::string::npos &&
                        (content.front() == '/' || content.find('?') != std::string::npos);
  if (url_like) return MaskUrl(content);
  return MaskText(content, {.form = false, .json = false}, depth);
}

// The JSON value at `at` ("{" or "["), masked into `out`; `at` moves past
// it, or to where reading failed.
bool MaskJsonAt(std::string_view text, size_t& at, std::string& out, int depth, bool* too_deep) {
  JsonMasker masker(text, at, depth);
  const bool ok = masker.Value({}, out) || masker.ended();
  at = masker.at();
  *too_deep = masker.too_deep();
  return ok && !*too_deep;
}

// The whole text as one JSON value (white space around it allowed).
enum class JsonResult { kMasked, kNotJson, kTooDeep };
JsonResult MaskJsonDocument(std::string_view text, std::string& out) {
  size_t start = 0;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") {
    out.append(text.substr(0, 3));
    start = 3;
  }
  JsonMasker masker(text, start, 0);
  masker.Space(out);
  const bool ok = masker.Value({}, out);
  if (masker.too_deep()) return JsonResult::kTooDeep;
  if (!ok) return JsonResult::kNotJson;
  masker.Space(out);
  return masker.at() == text.size() ? JsonResult::kMasked : JsonResult::kNotJson;
}

// ---- YAML ------------------------------------------------------------------

// A stretch of the text a value takes, and what the trace shows instead.
struct Span {
  size_t from;
  size_t to;
  std::string shown;
};

// Past the quoted scalar or flow collection that opens at `at`.
size_t QuotedOrFlowEnd(std::string_view text, size_t at) {
  int nesting = 0;
  for (size_t i = at; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      for (++i; i < text.size() && text[i] != '"'; ++i) {
        if (text[i] == '\\') ++i;
      }
    } else if (c == '\'') {
      for (++i; i < text.size(); ++i) {
        if (text[i] == '\'' && !(i + 1 < text.size() && text[i + 1] == '\'')) break;
        if (text[i] == '\'') ++i;
      }
    } else if (c == '{' || c == '[') {
      ++nesting;
    } else if (c == '}' || c == ']') {
      --nesting;
    }
    if (nesting <= 0) return std::min(i + 1, text.size());
  }
  return text.size();
}

// The stretch [from, to) of the value whose node starts at `at`, under a key
// in column `key_column`: a quoted scalar or flow collection to its close;
// in a flow collection a plain scalar to the next "," or bracket; in block
// style the rest of the line and every line after it indented deeper than
// the key (a block scalar, a value on the next line, a list), and a list's
// "- " lines in the key's own column.
std::pair<size_t, size_t> ValueSpan(std::string_view text, size_t at, size_t key_column, bool flow,
                                    bool on_later_line) {
  // An anchor or a tag before the value stays.
  while (at < text.size() && (text[at] == '&' || text[at] == '!')) {
    while (at < text.size() && !IsSpace(text[at])) ++at;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  }
  if (at >= text.size()) return {at, at};
  const char c = text[at];
  if (c == '"' || c == '\'' || c == '{' || c == '[') return {at, QuotedOrFlowEnd(text, at)};
  if (flow) {
    size_t end = at;
    while (end < text.size() && std::string_view(",]}\n").find(text[end]) == std::string_view::npos) ++end;
    return {at, TrimLineEnd(text, at, end)};
  }
  size_t end = TrimLineEnd(text, at, LineEnd(text, at));
  size_t line = LineEnd(text, at);
  while (line < text.size()) {
    const size_t start = line + 1;
    const size_t next = LineEnd(text, start);
    size_t indent = start;
    while (indent < next && text[indent] == ' ') ++indent;
    const size_t column = indent - start;
    const bool blank = TrimLineEnd(text, indent, next) == indent;
    const bool item = column == key_column && on_later_line && indent < next && text[indent] == '-' &&
                      (indent + 1 >= next || IsSpace(text[indent + 1]));
    if (!blank && column <= key_column && !item) break;
    if (!blank) end = TrimLineEnd(text, start, next);
    line = next;
  }
  return {at, end};
}

// A YAML key whose value is a secret: a secret key, or a secret header's
// name (a log holds header lines written as YAML writes them).
bool IsSecretYamlKey(const std::string& key) { return IsSecretKey(key) || IsSecretHeaderName(key); }

class YamlSpans {
 public:
  YamlSpans(std::string_view text, size_t offset) : text_(text), offset_(offset) {}
  // False when the document is too deep or too large to walk.
  bool Collect(const YAML::Node& node, bool flow, int depth, std::vector<Span>& spans) {
    if (depth > kMaxDepth || ++visits_ > 100000) return false;
    if (!node.IsMap() && !node.IsSequence()) return true;
    // An alias reaches a collection again: it was walked where it stands.
    if (!walked_.insert(node.Mark().pos).second) return true;
    const bool inner_flow = flow || node.Style() == YAML::EmitterStyle::Flow;
    if (node.IsSequence()) {
      for (const YAML::Node& item : node) {
        if (!Item(item, node.Mark(), inner_flow, depth, spans)) return false;
      }
      return true;
    }
    for (const auto& pair : node) {
      const YAML::Node& key = pair.first;
      const YAML::Node& value = pair.second;
      if (key.IsScalar() && IsSecretYamlKey(key.Scalar()) && !value.IsNull() && value.Mark().pos >= 0) {
        Secret(key.Mark(), value.Mark(), inner_flow, spans);
      } else if (!Item(value, key.Mark(), inner_flow, depth, spans)) {
        return false;
      }
    }
    return true;
  }

 private:
  size_t At(const YAML::Mark& mark) const { return offset_ + static_cast<size_t>(std::max(mark.pos, 0)); }

  void Secret(const YAML::Mark& k, const YAML::Mark& v, bool flow, std::vector<Span>& spans) {
    auto [from, to] = ValueSpan(text_, At(v), static_cast<size_t>(std::max(k.column, 0)), flow, v.line > k.line);
    if (to <= from) return;
    if (!flow) {
      spans.push_back({from, to, std::string(kMask)});
      return;
    }
    // In a flow map the mask is a quoted string; after a double-quoted key
    // it follows the colon as JSON writes it ("password":"[...]").
    std::string shown(kQuotedMask);
    if (text_[At(k)] == '"') {
      from = QuotedOrFlowEnd(text_, At(k));
      shown = ":" + shown;
    }
    spans.push_back({from, to, shown});
  }

  // A value that is no secret: a collection is walked, a scalar on one line
  // is masked as a string is (a URL, a credential).
  bool Item(const YAML::Node& value, const YAML::Mark& owner, bool flow, int depth, std::vector<Span>& spans) {
    if (!value.IsScalar()) return Collect(value, flow, depth + 1, spans);
    if (value.Mark().pos < 0) return true;
    const auto [from, to] =
        ValueSpan(text_, At(value.Mark()), static_cast<size_t>(std::max(owner.column, 0)), flow, false);
    const std::string_view raw = text_.substr(from, to - from);
    if (raw.empty() || raw.find('\n') != std::string_view::npos) return true;
    const bool quoted = raw.size() >= 2 && (raw.front() == '"' || raw.front() == '\'') && raw.back() == raw.front();
    const std::string inner(quoted ? raw.substr(1, raw.size() - 2) : raw);
    const std::string masked = MaskStringContent(inner, depth);
    if (masked != inner) spans.push_back({from, to, quoted ? raw.front() + masked + raw.back() : masked});
    return true;
  }

  std::string_view text_;
  size_t offset_;
  size_t visits_ = 0;
  std::set<int> walked_;
};

// `text` with each span shown as it says, the rest masked by `rest`.
std::string ApplySpans(std::string_view text, std::vector<Span>& spans, TextRules rest) {
  std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.from < b.from; });
  std::string out;
  size_t at = 0;
  for (const Span& span : spans) {
    if (span.from < at) continue;
    out += MaskText(text.substr(at, span.from - at), rest, 0);
    out += span.shown;
    at = span.to;
  }
  out += MaskText(text.substr(at), rest, 0);
  return out;
}

// A YAML flow map written into a log's text ({password: x}, a dict as some
// languages print it) at `at`; `at` moves past what it would take, so no
// brace inside is tried again.
bool MaskFlowYamlAt(std::string_view text, size_t& at, std::string& out) {
  const size_t start = at;
  const size_t end = QuotedOrFlowEnd(text, at);
  at = end;
  if (text[end - 1] != '}') return false;
  const std::string_view piece = text.substr(start, end - start);
  std::vector<Span> spans;
  try {
    const YAML::Node doc = YAML::Load(std::string(piece));
    if (!doc.IsMap() || !YamlSpans(piece, 0).Collect(doc, true, 0, spans)) return false;
  } catch (const std::exception&) {
    return false;
  }
  out += ApplySpans(piece, spans, {.form = true, .json = false});
  return true;
}

// Where each document starts: a "---" line begins a new one. The library is
// given one document at a time (see the REST client's YAML reader).
std::vector<size_t> DocumentStarts(std::string_view text) {
  std::vector<size_t> starts = {0};
  for (size_t at = text.find("---"); at != std::string_view::npos; at = text.find("---", at + 3)) {
    if (at > 0 && text[at - 1] != '\n') continue;
    if (at + 3 < text.size() && !IsSpace(text[at + 3])) continue;
    if (at > 0) starts.push_back(at);
  }
  return starts;
}

enum class YamlResult { kNoCollection, kMasked, kTooDeep };

// Text that reads as YAML with a mapping or a list in it: its secret values
// masked, the rest by the text rules given.
YamlResult MaskYamlDocument(std::string_view text, TextRules rest, std::string& out) {
  std::vector<Span> spans;
  bool collection = false;
  const std::vector<size_t> starts = DocumentStarts(text);
  for (size_t d = 0; d < starts.size(); ++d) {
    const size_t end = d + 1 < starts.size() ? starts[d + 1] : text.size();
    YAML::Node doc;
    try {
      doc = YAML::Load(std::string(text.substr(starts[d], end - starts[d])));
    } catch (const std::exception&) {
      return YamlResult::kNoCollection;
    }
    if (!doc.IsMap() && !doc.IsSequence()) continue;
    collection = true;
    YamlSpans walk(text, starts[d]);
    try {
      if (!walk.Collect(doc, false, 0, spans)) return YamlResult::kTooDeep;
    } catch (const std::exception&) {
      return YamlResult::kTooDeep;
    }
  }
  if (!collection) return YamlResult::kNoCollection;
  out = ApplySpans(text, spans, rest);
  return YamlResult::kMasked;
}

// ---- Media types -----------------------------------------------------------

enum class Media { kJson, kForm, kYaml, kOther };

Media MediaOf(std::string_view content_type) {
  std::string type = Lower(TrimView(content_type.substr(0, content_type.find(';'))));
  if (type == "application/json" || (type.size() > 5 && type.compare(type.size() - 5, 5, "+json") == 0)) {
    return Media::kJson;
  }
  if (type == "application/x-www-form-urlencoded") return Media::kForm;
  if (type.find("yaml") != std::string::npos) return Media::kYaml;
  return Media::kOther;
}

constexpr TextRules kAllRules = {.form = true, .json = true, .lines = true};

std::string MaskBodyAs(std::string_view body, std::string_view content_type, bool free_text) {
  const Media media = MediaOf(content_type);
  if (media == Media::kForm) return MaskPairs(body, '&');
  std::string out;
  if (media != Media::kYaml) {
    switch (MaskJsonDocument(body, out)) {
      case JsonResult::kMasked: return out;
      case JsonResult::kTooDeep: return std::string(kMask);
      case JsonResult::kNotJson: break;
    }
    if (media == Media::kJson) return MaskText(body, kAllRules, 0);
  }
  // YAML, or text that reads as YAML; what is left of a log line still
  // goes through the form rule. The YAML reader takes many times a text's
  // size in memory: a text larger than any YAML a service sends is masked by
  // the text rules alone.
  out.clear();
  if (body.size() > kMaxYamlBytes) return MaskText(body, kAllRules, 0);
  switch (MaskYamlDocument(body, {.form = free_text, .json = false}, out)) {
    case YamlResult::kMasked: return out;
    case YamlResult::kTooDeep: return std::string(kMask);
    case YamlResult::kNoCollection: break;
  }
  return MaskText(body, kAllRules, 0);
}

// The parameters of an authentication challenge a trace may show.
bool IsHarmlessChallengeParam(std::string_view name) {
  for (std::string_view word : {"realm", "scope", "error", "error_description", "error_uri", "charset", "algorithm",
                                "qop", "stale", "domain"}) {
    if (EqualFold(name, word)) return true;
  }
  return false;
}

// "Scheme param=value, param="quoted", Scheme2 token68": the schemes and the
// harmless parameters stay, every other value is masked.
std::string MaskChallenge(std::string_view value) {
  std::string out;
  size_t i = 0;
  while (i < value.size()) {
    if (value[i] == ' ' || value[i] == '\t' || value[i] == ',') {
      out += value[i++];
      continue;
    }
    size_t word_end = i;
    while (word_end < value.size() && IsToken68Char(value[word_end])) ++word_end;
    if (word_end == i) {
      out += value[i++];
      continue;
    }
    // The first word after a scheme (a blank, no comma, before it) is a
    // credential (token68) unless it names a parameter with a value.
    const size_t last = out.find_last_not_of(' ');
    const bool after_scheme = !out.empty() && out.back() == ' ' && last != std::string::npos && out[last] != ',';
    size_t after = word_end;
    while (after < value.size() && value[after] == ' ') ++after;
    const bool param = after < value.size() && value[after] == '=' && after + 1 < value.size() &&
                       std::string_view("=, ").find(value[after + 1]) == std::string_view::npos;
    if (param) {
      // Its value is a token or a quoted string.
      size_t v = after + 1;
      while (v < value.size() && value[v] == ' ') ++v;
      size_t v_end = v;
      if (v < value.size() && value[v] == '"') {
        for (v_end = v + 1; v_end < value.size() && value[v_end] != '"'; ++v_end) {
          if (value[v_end] == '\\') ++v_end;
        }
        v_end = std::min(v_end + 1, value.size());
      } else {
        while (v_end < value.size() && value[v_end] != ',') ++v_end;
      }
      out.append(value.substr(i, v - i));
      if (IsHarmlessChallengeParam(value.substr(i, word_end - i))) out.append(value.substr(v, v_end - v));
      else out.append(kMask);
      i = v_end;
      continue;
    }
    if (after_scheme) {
      while (word_end < value.size() && value[word_end] == '=') ++word_end;
      out.append(kMask);
    } else {
      out.append(value.substr(i, word_end - i));
    }
    i = word_end;
  }
  return out;
}

}  // namespace

std::string MaskHeader(std::string_view name, std::string_view value) {
  if (IsSecretHeaderName(name)) return std::string(kMask);
  const std::string n = Lower(name);
  if (n == "www-authenticate" || n == "proxy-authenticate" || n == "authentication-info" ||
      n == "proxy-authentication-info") {
    return MaskChallenge(value);
  }
  if (n == "location" || n == "content-location" || n == "referer") return MaskUrl(value);
  return MaskText(value, {.form = true, .json = false}, 0);
}

std::string MaskUrl(std::string_view url) {
  std::string out;
  size_t at = 0;
  size_t scheme = 0;
  while (scheme < url.size() && IsSchemeChar(url[scheme])) ++scheme;
  if (scheme > 0 && url.substr(scheme, 3) == "://") {
    const size_t host = scheme + 3;
    size_t authority_end = url.find_first_of("/?#", host);
    if (authority_end == std::string_view::npos) authority_end = url.size();
    const size_t at_sign = url.substr(host, authority_end - host).rfind('@');
    out.append(url.substr(0, host));
    at = host;
    if (at_sign != std::string_view::npos) {
      const std::string_view userinfo = url.substr(host, at_sign);
      const size_t colon = userinfo.find(':');
      if (colon != std::string_view::npos) out.append(userinfo.substr(0, colon + 1)).append(kMask);
      else out.append(userinfo);
      at = host + at_sign;
    }
  }
  const size_t query = url.find_first_of("?#", at);
  if (query == std::string_view::npos) return out.append(url.substr(at));
  out.append(url.substr(at, query - at));
  const size_t fragment = url.find('#', query);
  if (url[query] == '?') {
    out += '?';
    const size_t query_end = fragment == std::string_view::npos ? url.size() : fragment;
    out += MaskPairs(url.substr(query + 1, query_end - query - 1), '&');
  }
  if (fragment != std::string_view::npos) {
    out += '#';
    out += MaskPairs(url.substr(fragment + 1), '&');
  }
  return out;
}

std::string MaskBody(std::string_view body, std::string_view content_type) {
  return MaskBodyAs(body, content_type, false);
}

std::string Sanitize(std::string_view text) { return MaskBodyAs(text, "", true); }

bool IsSecretKey(std::string_view key) {
  const std::string k = Lower(key);
  if (k == "token_type") return false;
  for (std::string_view word : {"password", "passcode", "secret", "token", "apikey", "api_key", "api-key"}) {
    if (k.find(word) != std::string::npos) return true;
  }
  return k.size() >= 3 && k.compare(k.size() - 3, 3, "key") == 0;
}

bool IsSecretHeaderName(std::string_view name) {
  const std::string n = Lower(name);
  if (n == "authorization" || n == "proxy-authorization" || n.rfind("x-auth", 0) == 0) return true;
  for (std::string_view word : {"password", "token", "secret", "key", "cookie"}) {
    if (n.find(word) != std::string::npos) return true;
  }
  return false;
}

// No text: a NUL byte, or a byte sequence that is not UTF-8 (a stray
// continuation byte, a cut sequence, a byte no UTF-8 text holds).
bool IsBinaryContent(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == 0) return true;
    size_t more = 0;
    if (c < 0x80) more = 0;
    else if (c >= 0xc2 && c <= 0xdf) more = 1;
    else if (c >= 0xe0 && c <= 0xef) more = 2;
    else if (c >= 0xf0 && c <= 0xf4) more = 3;
    else return true;
    if (more > 0 && i + more >= text.size()) return true;
    for (size_t k = 1; k <= more; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80) return true;
    }
    i += more + 1;
  }
  return false;
}

std::string ShowInTrace(std::string_view text, std::string_view type) {
  if (IsBinaryContent(text)) {
    return "[BINARY CONTENT: " + std::to_string(text.size()) + " BYTES" +
           (type.empty() ? "" : ", " + std::string(type)) + "]";
  }
  return terminal::EscapeControls(text);
}

}  // namespace lumora::hostsdk::trace
