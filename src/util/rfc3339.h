// The one reader of RFC 3339 date-times ("2024-02-29T13:45:07.25+01:00").
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lumora {

// A date-time's fields as written; nothing is moved to another zone.
struct DateTime {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  std::string fraction;  // the digits after the decimal point; empty when there is none
  char zone = 'Z';       // 'Z' for UTC, else the offset's sign, '+' or '-'
  int zone_hour = 0;
  int zone_minute = 0;

  // The offset from UTC in seconds, east positive; 0 for Z and for -00:00.
  int OffsetSeconds() const;
};

// How closely a text has to keep to the format.
enum class Rfc3339 {
  // Upper-case T and Z, the day within its month (29 February in leap
  // years only), seconds up to 59: what a service is sure to take from us.
  kStrict,
  // T and Z in either case, any day from 1 to 31, second 60 allowed: for
  // a date a service sent, shown as it was rather than refused.
  kLenient,
};

// YYYY-MM-DDTHH:MM:SS, an optional fraction of a second (at least one
// digit), then Z or a signed HH:MM offset up to 23:59. Nothing when `text`
// is anything else or a field is out of its range.
std::optional<DateTime> ReadRfc3339(std::string_view text, Rfc3339 rules = Rfc3339::kStrict);

}  // namespace lumora
