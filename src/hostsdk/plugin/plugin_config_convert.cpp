/*
 * Converts stored JSON values to the types the configuration getters ask for, accepting text forms
 * as well as native JSON types. ToInt parses strings with ParseIntWithBase, and ToFloat checks
 * strings with IsDecimalFloatLiteral before calling from_chars. The list and map converters apply
 * ToText or ToInt to each element and fail as a whole when any element fails.
 */
#include "hostsdk/plugin/plugin_config_convert.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace lumora::hostsdk {
namespace {

// Returns 99 for any other character; that is at least every base, so the caller's base check
// rejects it.
int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

// Underscores may only separate digits (a base prefix counts as a digit).
bool UnderscoresOK(const std::string& digits, bool after_prefix) {
  // Starting from '0' after a prefix lets "0x_ff" pass, while '^' rejects a leading underscore.
  // "1_000" passes, but "1__0" and "1_" do not.
  char saw = after_prefix ? '0' : '^';
  for (char c : digits) {
    if (c == '_' && saw != '0') return false;
    saw = c == '_' ? '_' : '0';
  }
  return saw != '_';
}

bool IsDecimalFloatLiteral(const std::string& s) {
  size_t i = 0, n = s.size();
  if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
  size_t digits = 0;
  while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
  if (i < n && s[i] == '.') {
    ++i;
    while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
  }
  // A lone sign or "." has no digits and fails; ".5" and "5." pass.
  if (digits == 0) return false;
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    size_t exp_digits = 0;
    while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++exp_digits;
    if (exp_digits == 0) return false;
  }
  return i == n;
}

}  // namespace

std::optional<int64_t> ParseIntWithBase(const std::string& text) {
  std::string s = text;
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.erase(0, 1);
  }
  int base = 10;
  bool prefixed = false;
  // A leading zero without x, o or b means octal with the zero kept as a digit: "012" is 10 and
  // "08" fails. A lone "0" stays decimal.
  if (s.size() >= 2 && s[0] == '0') {
    char p = static_cast<char>(std::tolower(static_cast<unsigned char>(s[1])));
    if (p == 'x' || p == 'o' || p == 'b') {
      base = p == 'x' ? 16 : p == 'o' ? 8 : 2;
      prefixed = true;
      s.erase(0, 2);
    } else {
      base = 8;
    }
  }
  if (s.empty() || !UnderscoresOK(s, prefixed)) return std::nullopt;
  // The negative side allows one more value, 2^63, which only INT64_MIN reaches.
  uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
  uint64_t value = 0;
  for (char c : s) {
    if (c == '_') continue;
    int d = DigitValue(c);
    if (d >= base) return std::nullopt;
    // Rejects before value * base + d would pass the limit: "9223372036854775808" fails, while
    // "-9223372036854775808" passes.
    if (value > (limit - static_cast<uint64_t>(d)) / static_cast<uint64_t>(base)) return std::nullopt;
    value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
  }
  // 2^63 has no positive int64, so it cannot be negated after the cast.
  if (negative) return value == (uint64_t{1} << 63) ? std::numeric_limits<int64_t>::min()
                                                     : -static_cast<int64_t>(value);
  return static_cast<int64_t>(value);
}

std::optional<std::string> ToText(const nlohmann::json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
  // Null can still reach here as an element of a list or map.
  if (v.is_null()) return "";
  if (v.is_number_integer()) return v.dump();
  if (v.is_number_float()) {
    // Shortest form that reads back to the same double, never an exponent.
    char buf[400];
    auto res = std::to_chars(buf, buf + sizeof buf, v.get<double>(), std::chars_format::fixed);
    if (res.ec != std::errc()) return std::nullopt;
    return std::string(buf, res.ptr);
  }
  return std::nullopt;
}

std::optional<bool> ToBool(const nlohmann::json& v) {
  if (v.is_boolean()) return v.get<bool>();
  if (!v.is_string()) return std::nullopt;
  const std::string& s = v.get_ref<const std::string&>();
  // The JSON numbers 1 and 0 are not accepted; only booleans and these spellings are.
  if (s == "1" || s == "t" || s == "T" || s == "TRUE" || s == "true" || s == "True") return true;
  if (s == "0" || s == "f" || s == "F" || s == "FALSE" || s == "false" || s == "False") return false;
  return std::nullopt;
}

std::optional<int64_t> ToInt(const nlohmann::json& v) {
  if (v.is_null()) return 0;
  if (v.is_number_integer()) {
    if (v.is_number_unsigned() && v.get<uint64_t>() > uint64_t(std::numeric_limits<int64_t>::max())) {
      return std::nullopt;
    }
    return v.get<int64_t>();
  }
  if (v.is_number_float()) {
    // Truncates toward zero: 3.9 gives 3 and -3.9 gives -3.
    double d = std::trunc(v.get<double>());
    // The test is written as a negated range check so that NaN fails too; the bounds are -2^63 and
    // 2^63.
    if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) return std::nullopt;
    return static_cast<int64_t>(d);
  }
  // So "8080" gives 8080, "0x1F" gives 31 and "3.5" fails.
  if (v.is_string()) return ParseIntWithBase(v.get<std::string>());
  return std::nullopt;
}

std::optional<double> ToFloat(const nlohmann::json& v) {
  if (v.is_number()) return v.get<double>();
  if (!v.is_string()) return std::nullopt;
  std::string s = v.get<std::string>();
  if (!IsDecimalFloatLiteral(s)) return std::nullopt;
  // from_chars accepts a leading '-' but not a '+'.
  if (s[0] == '+') s.erase(0, 1);
  double d = 0;
  auto res = std::from_chars(s.data(), s.data() + s.size(), d);
  // An out-of-range literal such as "1e400" fails here.
  if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return std::nullopt;
  return d;
}

std::optional<std::vector<std::string>> ToTextList(const nlohmann::json& v) {
  if (!v.is_array()) return std::nullopt;
  std::vector<std::string> out;
  for (const auto& e : v) {
    auto t = ToText(e);
    // One element that does not convert, such as a nested list, fails the whole list.
    if (!t) return std::nullopt;
    out.push_back(std::move(*t));
  }
  return out;
}

std::optional<std::vector<int64_t>> ToIntList(const nlohmann::json& v) {
  if (!v.is_array()) return std::nullopt;
  std::vector<int64_t> out;
  for (const auto& e : v) {
    // Null elements become 0 through ToInt.
    auto n = ToInt(e);
    if (!n) return std::nullopt;
    out.push_back(*n);
  }
  return out;
}

std::optional<std::map<std::string, std::string>> ToTextMap(const nlohmann::json& v) {
  if (!v.is_object()) return std::nullopt;
  std::map<std::string, std::string> out;
  for (const auto& [key, value] : v.items()) {
    auto t = ToText(value);
    if (!t) return std::nullopt;
    out.emplace(key, std::move(*t));
  }
  return out;
}

std::string StoredTypeName(const nlohmann::json& v) {
  switch (v.type()) {
    case nlohmann::json::value_t::string: return "string";
    case nlohmann::json::value_t::boolean: return "bool";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    // Every number kind reports "float64"; null and anything else report "<nil>".
    case nlohmann::json::value_t::number_float: return "float64";
    case nlohmann::json::value_t::array: return "[]interface {}";
    case nlohmann::json::value_t::object: return "map[string]interface {}";
    default: return "<nil>";
  }
}

}  // namespace lumora::hostsdk
