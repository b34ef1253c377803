#include "plugin/models/wire_codec.h"

#include <charconv>
#include <system_error>
#include <cstdlib>

namespace lumora::models {

namespace detail {

std::string JoinWhere(std::string_view record, std::string_view key) {
  std::string out(record);
  out += '.';
  out += key;
  return out;
}

Error TypeError(std::string_view found, std::string_view where, std::string_view type) {
  std::string text = "json: cannot unmarshal ";
  text += found;
  text += where.empty() ? " into value" : " into field ";
  text += where;
  text += " of type ";
  text += type;
  return Error{text};
}

// The literal is handed to the JSON writer as the number it denotes; integers
// keep every digit. Text that is no number literal at all cannot be written
// as a number, so it goes out as a string rather than being lost.
OrderedJson EncodeNumberText(const NumberText& value) {
  const std::string& text = value.text;
  if (text.empty()) return 0;
  if (!IsNumberLiteral(text)) return text;
  const char* end = text.data() + text.size();
  if (text.find_first_of(".eE") == std::string::npos) {
    int64_t signed_value = 0;
    auto as_signed = std::from_chars(text.data(), end, signed_value);
    if (as_signed.ec == std::errc() && as_signed.ptr == end) return signed_value;
    uint64_t unsigned_value = 0;
    auto as_unsigned = std::from_chars(text.data(), end, unsigned_value);
    if (as_unsigned.ec == std::errc() && as_unsigned.ptr == end) return unsigned_value;
  }
  return std::strtod(text.c_str(), nullptr);
}

Error LibraryError(const std::exception& e) {
  std::string_view what = e.what();
  size_t tag_end = what.rfind("[json.exception.", 0) == 0 ? what.find("] ") : std::string_view::npos;
  std::string text(tag_end == std::string_view::npos ? what : what.substr(tag_end + 2));
  // A syntax error quotes the text it stopped in ("last read: '...'"), which
  // may be a secret of the answer; the line and column say where it is.
  if (const size_t quote = text.find("; last read: '"); quote != std::string::npos) {
    const size_t expected = text.rfind("'; expected ");
    text.erase(quote, (expected != std::string::npos && expected >= quote ? expected + 1 : text.size()) - quote);
  }
  return Error{text};
}

Expected<OrderedJson> ParseText(std::string_view text) {
  try {
    return OrderedJson::parse(text);
  } catch (const OrderedJson::exception& e) {
    // Any of the library's failures (a syntax error, a number too large for
    // a double) is a decode failure.
    return LibraryError(e);
  }
}

}  // namespace detail
}  // namespace lumora::models
