/*
 * Parses a catalogue's JSON text with a single forward cursor and serves lookups in it. Parse
 * hands a Reader the catalogue's map. The Reader moves one offset through the text, and any
 * failure stops the parse with an error that names the offset reached. Translate looks an id up
 * with Find and passes the text to FillPlaceholders, which fills only well-formed "{{.Name}}"
 * fields and copies everything else unchanged.
 */
#include "plugin/i18n/catalogue.h"

#include <cstdint>

namespace lumora::i18n {
namespace {

// The catalogue is parsed on every start, so a small dedicated reader for
// its fixed shape is used instead of building a general JSON document.
class Reader {
 public:
  explicit Reader(std::string_view s) : s_(s) {}

  // Accepts only an array of entry objects with whitespace between tokens. An empty array "[ ]"
  // gives an empty map, and End rejects anything but whitespace after the closing bracket.
  Status ReadInto(std::unordered_map<std::string, std::string>* out) {
    SkipSpace();
    if (!Eat('[')) return Fail("expected '['");
    SkipSpace();
    if (Eat(']')) return End();
    while (true) {
      std::string id, translation;
      // The entry is assigned into the map rather than inserted, so when an id repeats, the later
      // entry replaces the earlier one.
      if (auto err = ReadEntry(&id, &translation)) return err;
      (*out)[std::move(id)] = std::move(translation);
      SkipSpace();
      if (Eat(']')) return End();
      if (!Eat(',')) return Fail("expected ',' or ']'");
      SkipSpace();
    }
  }

 private:
  // Keys other than "id" and "translation" are read and dropped, and a repeated key keeps its last
  // value. An empty object "{}" fails the final check because neither key was seen.
  Status ReadEntry(std::string* id, std::string* translation) {
    if (!Eat('{')) return Fail("expected '{'");
    bool has_id = false, has_translation = false;
    SkipSpace();
    if (!Eat('}')) {
      while (true) {
        std::string key, value;
        SkipSpace();
        if (auto err = ReadString(&key)) return err;
        SkipSpace();
        if (!Eat(':')) return Fail("expected ':'");
        SkipSpace();
        if (auto err = ReadString(&value)) return err;
        if (key == "id") {
          *id = std::move(value);
          has_id = true;
        } else if (key == "translation") {
          *translation = std::move(value);
          has_translation = true;
        }
        SkipSpace();
        if (Eat('}')) break;
        if (!Eat(',')) return Fail("expected ',' or '}'");
      }
    }
    if (!has_id || !has_translation) return Fail("entry without \"id\" or \"translation\"");
    return std::nullopt;
  }

  // Appends to `out` rather than replacing it. Runs of plain characters are copied in one append,
  // and escapes are decoded one at a time. Raw bytes below 0x20 are rejected, while bytes of 0x80
  // and above are copied as they are.
  Status ReadString(std::string* out) {
    if (!Eat('"')) return Fail("expected a string");
    while (true) {
      size_t start = p_;
      while (p_ < s_.size() && s_[p_] != '"' && s_[p_] != '\\' &&
             static_cast<unsigned char>(s_[p_]) >= 0x20) {
        ++p_;
      }
      out->append(s_.substr(start, p_ - start));
      if (p_ >= s_.size()) return Fail("unterminated string");
      char c = s_[p_++];
      if (c == '"') return std::nullopt;
      if (c != '\\') return Fail("control character in string");
      if (p_ >= s_.size()) return Fail("unterminated string");
      switch (char e = s_[p_++]) {
        case '"': case '\\': case '/': out->push_back(e); break;
        case 'b': out->push_back('\b'); break;
        case 'f': out->push_back('\f'); break;
        case 'n': out->push_back('\n'); break;
        case 'r': out->push_back('\r'); break;
        case 't': out->push_back('\t'); break;
        case 'u': {
          uint32_t cp = 0;
          if (auto err = ReadHex4(&cp)) return err;
          if (cp >= 0xD800 && cp < 0xDC00 && s_.substr(p_, 2) == "\\u") {
            p_ += 2;
            uint32_t low = 0;
            if (auto err = ReadHex4(&low)) return err;
            if (low >= 0xDC00 && low < 0xE000) {
              cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            } else {
              AppendUtf8(0xFFFD, out);
              cp = low;
            }
          }
          // Any surrogate still unpaired here, high or low, is written as U+FFFD, so the output
          // never holds an encoded surrogate.
          if (cp >= 0xD800 && cp < 0xE000) cp = 0xFFFD;
          AppendUtf8(cp, out);
          break;
        }
        default: return Fail("invalid escape");
      }
    }
  }

  // Adds into *cp, so callers start it at 0. Digits in either letter case are accepted, and if
  // fewer than four characters are left it fails before reading any of them.
  Status ReadHex4(uint32_t* cp) {
    if (p_ + 4 > s_.size()) return Fail("short \\u escape");
    for (int i = 0; i < 4; ++i) {
      char c = s_[p_++];
      int v = (c >= '0' && c <= '9') ? c - '0'
              : (c >= 'a' && c <= 'f') ? c - 'a' + 10
              : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
      if (v < 0) return Fail("invalid \\u escape");
      *cp = *cp * 16 + static_cast<uint32_t>(v);
    }
    return std::nullopt;
  }

  // UTF-8 by size: below 0x80 one byte, below 0x800 two, below 0x10000 three, otherwise four. For
  // example, 0xE9 gives 0xC3 0xA9.
  static void AppendUtf8(uint32_t cp, std::string* out) {
    if (cp < 0x80) {
      out->push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }

  Status End() {
    SkipSpace();
    if (p_ != s_.size()) return Fail("unexpected data after the catalogue");
    return std::nullopt;
  }
  // Only space, newline, carriage return and tab count as whitespace.
  void SkipSpace() {
    while (p_ < s_.size() && (s_[p_] == ' ' || s_[p_] == '\n' || s_[p_] == '\r' || s_[p_] == '\t')) ++p_;
  }
  bool Eat(char c) {
    if (p_ < s_.size() && s_[p_] == c) {
      ++p_;
      return true;
    }
    return false;
  }
  Status Fail(const std::string& what) const {
    return Error{"invalid catalogue at offset " + std::to_string(p_) + ": " + what};
  }

  std::string_view s_;
  size_t p_ = 0;
};

bool IsIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsIdent(char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }

// Strips spaces only, so "{{ .Name }}" counts as a field, but a tab before the dot makes it
// literal text.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

}  // namespace

Expected<Catalogue> Catalogue::Parse(std::string_view json) {
  Catalogue c;
  // A size hint for the map only; the catalogue may hold any number of entries.
  c.texts_.reserve(1024);
  if (auto err = Reader(json).ReadInto(&c.texts_)) return *err;
  return c;
}

// Builds a std::string key for each lookup, because the map is keyed by std::string.
const std::string* Catalogue::Find(std::string_view id) const {
  auto it = texts_.find(std::string(id));
  return it == texts_.end() ? nullptr : &it->second;
}

// Returns the text unchanged when it has no "{{". Otherwise `done` marks how much of `text` has
// been copied out: each field copies the stretch before it plus its value, then moves `done` past
// its "}}". Example: "Hi {{ .Name }}, {{x}}" with Name=Bo gives "Hi Bo, {{x}}".
std::string FillPlaceholders(std::string_view text, const Args& args) {
  size_t open = text.find("{{");
  if (open == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size() + 32);
  size_t done = 0;
  while (open != std::string_view::npos) {
    size_t close = text.find("}}", open + 2);
    // A "{{" with no later "}}" ends the search, and the final append copies the rest of the text,
    // that "{{" included, unchanged.
    if (close == std::string_view::npos) break;
    std::string_view inner = Trim(text.substr(open + 2, close - open - 2));
    // A field is a dot followed by an identifier that does not start with a digit, so "{{.1x}}"
    // and "{{.}}" stay literal.
    bool field = inner.size() >= 2 && inner[0] == '.' && IsIdentStart(inner[1]);
    for (size_t i = 1; field && i < inner.size(); ++i) field = IsIdent(inner[i]);
    if (field) {
      out.append(text.substr(done, open - done));
      auto it = args.find(std::string(inner.substr(1)));
      out.append(it == args.end() ? "<no value>" : it->second);
      done = close + 2;
      open = text.find("{{", done);
    } else {
      // A non-field is skipped by searching again just after its opening braces, so a "{{" inside
      // it can still start a field: "{{a {{.N}}" keeps "{{a " and fills N.
      open = text.find("{{", open + 2);
    }
  }
  out.append(text.substr(done));
  return out;
}

std::string Translate(const Catalogue& catalogue, std::string_view id, const Args& args) {
  const std::string* text = catalogue.Find(id);
  // An unknown id is returned as it is, with no placeholder filling.
  if (text == nullptr) return std::string(id);
  return FillPlaceholders(*text, args);
}

}  // namespace lumora::i18n
