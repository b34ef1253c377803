// Help texts of the command application: the per-command layout (name and
// description, usage line, visible options) and the application overview.
#pragma once

#include <string>
#include <string_view>

#include "plugin/app_parser.h"
#include "plugin/commands/command_def.h"

namespace lumora::app {

// One option in the parser's standard form: names with a value placeholder,
// a tab, the usage text and a default where one is worth showing.
std::string OptionHelpLine(const OptionDef& option);

// The help of one command (headers "NAME:", "USAGE:", "OPTIONS:").
std::string CommandHelp(const CommandDef& command);

// The application-level help: name, usage, version, commands, global options.
std::string AppHelp(const AppSpec& spec);

// Aligns tab-separated cells into columns the way an elastic tab stop writer
// does: consecutive lines that have a cell in a column share its width, each
// cell padded by at least `padding` blanks.
std::string AlignColumns(std::string_view text, size_t padding = 2);

}  // namespace lumora::app
