/*
 * Reads an RFC 3339 date-time into a DateTime. Each numeric field is taken as fixed-width digits
 * at a fixed offset and range-checked against the chosen rules. Then come the separators, an
 * optional fraction of any length, and either Z or a ±HH:MM offset that must end the text. Digits
 * reports -1 for a short or non-digit field, so every such field fails the single range check. Is
 * lets kLenient accept a lower-case t or z.
 */
#include "util/rfc3339.h"

namespace lumora {

namespace {

// The `count` digits at `pos` as a number; -1 when any is not a digit or
// the text ends first.
int Digits(std::string_view text, size_t pos, size_t count) {
  // The length check comes first, so a text that ends inside the field gives -1 instead of reading
  // past its end.
  if (pos + count > text.size()) return -1;
  int value = 0;
  for (size_t i = pos; i < pos + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    // The longest field is four digits, so this cannot overflow: "2024" builds 2, 20, 202, 2024.
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

int DaysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Gregorian rule: 2024 and 2000 are leap years, 1900 is not.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

bool Is(char c, char upper, Rfc3339 rules) {
  // upper - 'A' + 'a' is the lower-case letter, so 'T' also matches 't', but only under kLenient.
  return c == upper || (rules == Rfc3339::kLenient && c == upper - 'A' + 'a');
}

}  // namespace

int DateTime::OffsetSeconds() const {
  // For example, +05:30 gives 19800 and -05:30 gives -19800; -00:00 negates zero and stays 0.
  const int seconds = zone_hour * 3600 + zone_minute * 60;
  return zone == '-' ? -seconds : seconds;
}

std::optional<DateTime> ReadRfc3339(std::string_view text, Rfc3339 rules) {
  DateTime t;
  t.year = Digits(text, 0, 4);
  t.month = Digits(text, 5, 2);
  t.day = Digits(text, 8, 2);
  t.hour = Digits(text, 11, 2);
  t.minute = Digits(text, 14, 2);
  t.second = Digits(text, 17, 2);
  // Lenient rules skip the month table, so 31 February passes; the month test keeps DaysInMonth
  // away from an out-of-range index.
  const int last_day = rules == Rfc3339::kStrict && t.month >= 1 && t.month <= 12 ? DaysInMonth(t.year, t.month) : 31;
  const int last_second = rules == Rfc3339::kStrict ? 59 : 60;
  // A field Digits could not read is -1 and fails its lower bound here, so a short or malformed
  // text stops at this check.
  if (t.year < 0 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > last_day || t.hour < 0 || t.hour > 23 ||
      t.minute < 0 || t.minute > 59 || t.second < 0 || t.second > last_second) {
    return std::nullopt;
  }
  // This runs only when all six fields parsed, which means the text is at least 19 bytes, so
  // indexes 4 to 16 are in range.
  if (text[4] != '-' || text[7] != '-' || !Is(text[10], 'T', rules) || text[13] != ':' || text[16] != ':') {
    return std::nullopt;
  }
  size_t pos = 19;
  if (pos < text.size() && text[pos] == '.') {
    const size_t start = ++pos;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos;
    // A point with no digits after it, as in "…:00.Z", is refused.
    if (pos == start) return std::nullopt;
    t.fraction = std::string(text.substr(start, pos - start));
  }
  // The zone is required, so a text that ends after the seconds or the fraction gives nothing.
  if (pos >= text.size()) return std::nullopt;
  if (Is(text[pos], 'Z', rules)) {
    // Anything after the Z, such as "Zx", is refused.
    if (pos + 1 != text.size()) return std::nullopt;
    return t;
  }
  if (text[pos] != '+' && text[pos] != '-') return std::nullopt;
  t.zone = text[pos];
  t.zone_hour = Digits(text, pos + 1, 2);
  t.zone_minute = Digits(text, pos + 4, 2);
  // The length test comes first, so text[pos + 3] is read only when the offset fills exactly six
  // bytes, e.g. "+01:00".
  if (pos + 6 != text.size() || text[pos + 3] != ':' || t.zone_hour < 0 || t.zone_hour > 23 || t.zone_minute < 0 ||
      t.zone_minute > 59) {
    return std::nullopt;
  }
  return t;
}

}  // namespace lumora
