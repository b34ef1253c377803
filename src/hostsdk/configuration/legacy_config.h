// The configuration file of hosts whose SDK predates 0.1.1 (".cf/config.json").
#pragma once

#include <string>

#include "hostsdk/configuration/json_file.h"

namespace lumora::hostsdk {

class LegacyConfig {
 public:
  LegacyConfig(std::string path, ErrorHandler on_error);

  // "Target"; empty unless "ConfigVersion" is 3 or 4, the layouts in which
  // that key means the API endpoint.
  std::string Target() const;

 private:
  JsonFile file_;
};

}  // namespace lumora::hostsdk
