// Stand-in until the command application is in place: runs nothing.
#include "plugin/app.h"

namespace lumora {

AppResult RunCommandApplication(hostsdk::PluginContext&, LumoraPlugin&,
                                const std::vector<std::string>&) {
  return AppResult{};
}

}  // namespace lumora
