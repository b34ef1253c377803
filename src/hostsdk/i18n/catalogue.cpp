/*
 * Parses and serves message catalogues in two forms. Parse runs a small Reader over a JSON array
 * of id/translation objects. It checks the escapes but keeps the texts escaped, and indexes them
 * by views into the JSON string held in the shared Data; Lookup unescapes a text only when it is
 * asked for. FromTable instead views a build-time table whose open-addressed slots Lookup probes
 * with IdHash. Fill replaces "{{.Name}}" fields, and both Translate overloads go through
 * TranslateWith, which skips filling and copying where it can and returns the id itself when there
 * is no entry.
 */
#include "hostsdk/i18n/catalogue.h"

#include <cstdint>

#include "util/strings.h"

namespace lumora::hostsdk::i18n {
namespace {

// The catalogue is read on every start, so a small dedicated reader for
// its fixed shape indexes it in place instead of building a JSON document.
struct RawString {
  std::string_view raw;  // between the quotes, escapes untouched
  bool escaped = false;
};

// Encodes a code point as one to four UTF-8 bytes: U+00E9 gives 0xC3 0xA9 (0xC0|0x03, then
// 0x80|0x29).
void AppendUtf8(uint32_t cp, std::string* out) {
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

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

uint32_t Hex4(std::string_view s) {
  uint32_t v = 0;
  // Unescape only passes views that the Reader has already checked to hold four hex digits, so
  // HexValue never yields -1 here.
  for (char c : s.substr(0, 4)) v = v * 16 + static_cast<uint32_t>(HexValue(c));
  return v;
}

// Decodes a string body the reader has already checked.
std::string Unescape(std::string_view raw) {
  std::string out;
  out.reserve(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '\\') {
      out.push_back(raw[i]);
      continue;
    }
    // The Reader makes sure a backslash in a raw string is always followed by its escape
    // character, so raw[++i] stays in range.
    switch (char e = raw[++i]) {
      case 'b': out.push_back('\b'); break;
      case 'f': out.push_back('\f'); break;
      case 'n': out.push_back('\n'); break;
      case 'r': out.push_back('\r'); break;
      case 't': out.push_back('\t'); break;
      case 'u': {
        uint32_t cp = Hex4(raw.substr(i + 1));
        i += 4;
        if (cp >= 0xD800 && cp < 0xDC00 && raw.substr(i + 1, 2) == "\\u") {
          uint32_t low = Hex4(raw.substr(i + 3));
          if (low >= 0xDC00 && low < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            i += 6;
          }
        }
        // A surrogate left unpaired, high or low, is written as U+FFFD instead of as a surrogate
        // encoded in UTF-8.
        AppendUtf8(cp >= 0xD800 && cp < 0xE000 ? 0xFFFD : cp, &out);
        break;
      }
      default: out.push_back(e); break;  // '"', '\\' and '/'
    }
  }
  return out;
}

// Reads the catalogue in one pass, with p_ as the byte offset reached so far. It records views
// into the input, so the input must outlive them; Parse gives it data->json for that reason.
class Reader {
 public:
  explicit Reader(std::string_view s) : s_(s) {}

  template <class OnEntry>
  Status Read(OnEntry on_entry) {
    SkipSpace();
    if (!Eat('[')) return Fail("expected '['");
    SkipSpace();
    if (Eat(']')) return End();
    while (true) {
      RawString id, translation;
      // Status is empty on success, so any value it holds is an error to pass up.
      if (auto err = ReadEntry(&id, &translation)) return err;
      on_entry(id, translation);
      SkipSpace();
      if (Eat(']')) return End();
      if (!Eat(',')) return Fail("expected ',' or ']'");
      SkipSpace();
    }
  }

 private:
  Status ReadEntry(RawString* id, RawString* translation) {
    if (!Eat('{')) return Fail("expected '{'");
    bool has_id = false, has_translation = false;
    SkipSpace();
    // An empty object gets past this point but then fails the id/translation check below.
    if (!Eat('}')) {
      while (true) {
        RawString key, value;
        SkipSpace();
        if (auto err = ReadString(&key)) return err;
        SkipSpace();
        if (!Eat(':')) return Fail("expected ':'");
        SkipSpace();
        if (auto err = ReadString(&value)) return err;
        // Keys are compared on their raw, still-escaped bytes. Other keys are read and ignored,
        // and a repeated key keeps its last value. Every value must be a string, or ReadString
        // fails.
        if (key.raw == "id") {
          *id = value;
          has_id = true;
        } else if (key.raw == "translation") {
          *translation = value;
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

  Status ReadString(RawString* out) {
    if (!Eat('"')) return Fail("expected a string");
    size_t start = p_;
    while (true) {
      // Skips plain bytes and stops at a quote, a backslash, or a control byte below 0x20, which
      // is not allowed unescaped.
      while (p_ < s_.size() && s_[p_] != '"' && s_[p_] != '\\' &&
             static_cast<unsigned char>(s_[p_]) >= 0x20) {
        ++p_;
      }
      if (p_ >= s_.size()) return Fail("unterminated string");
      char c = s_[p_++];
      if (c == '"') {
        // The view leaves out both quotes; p_ is already past the closing one.
        out->raw = s_.substr(start, p_ - 1 - start);
        return std::nullopt;
      }
      if (c != '\\') return Fail("control character in string");
      out->escaped = true;
      if (p_ >= s_.size()) return Fail("unterminated string");
      char e = s_[p_++];
      if (e == 'u') {
        // Only checks that the four hex digits are there and advances past them; pairing of
        // surrogates is left to Unescape.
        for (int i = 0; i < 4; ++i, ++p_) {
          if (p_ >= s_.size() || HexValue(s_[p_]) < 0) return Fail("invalid \\u escape");
        }
      } else if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos) {
        return Fail("invalid escape");
      }
    }
  }

  Status End() {
    SkipSpace();
    // Whitespace after the closing ']' is allowed; anything else fails.
    if (p_ != s_.size()) return Fail("unexpected data after the catalogue");
    return std::nullopt;
  }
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
    // The offset is p_ at the moment of failure: mostly the byte that was not accepted, or the one
    // after an escape that was rejected.
    return Error{"invalid catalogue at offset " + std::to_string(p_) + ": " + what};
  }

  std::string_view s_;
  size_t p_ = 0;
};

bool IsIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsIdent(char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }

}  // namespace

// The JSON is moved into a heap Data owned through a shared_ptr, so the views in index stay valid
// while copies of the Catalogue share it.
Expected<Catalogue> Catalogue::Parse(std::string json) {
  auto data = std::make_shared<Data>();
  data->json = std::move(json);
  data->index.reserve(1024);
  Status err = Reader(data->json).Read([&](const RawString& id, const RawString& translation) {
    std::string_view key = id.raw;
    // An escaped id is decoded once so that lookups compare plain text. The deque does not move
    // its stored strings when more are added, so this view stays valid.
    if (id.escaped) key = data->unescaped_ids.emplace_back(Unescape(id.raw));
    // Later entries win, as a plain assignment would have it.
    data->index[key] = translation.raw;
  });
  // On failure the partly built Data is dropped together with its views.
  if (err) return *err;
  Catalogue c;
  c.data_ = std::move(data);
  return c;
}

Catalogue Catalogue::FromTable(const char* text, const std::uint32_t* entries, std::size_t count,
                               const std::uint32_t* slots, std::size_t slot_count) {
  Catalogue c;
  c.table_ = Table{text, entries, count, slots, slot_count};
  return c;
}

std::size_t Catalogue::size() const {
  // Parse sets only data_ and FromTable sets only table_, so a non-null table decides which store
  // answers.
  if (table_.entries) return table_.count;
  return data_ ? data_->index.size() : 0;
}

bool Catalogue::Lookup(std::string_view id, std::string_view* text, std::string* scratch) const {
  if (table_.entries) {
    // A metadata answer looks up hundreds of texts: one hash and mostly one
    // comparison each, where a binary search would compare ten times.
    const size_t mask = table_.slot_count - 1;
    // Linear probing starts at the hash's low bits; the mask works because slot_count is a power
    // of two. The loop ends only at an empty slot or a match, so the table must keep at least one
    // empty slot.
    for (size_t i = IdHash(id) & mask;; i = (i + 1) & mask) {
      std::uint32_t slot = table_.slots[i];
      // Slots hold the entry number + 1, so 0 marks an empty slot and entry 0 is stored as 1.
      if (slot == 0) return false;
      if (table_.Id(slot - 1) == id) {
        *text = table_.Text(slot - 1);
        return true;
      }
    }
  }
  if (!data_) return false;
  auto it = data_->index.find(id);
  if (it == data_->index.end()) return false;
  *scratch = Unescape(it->second);
  *text = *scratch;
  return true;
}

std::optional<std::string> Catalogue::Find(std::string_view id) const {
  std::string scratch;
  std::string_view text;
  if (!Lookup(id, &text, &scratch)) return std::nullopt;
  // When the text was decoded into scratch, scratch itself is returned and moved out rather than
  // copied again.
  if (text.data() == scratch.data()) return scratch;
  return std::string(text);
}

std::vector<std::string> Catalogue::Ids() const {
  std::vector<std::string> ids;
  // table_.count is zero for a parsed catalogue, so only one of the two loops adds ids. Parsed ids
  // come in hash-map order, not sorted.
  for (size_t i = 0; i < table_.count; ++i) ids.emplace_back(table_.Id(i));
  if (data_) {
    for (const auto& [id, text] : data_->index) ids.emplace_back(id);
  }
  return ids;
}

namespace {

// `value(name)` gives the text for "{{.name}}", or nullptr for none.
template <class Value>
std::string Fill(std::string_view text, Value value) {
  // Text with no "{{" is copied as it is, without building the output piece by piece.
  size_t open = text.find("{{");
  if (open == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size() + 32);
  size_t done = 0;
  while (open != std::string_view::npos) {
    size_t close = text.find("}}", open + 2);
    // An unclosed "{{" ends the scan, and everything from done on is copied verbatim.
    if (close == std::string_view::npos) break;
    std::string_view inner = TrimView(text.substr(open + 2, close - open - 2), " ");
    // After trimming blanks, only a dot followed by an identifier counts: "{{ .Name }}" is filled,
    // while "{{Name}}" and "{{.1x}}" stay as written.
    bool field = inner.size() >= 2 && inner[0] == '.' && IsIdentStart(inner[1]);
    for (size_t i = 1; field && i < inner.size(); ++i) field = IsIdent(inner[i]);
    if (field) {
      out.append(text.substr(done, open - done));
      // The dot is dropped from the name passed in. The returned pointer is read right away, so it
      // must point at storage that outlives the callback.
      const std::string_view* found = value(inner.substr(1));
      out.append(found ? *found : std::string_view("<no value>"));
      done = close + 2;
      open = text.find("{{", done);
    } else {
      // A "{{" that is not a field stays in the output because done does not move; the search
      // resumes two bytes after it.
      open = text.find("{{", open + 2);
    }
  }
  out.append(text.substr(done));
  return out;
}

// The text of `id` filled by `value`, or `id` itself when there is none.
template <class Value>
std::string TranslateWith(const Catalogue& catalogue, std::string_view id, Value value) {
  std::string scratch;
  std::string_view text;
  // An unknown id comes back as it is, with no fields filled.
  if (!catalogue.Lookup(id, &text, &scratch)) return std::string(id);
  // Most texts hold no placeholder: they are copied once, or handed over.
  if (text.find("{{") == std::string_view::npos) {
    // A text decoded into scratch is handed over by move; a table text is copied once.
    if (text.data() == scratch.data()) return scratch;
    return std::string(text);
  }
  return Fill(text, value);
}

}  // namespace

std::string FillPlaceholders(std::string_view text, const Args& args) {
  std::string_view found;
  return Fill(text, [&](std::string_view name) -> const std::string_view* {
    auto it = args.find(std::string(name));
    if (it == args.end()) return nullptr;
    // found lives outside the lambda so that the pointer returned to Fill stays valid after the
    // call.
    found = it->second;
    return &found;
  });
}

std::string Translate(const Catalogue& catalogue, std::string_view id, const Args& args) {
  std::string_view found;
  return TranslateWith(catalogue, id, [&](std::string_view name) -> const std::string_view* {
    auto it = args.find(std::string(name));
    if (it == args.end()) return nullptr;
    found = it->second;
    return &found;
  });
}

std::string Translate(const Catalogue& catalogue, std::string_view id, std::string_view name,
                      std::string_view value) {
  // Only the field called `name` gets a value; any other field becomes "<no value>".
  return TranslateWith(catalogue, id,
                       [&](std::string_view asked) { return asked == name ? &value : nullptr; });
}

}  // namespace lumora::hostsdk::i18n
