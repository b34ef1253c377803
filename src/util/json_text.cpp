#include "util/json_text.h"

#include <array>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace lumora {
namespace {

// "<", ">" and "&" can only occur inside string literals of JSON text, so a
// plain substitution over the whole dump is exact.
std::string EscapeHtml(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 16);
  for (char c : text) {
    switch (c) {
      case '<': out += "\\u003c"; break;
      case '>': out += "\\u003e"; break;
      case '&': out += "\\u0026"; break;
      default: out += c;
    }
  }
  return out;
}

// The length of the well-formed UTF-8 sequence starting at text[i] (lead
// byte 0x80 or above), or 0 when it is not one. Well-formed as Unicode's
// table of byte sequences defines it: no overlong forms, no surrogates,
// nothing above U+10FFFF.
size_t Utf8Length(std::string_view text, size_t i) {
  auto in = [](unsigned char c, unsigned char lo, unsigned char hi) { return c >= lo && c <= hi; };
  auto b = [&](size_t k) -> unsigned char { return i + k < text.size() ? text[i + k] : 0; };
  unsigned char c = b(0);
  if (in(c, 0xC2, 0xDF)) return in(b(1), 0x80, 0xBF) ? 2 : 0;
  if (in(c, 0xE0, 0xEF)) {
    unsigned char lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
    return in(b(1), lo, hi) && in(b(2), 0x80, 0xBF) ? 3 : 0;
  }
  if (in(c, 0xF0, 0xF4)) {
    unsigned char lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
    return in(b(1), lo, hi) && in(b(2), 0x80, 0xBF) && in(b(3), 0x80, 0xBF) ? 4 : 0;
  }
  return 0;
}

// Bytes that go into a string literal as they are: ASCII from 0x20 up,
// except '"', '\\', '<', '>' and '&'.
constexpr auto kPlain = [] {
  std::array<bool, 256> plain{};
  for (int c = 0x20; c < 0x80; ++c) plain[c] = c != '"' && c != '\\' && c != '<' && c != '>' && c != '&';
  return plain;
}();

// Copies the plain bytes from text[i] on to `out` and returns the index of
// the first byte that is not plain (or the end). Sixteen bytes at a time
// where the processor allows, stored whole before they are checked (the
// caller's room covers it): the answers written through here are mostly long
// runs of plain text.
size_t CopyPlain(std::string_view text, size_t i, char*& out) {
#ifdef __SSE2__
  const __m128i below = _mm_set1_epi8(0x20);
  const __m128i quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\');
  const __m128i lt = _mm_set1_epi8('<'), gt = _mm_set1_epi8('>'), amp = _mm_set1_epi8('&');
  while (i + 16 <= text.size()) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v);
    // A signed comparison: bytes of 0x80 and above count as negative, so
    // they are "below 0x20" along with the control characters.
    __m128i hit = _mm_or_si128(_mm_cmplt_epi8(v, below),
                               _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)),
                                            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, lt), _mm_cmpeq_epi8(v, gt)),
                                                         _mm_cmpeq_epi8(v, amp))));
    if (int mask = _mm_movemask_epi8(hit)) {
      const size_t plain = static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
      out += plain;
      return i + plain;
    }
    i += 16;
    out += 16;
  }
#endif
  while (i < text.size() && kPlain[static_cast<unsigned char>(text[i])]) *out++ = text[i++];
  return i;
}

}  // namespace

char* WriteJsonString(char* out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  // One pass that checks, copies and escapes together: the metadata answer
  // writes some fifty kilobytes of text through here at every start.
  char* const start = out;
  auto put = [&out](std::string_view s) {
    std::memcpy(out, s.data(), s.size());
    out += s.size();
  };
  const auto* u = reinterpret_cast<const unsigned char*>(text.data());
  *out++ = '"';
  size_t i = 0;
  while ((i = CopyPlain(text, i, out)) < text.size()) {
    unsigned char c = u[i];
    if (c >= 0x80) {
      // Non-ASCII text comes in runs (a Japanese answer is mostly such),
      // nearly all of three-byte characters without a special case; a run
      // is checked whole, then copied at once.
      const size_t run = i;
      do {
        if (u[i] >= 0xE1 && u[i] != 0xED && u[i] <= 0xEF && i + 2 < text.size() && (u[i + 1] & 0xC0) == 0x80 &&
            (u[i + 2] & 0xC0) == 0x80) {
          i += 3;
          continue;
        }
        const size_t len = Utf8Length(text, i);
        if (len == 0) {
          // Invalid bytes are replaced the way the library does it.
          out = start;
          put(DumpJson(nlohmann::json(std::string(text))));
          return out;
        }
        i += len;
      } while (i < text.size() && u[i] >= 0x80);
      put(text.substr(run, i - run));
      continue;
    }
    switch (c) {
      case '"': put("\\\""); break;
      case '\\': put("\\\\"); break;
      case '\b': put("\\b"); break;
      case '\f': put("\\f"); break;
      case '\n': put("\\n"); break;
      case '\r': put("\\r"); break;
      case '\t': put("\\t"); break;
      case '<': put("\\u003c"); break;
      case '>': put("\\u003e"); break;
      case '&': put("\\u0026"); break;
      default:
        put("\\u00");
        *out++ = kHex[c >> 4];
        *out++ = kHex[c & 0xF];
    }
    ++i;
  }
  *out++ = '"';
  return out;
}

void AppendJsonString(std::string& out, std::string_view text) {
  const size_t at = out.size();
  out.resize(at + JsonStringBound(text.size()));
  out.resize(static_cast<size_t>(WriteJsonString(out.data() + at, text) - out.data()));
}

std::string DumpJson(const nlohmann::json& value, int indent) {
  return EscapeHtml(value.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace));
}

std::string DumpJson(const nlohmann::ordered_json& value, int indent) {
  return EscapeHtml(value.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

}  // namespace lumora
