/*
 * Splits an option's name_spec at its first comma into a long name and a short name, each trimmed
 * of spaces; with no comma, the short name is empty.
 */
#include "plugin/commands/command_def.h"

#include "util/strings.h"

namespace lumora {

std::string OptionDef::LongName() const {
  return Trim(std::string_view(name_spec).substr(0, name_spec.find(',')), " ");
}

std::string OptionDef::ShortName() const {
  const auto comma = name_spec.find(',');
  if (comma == std::string::npos) return "";
  return Trim(std::string_view(name_spec).substr(comma + 1), " ");
}

}  // namespace lumora
