// Saves the process-wide colour state and the colour variables, and puts
// them back after a test.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

#include "hostsdk/terminal/colors.h"

namespace lumora::hostsdk::terminal::testing {

class ColorGuard {
 public:
  explicit ColorGuard(bool colors_on)
      : no_color_(NoColor()), user_(UserColorSetting()), nv_(Get("NVCLOUD_COLOR")), br_(Get("BRELIX_COLOR")) {
    SetNoColor(!colors_on);
  }
  ~ColorGuard() {
    SetNoColor(no_color_);
    SetUserColorSetting(user_);
    Put("NVCLOUD_COLOR", nv_);
    Put("BRELIX_COLOR", br_);
  }
  ColorGuard(const ColorGuard&) = delete;
  ColorGuard& operator=(const ColorGuard&) = delete;

  static void Put(const char* name, const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }

 private:
  static std::optional<std::string> Get(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  }
  bool no_color_;
  std::string user_;
  std::optional<std::string> nv_, br_;
};

}  // namespace lumora::hostsdk::terminal::testing
