/*
 * Formats and converts UnixTime values. String renders the seconds in the local time zone, and the
 * JSON hooks store a bare integer and reject anything else.
 */
#include "hostsdk/common/rest/unix_time.h"

#include <ctime>

namespace lumora::hostsdk::rest {

std::string UnixTime::String() const {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[64];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S %z", &tm);
  return buf;
}

void to_json(nlohmann::json& j, const UnixTime& t) { j = t.seconds; }

void from_json(const nlohmann::json& j, UnixTime& t) {
  if (!j.is_number_integer()) {
    // A string such as "123" or a fraction such as 1.5 ends here and raises a JSON type error.
    throw nlohmann::json::type_error::create(302, "a time must be a whole number of seconds, not " +
                                                      std::string(j.type_name()), &j);
  }
  t.seconds = j.get<std::int64_t>();
}

}  // namespace lumora::hostsdk::rest
