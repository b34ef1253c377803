#include "plugin/commands/command_def.h"

namespace lumora {

namespace {

std::string Trim(std::string_view s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  const auto last = s.find_last_not_of(' ');
  return std::string(s.substr(first, last - first + 1));
}

}  // namespace

std::string OptionDef::LongName() const {
  return Trim(std::string_view(name_spec).substr(0, name_spec.find(',')));
}

std::string OptionDef::ShortName() const {
  const auto comma = name_spec.find(',');
  if (comma == std::string::npos) return "";
  return Trim(std::string_view(name_spec).substr(comma + 1));
}

}  // namespace lumora
