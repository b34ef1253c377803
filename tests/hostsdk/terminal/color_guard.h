// Saves the process-wide colour state and the colour variables, and puts
// them back after a test. NO_COLOR and TERM are cleared meanwhile, so the
// decision a test sees does not depend on the terminal it was started from.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

#include "hostsdk/terminal/colors.h"

namespace lumora::hostsdk::terminal::testing {

class ColorGuard {
 public:
  explicit ColorGuard(bool colors_on)
      : no_color_(NoColor()),
        no_err_color_(NoErrColor()),
        user_(UserColorSetting()),
        nv_(Get("NVCLOUD_COLOR")),
        br_(Get("BRELIX_COLOR")),
        no_color_env_(Get("NO_COLOR")),
        term_(Get("TERM")) {
    SetNoColor(!colors_on);
    SetNoErrColor(!colors_on);
    Put("NO_COLOR", std::nullopt);
    Put("TERM", std::nullopt);
  }
  ~ColorGuard() {
    SetNoColor(no_color_);
    SetNoErrColor(no_err_color_);
    Put("NO_COLOR", no_color_env_);
    Put("TERM", term_);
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
  bool no_err_color_;
  std::string user_;
  std::optional<std::string> nv_, br_, no_color_env_, term_;
};

}  // namespace lumora::hostsdk::terminal::testing
