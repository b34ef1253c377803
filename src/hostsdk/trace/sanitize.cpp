#include "hostsdk/trace/sanitize.h"

#include <re2/re2.h>

#include <cctype>
#include <cstdlib>
#include <utility>
#include <vector>

#include "hostsdk/terminal/controls.h"
#include "util/strings.h"

namespace lumora::hostsdk::trace {
namespace {

bool Contains(const std::string& text, std::string_view word) { return text.find(word) != std::string::npos; }

bool EndsWith(const std::string& text, std::string_view word) {
  return text.size() >= word.size() && text.compare(text.size() - word.size(), word.size(), word) == 0;
}

// JSON's short escapes ("\\n") and the controls they stand for, in order.
constexpr std::string_view kEscapeLetters = "btnfr";
constexpr std::string_view kEscapedControls = "\b\t\n\f\r";

// A key or a string's content as JSON means it: a key written with escapes
// ("api\u005fkey") names the same field as the plain one, and an escaped
// line break ends a form value as a plain one does.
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
      const size_t control = kEscapeLetters.find(c);
      out += control == std::string_view::npos ? c : kEscapedControls[control];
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
    // An indented YAML key ("  password: x", "- token: y") is such a line
    // too, after its indentation.
    size_t name_start = line.find_first_not_of(" \t");
    if (name_start == std::string_view::npos) name_start = 0;
    if (line.substr(name_start, 2) == "- ") name_start = line.find_first_not_of(" \t", name_start + 2);
    if (name_start == std::string_view::npos) name_start = 0;
    size_t name_end = name_start;
    while (name_end < line.size() && IsHeaderNameChar(line[name_end])) ++name_end;
    if (name_end > name_start && name_end < line.size() && line[name_end] == ':' &&
        IsSecretHeaderName(line.substr(name_start, name_end - name_start))) {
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

// The rules read bytes, not UTF-8: a body need not be valid UTF-8, and a
// byte that is not (password=\xffhunter2) must not end a secret's value
// before the rest of it.
const RE2::Options& ByteRules() {
  static const RE2::Options* options = [] {
    auto* o = new RE2::Options();
    o->set_encoding(RE2::Options::EncodingLatin1);
    return o;
  }();
  return *options;
}

const RE2& FormRule() {
  // A form value ends at "&" or white space (the rest of a request line);
  // a mask in it is taken whole wherever it stands ("x=[PRIVATE DATA
  // HIDDEN]" too), so masking twice changes nothing.
  static const RE2* form =
      new RE2(R"re((?i)(password|token|apikey|api_key|api-key|passcode|secret)=(?:\[PRIVATE DATA HIDDEN\]|[^&\s])*)re",
              ByteRules());
  return *form;
}

void AppendFormMasked(std::string& out, std::string_view text) {
  std::string piece(text);
  RE2::GlobalReplace(&piece, FormRule(), R"(\1=[PRIVATE DATA HIDDEN])");
  out += piece;
}

std::string MaskMixed(std::string_view text);

// The content of a JSON string as JSON writes it again: quotes, backslashes
// and control characters escaped.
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

// Bearer credentials, by the word before them.
void MaskBearer(std::string& text) {
  static const RE2* bearer = new RE2(R"re((?i)\b(bearer)[ \t]+[A-Za-z0-9\-._~+/]+=*)re", ByteRules());
  RE2::GlobalReplace(&text, *bearer, R"(\1 [PRIVATE DATA HIDDEN])");
}

// A string's content, read unescaped and masked as any text is: JSON
// written into it ("{\"password\":\"x\"}") by its keys, the rest by the
// form rule. What changed is written back escaped, and a second pass reads
// it the same way: a tab written back as "\u0009" still ends a form value,
// and "token=x{" keeps its "{" both times.
void AppendStringContentMasked(std::string& out, std::string_view content) {
  const bool escaped = content.find('\\') != std::string_view::npos;
  const std::string inner = escaped ? Unescape(content) : std::string(content);
  std::string masked = inner;
  // Content without escapes went through the bearer rule with the whole
  // text; an escape must hide nothing from it ("Bearer \\x" reads "Bearer x").
  if (escaped) MaskBearer(masked);
  masked = MaskMixed(masked);
  if (masked == inner) out.append(content);
  else out += EscapeJsonContent(masked);
}

struct StringSpan {
  size_t end;   // past the closing quote, or the end of the text
  bool closed;  // a cut string may end in an escaped quote, which closes nothing
};

// The string that opens at `at` (a quote).
StringSpan StringEnd(std::string_view text, size_t at) {
  for (size_t i = at + 1; i < text.size(); ++i) {
    if (text[i] == '\\') ++i;
    else if (text[i] == '"') return {i + 1, true};
  }
  return {text.size(), false};
}

bool IsJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A key whose number is as secret as its string; an expiry time under a
// token's key is only a time.
bool SecretWordKey(const std::string& key) { return IsSecretKey(key) && Lower(key).find("expir") == std::string::npos; }

constexpr std::string_view kMasked = kPrivateDataHidden;

// Index after the bare word at `i`: a number, true, false, null, or text
// that is no JSON. A value masked before, alone or as a form value
// ("[PRIVATE DATA HIDDEN]", "token=[PRIVATE DATA HIDDEN]"), is one word, so
// masking again does not read its bracket as an array.
size_t BareWordEnd(std::string_view text, size_t i) {
  size_t end = i;
  while (end < text.size() && !IsJsonSpace(text[end])) {
    if (text[end] == '[' && (end == i || text[end - 1] == '=') && text.substr(end, kMasked.size()) == kMasked) {
      end += kMasked.size();
      continue;
    }
    if (std::string_view("\"{}[],:").find(text[end]) != std::string_view::npos) break;
    ++end;
  }
  return end;
}

// Index after the word at `i`, where a word that opens with "'" is taken to
// its closing quote ('a b', 'x:y') as a single-quoted string: Python dicts
// and YAML flow maps write keys and values so. One that does not close on its
// line, or holds a double quote or a bracket, is an apostrophe in plain text
// and ends as any bare word. What masking writes never moves that end:
// - a double quote stops it even escaped, since a string opens there whose
//   masked content could otherwise change where this word closes;
// - an escaped line break stops it, since a masked form value may take the
//   backslash;
// - a form value masked in it ('apikey=[PRIVATE DATA HIDDEN]') is no
//   bracket; the mask anywhere else is, as it is in a bare word.
size_t WordEnd(std::string_view text, size_t i) {
  if (text[i] == '\'') {
    for (size_t j = i + 1; j < text.size(); ++j) {
      const char c = text[j];
      if (c == '\\' && j + 1 < text.size() && (text[j + 1] == '"' || text[j + 1] == '\n')) break;
      if (c == '\\') ++j;
      else if (c == '\'') return j + 1;
      else if (c == '[' && text[j - 1] == '=' && text.substr(j, kMasked.size()) == kMasked) j += kMasked.size() - 1;
      else if (std::string_view("\"{}[]\n").find(c) != std::string_view::npos) break;
    }
  }
  return BareWordEnd(text, i);
}

// A word as the form rule masks it: inside a single-quoted word the rule
// stays inside the quotes, as it does in a string, so a masked value never
// takes the closing quote and the next pass ends the word where this one did.
void AppendWordMasked(std::string& out, std::string_view word) {
  if (word.size() < 2 || word.front() != '\'' || word.back() != '\'') {
    AppendFormMasked(out, word);
    return;
  }
  out += '\'';
  AppendFormMasked(out, word.substr(1, word.size() - 2));
  out += '\'';
}

// Whether a ":" comes next, past white space: the word before it is a key.
bool ColonFollows(std::string_view text, size_t at) {
  while (at < text.size() && IsJsonSpace(text[at])) ++at;
  return at < text.size() && text[at] == ':';
}

// The key a bare or single-quoted word names.
std::string KeyOfWord(std::string_view word) {
  if (word.size() >= 2 && word.front() == '\'' && word.back() == '\'') word = word.substr(1, word.size() - 2);
  return Unescape(word);
}

// A masked value in place of the one read: written as
// "key":"[PRIVATE DATA HIDDEN]" however the pair was spaced when it follows
// its own key (`after_key`; `key_end` is where that key ends in `out`).
void AppendMaskedValue(std::string& out, bool after_key, size_t key_end) {
  if (after_key && key_end <= out.size()) {
    out.resize(key_end);
    out += ':';
  }
  out += '"';
  out += kPrivateDataHidden;
  out += '"';
}

struct Frame {
  bool object;
  bool secret;      // every string inside is masked
  bool expect_key;  // in an object: the next string is a key
  bool words;       // every bare word (number) inside is masked too: the
                    // value opened right after a secret key's colon
};

// The last key read and what has come since.
struct KeySeen {
  std::string key;
  size_t end = std::string::npos;  // in `out`, after the key
  bool only_colon = false;         // nothing but ":" and spaces since
  // A key in double quotes; a bare one keeps what follows it as it is: the
  // header-line rule would read "key:" joined on a line of its own.
  bool quoted = true;

  // `name` was read as the key of `top`, written up to the end of `out`.
  void Take(std::string name, const std::string& out, Frame& top, bool in_quotes) {
    key = std::move(name);
    end = out.size();
    only_colon = true;
    quoted = in_quotes;
    top.expect_key = false;
  }
  // A value under a secret key: masked after a quoted key, however spaced.
  void AppendMasked(std::string& out, const Frame& top) const {
    AppendMaskedValue(out, quoted && top.object && !top.secret && only_colon, end);
  }
};

// The string that opens at `i` (a quote) in `top`: a key, a masked value or
// a value whose content is masked by the form rule; returns its end.
size_t MaskString(std::string_view text, size_t i, Frame* top, KeySeen& seen, std::string& out) {
  const auto [end, closed] = StringEnd(text, i);
  const std::string_view raw = text.substr(i, end - i);
  const std::string_view content = raw.substr(1, raw.size() - (closed ? 2 : 1));
  if (top != nullptr && top->object && top->expect_key) {
    out.append(raw);
    seen.Take(Unescape(content), out, *top, true);
    return end;
  }
  if (top != nullptr && (top->secret || (top->object && IsSecretKey(seen.key)))) {
    seen.AppendMasked(out, *top);
  } else {
    // A URL's query in a value; the rule stays inside the quotes. JSON
    // held in the string is masked by its own keys.
    out += '"';
    AppendStringContentMasked(out, content);
    if (closed) out += '"';
  }
  seen.only_colon = false;
  return end;
}

// The bare or single-quoted word at `i` in `top`; returns its end.
size_t MaskWord(std::string_view text, size_t i, Frame* top, KeySeen& seen, std::string& out) {
  const size_t end = WordEnd(text, i);
  const std::string_view word = text.substr(i, end - i);
  if (top != nullptr && top->object && top->expect_key && end > i && ColonFollows(text, end)) {
    // A key written without double quotes ({password: x}, {'token': 'y'}).
    // It is named as masked: the next pass reads that text, and must find
    // the same key ({token=expir: 5} names no expiry time there).
    const size_t from = out.size();
    AppendWordMasked(out, word);
    seen.Take(KeyOfWord(std::string_view(out).substr(from)), out, *top, false);
    return end;
  }
  // A number (or any bare word) under a secret key is as secret as a
  // string there; an expiry time under a token's key is only a time.
  const bool secret_word =
      top != nullptr && (top->words || (top->object && seen.only_colon && SecretWordKey(seen.key)));
  if (end > i && secret_word) {
    seen.AppendMasked(out, *top);
    if (top->object && top->expect_key) {
      // Masked, a word in a key's place is a quoted string there, which the
      // next pass reads as the key: read it so now, so masking the masked
      // text again changes nothing.
      seen.Take(kPrivateDataHidden, out, *top, true);
      return end;
    }
  } else {
    AppendWordMasked(out, word);
  }
  seen.only_colon = false;
  return end;
}

// One JSON value that opens at `at` ("{" or "["), copied to `out` with every
// string under a secret key masked; returns the index after it. The scan
// knows strings and escapes, so text inside a value (a lone ":", "secret=",
// a quoted key) never changes where a key or a value is. It also takes
// broken or cut JSON (a trace shows only the start of a large body): a
// string that never closes is masked to its end when it is secret, and
// a value under a secret key is masked whole, strings nested in it too.
size_t MaskJsonValue(std::string_view text, size_t at, std::string& out) {
  std::vector<Frame> stack;
  KeySeen seen;
  size_t i = at;
  while (i < text.size()) {
    const char c = text[i];
    Frame* top = stack.empty() ? nullptr : &stack.back();
    if (c == '"') {
      i = MaskString(text, i, top, seen, out);
    } else if (top != nullptr && text.substr(i, kMasked.size()) == kMasked) {
      // The header-line rule's mask on a line of its own ("  key: [PRIVATE
      // DATA HIDDEN]"): a masked value, not an array, so the walk sees the
      // same value whichever rule masked it first.
      i = MaskWord(text, i, top, seen, out);
    } else if (c == '{' || c == '[') {
      const bool secret =
          top != nullptr && (top->secret || (top->object && !top->expect_key && IsSecretKey(seen.key)));
      const bool words =
          top != nullptr && (top->words || (top->object && seen.only_colon && SecretWordKey(seen.key)));
      stack.push_back({c == '{', secret, true, words});
      out += c;
      seen.only_colon = false;
      ++i;
    } else if (c == '}' || c == ']') {
      out += c;
      ++i;
      if (!stack.empty()) stack.pop_back();
      if (stack.empty()) return i;
      seen.only_colon = false;
    } else if (c == ',') {
      if (top != nullptr && top->object) top->expect_key = true;
      out += c;
      seen.only_colon = false;
      ++i;
    } else if (c == ':' || IsJsonSpace(c)) {
      out += c;
      ++i;
    } else {
      i = MaskWord(text, i, top, seen, out);
    }
  }
  return i;
}

// Whether the form name that ends at the "=" at `eq` is one the form rule
// masks: its value is masked whole, braces and all ("token={abc}").
bool SecretFormNameBefore(std::string_view text, size_t eq) {
  size_t start = eq;
  while (start > 0 && (std::isalnum(static_cast<unsigned char>(text[start - 1])) != 0 || text[start - 1] == '_' ||
                       text[start - 1] == '-')) {
    --start;
  }
  const std::string name = Lower(text.substr(start, eq - start));
  for (std::string_view word : {"password", "token", "apikey", "api_key", "api-key", "passcode", "secret"}) {
    if (EndsWith(name, word)) return true;
  }
  return false;
}

// Text that may hold JSON anywhere (a body, a log line with an answer in
// it): JSON values are masked by their keys, the text around them by the
// form rule. A bracket right after "=" or a word is part of that text
// (a query's "filter[name]=x"), not the start of a value.
std::string MaskMixed(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t plain = 0;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    // An object opens anywhere but as a form value; a bracket only where no
    // word or "=" comes right before it.
    const bool opens =
        i == 0 || (c == '{' && (text[i - 1] != '=' || !SecretFormNameBefore(text, i - 1))) ||
        (c == '[' && !(std::isalnum(static_cast<unsigned char>(text[i - 1])) != 0 ||
                       std::string_view("=_-.%").find(text[i - 1]) != std::string_view::npos));
    if (c != '{' && c != '[') {
      ++i;
      continue;
    }
    if (!opens) {
      ++i;
      continue;
    }
    AppendFormMasked(out, text.substr(plain, i - plain));
    i = MaskJsonValue(text, i, out);
    plain = i;
  }
  AppendFormMasked(out, text.substr(plain));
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
  for (std::string_view word : {"password", "token", "secret", "key", "cookie"}) {
    if (Contains(n, word)) return true;
  }
  return false;
}

std::string Sanitize(std::string_view text) {
  // Masking is decided on keys and names, never on text inside a value:
  // header lines by their name, JSON strings by their key, and the form rule
  // only on text outside JSON strings or within one string's own content.
  // The credential follows on the same line: a bearer word at a line's end
  // does not take the next line's header name. Bearer credentials go before
  // the JSON walk: the walk then reads the text it will read again when a
  // masked trace is masked once more ("Bearer e[" and "Bearer [...][" would
  // otherwise open different values).
  std::string out = MaskHeaderLines(text);
  MaskBearer(out);
  return MaskMixed(out);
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
