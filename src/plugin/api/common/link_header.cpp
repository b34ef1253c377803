/*
 * Parses a Link header value with a small cursor scanner. Each link is a <uri> followed by
 * ;name=value parameters, where a value is a token or a quoted string. Parsing stops at the first
 * malformed piece and returns the links read so far. The rel parameter is then split into
 * lower-cased rels.
 */
#include "plugin/api/common/link_header.h"

#include <cctype>

#include "util/strings.h"

namespace lumora::api {

namespace {

class Scanner {
 public:
  explicit Scanner(std::string_view s) : s_(s) {}
  void SkipSpace() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t')) ++i_;
  }
  bool AtEnd() const { return i_ >= s_.size(); }
  char Peek() const { return AtEnd() ? '\0' : s_[i_]; }
  bool Eat(char c) {
    SkipSpace();
    if (Peek() != c) return false;
    ++i_;
    return true;
  }
  // On success this returns the text before c and leaves the cursor just past c.
  std::string Until(char c) {
    const size_t end = s_.find(c, i_);
    if (end == std::string_view::npos) {
      i_ = s_.size() + 1;  // marks failure
      return "";
    }
    std::string out(s_.substr(i_, end - i_));
    i_ = end + 1;
    return out;
  }
  bool Failed() const { return i_ > s_.size(); }
  // RFC 7230 token characters.
  std::string Token() {
    SkipSpace();
    const size_t start = i_;
    while (!AtEnd() && (std::isalnum(static_cast<unsigned char>(Peek())) ||
                        std::string_view("!#$%&'*+-.^_`|~/:").find(Peek()) != std::string_view::npos)) {
      ++i_;
    }
    return std::string(s_.substr(start, i_ - start));
  }
  bool Quoted(std::string* out) {
    if (!Eat('"')) return false;
    for (; !AtEnd(); ++i_) {
      // A backslash takes the next character literally, so "a\"b" yields a"b; a lone backslash at
      // the very end is copied as it is.
      if (s_[i_] == '\\' && i_ + 1 < s_.size()) {
        *out += s_[++i_];
      } else if (s_[i_] == '"') {
        ++i_;
        return true;
      } else {
        *out += s_[i_];
      }
    }
    // The input ended before a closing quote.
    return false;
  }

 private:
  std::string_view s_;
  size_t i_ = 0;
};

}  // namespace

std::vector<LinkValue> ParseLinkHeader(std::string_view header) {
  std::vector<LinkValue> links;
  Scanner in(header);
  while (true) {
    // Empty elements such as ",, <a>" are skipped.
    while (in.Eat(',')) {
    }
    in.SkipSpace();
    if (in.AtEnd()) return links;
    if (!in.Eat('<')) return links;
    LinkValue link;
    link.uri = in.Until('>');
    if (in.Failed()) return links;
    while (in.Eat(';')) {
      const std::string name = Lower(in.Token());
      if (name.empty()) return links;
      std::string value;
      // A parameter without '=' is stored with an empty value.
      if (in.Eat('=')) {
        in.SkipSpace();
        if (in.Peek() == '"') {
          if (!in.Quoted(&value)) return links;
        } else {
          value = in.Token();
        }
      }
      // The first occurrence of a parameter counts.
      link.params.emplace(name, value);
    }
    in.SkipSpace();
    // Trailing text such as "<a> junk" ends the parse, and that link is dropped.
    if (!in.AtEnd() && in.Peek() != ',') return links;
    // For rel="Next  Last", rels become ["next", "last"]; the empty part between the two blanks is
    // skipped.
    const std::string rel = Lower(link.params.count("rel") ? link.params["rel"] : "");
    size_t start = 0;
    while (start < rel.size()) {
      const size_t end = rel.find_first_of(" \t", start);
      const std::string part = rel.substr(start, end == std::string::npos ? end : end - start);
      if (!part.empty()) link.rels.push_back(part);
      if (end == std::string::npos) break;
      start = end + 1;
    }
    links.push_back(std::move(link));
  }
}

}  // namespace lumora::api
