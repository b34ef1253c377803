// A point in time that travels in JSON as whole seconds since the epoch.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace lumora::hostsdk::rest {

struct UnixTime {
  std::int64_t seconds = 0;

  std::chrono::system_clock::time_point Time() const {
    return std::chrono::system_clock::time_point(std::chrono::seconds(seconds));
  }
  // Local time, "2006-01-02 15:04:05 -0700".
  std::string String() const;

  friend bool operator==(const UnixTime&, const UnixTime&) = default;
};

void to_json(nlohmann::json& j, const UnixTime& t);
// Only an integer is accepted.
void from_json(const nlohmann::json& j, UnixTime& t);

}  // namespace lumora::hostsdk::rest
