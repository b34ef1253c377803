/*
 * Builds the help texts as tab-separated lines with translated, colored headers, then lines up
 * their columns with AlignColumns. CommandHelp and AppHelp compose the text, and OptionHelpLine
 * makes the line for one option. AlignColumns splits the text at newlines and tabs and works out
 * column widths block by block through recursion. It then writes each cell padded to its column's
 * width. Widths count code points, not bytes.
 */
#include "plugin/app_help.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "hostsdk/terminal/colors.h"
#include "plugin/i18n/i18n.h"
#include "util/strings.h"

namespace lumora::app {

namespace {


std::string Header(std::string_view id) {
  return hostsdk::terminal::HeaderColor(i18n::T(id));
}

// Display width in code points: help texts are aligned on what the user
// sees, and the translated texts are not all ASCII.
size_t Width(std::string_view text) {
  size_t width = 0;
  // Counts each byte that is not a UTF-8 continuation byte (10xxxxxx), so "é", two bytes, counts
  // as 1.
  for (const unsigned char c : text) width += (c & 0xC0) != 0x80;
  return width;
}

}  // namespace

std::string OptionHelpLine(const OptionDef& option) {
  const bool takes_value = option.kind != OptionKind::Bool;
  // For example, a String option "name" with short name "n" gives "--name value, -n value"; a Bool
  // option gives "--verbose, -v".
  std::string names = "--" + option.LongName() + (takes_value ? " value" : "");
  if (!option.ShortName().empty()) {
    names += ", -" + option.ShortName() + (takes_value ? " value" : "");
  }
  std::string line = names + "\t" + option.usage;
  if (!option.default_value.empty()) {
    // String defaults are quoted: default x shows (default: "x"), while a numeric 5 shows
    // (default: 5). An empty default shows nothing.
    line += option.kind == OptionKind::String ? " (default: \"" + option.default_value + "\")"
                                              : " (default: " + option.default_value + ")";
  }
  return line;
}

std::string CommandHelp(const CommandDef& command) {
  std::string text = Header("NAME:") + "\n  " + command.name + " - " + command.description + "\n\n";
  // The usage line ends in "\n  ", so what follows starts on a new, indented line.
  text += Header("USAGE:") + "\n  " + command.usage + "\n  ";
  std::vector<const OptionDef*> visible;
  for (const auto& option : command.options) {
    // Hidden options are left out of the help. When every option is hidden, the OPTIONS header is
    // not written either.
    if (!option.hidden) visible.push_back(&option);
  }
  if (!visible.empty()) {
    // Appended: GCC 12 falsely warns (-Wrestrict, -Wstringop-overflow) on literal + temporary.
    text.append("\n").append(Header("OPTIONS:")).append("\n");
    for (const OptionDef* option : visible) text += "  " + OptionHelpLine(*option) + "\n";
  }
  text += "\n";
  return AlignColumns(text);
}

std::string AppHelp(const AppSpec& spec) {
  std::string text = Header("NAME:") + "\n   " + spec.name + " - " + spec.usage + "\n\n";
  text += Header("USAGE:") + "\n   " + spec.name +
          " [global options] command [command options] [arguments...]\n\n";
  text += Header("VERSION:") + "\n   " + spec.version + "\n\n";
  text += Header("COMMANDS:");
  for (const auto& command : spec.commands) {
    // Unlisted commands still run but are not shown. The help entry and the global options are
    // fixed lines added after the table's commands.
    if (std::find(spec.unlisted.begin(), spec.unlisted.end(), command.name) != spec.unlisted.end())
      continue;
    text += "\n     " + command.name + "\t" + command.description;
  }
  text += "\n     help, h\t" + i18n::T("Shows a list of commands or help for one command");
  text += "\n\n" + Header("GLOBAL OPTIONS:") + "\n   --help, -h\t" + i18n::T("show help") +
          "\n   --version, -v\t" + i18n::T("print the version") + "\n";
  return AlignColumns(text);
}

std::string AlignColumns(std::string_view text, size_t padding) {
  std::vector<std::vector<std::string>> lines;
  // Each line becomes its cells; a line without a tab is one cell.
  for (const auto& line : Split(text, '\n')) lines.push_back(Split(line, '\t'));
  std::vector<size_t> widths;
  std::string out;
  auto write = [&](size_t from, size_t to) {
    for (size_t l = from; l < to; ++l) {
      const auto& cells = lines[l];
      for (size_t j = 0; j < cells.size(); ++j) {
        out += cells[j];
        // Only a cell that has a width at this depth and is not its line's last cell is padded, so
        // lines get no trailing blanks. The padding is width minus display width, never negative.
        if (j < widths.size() && j + 1 < cells.size())
          out.append(widths[j] > Width(cells[j]) ? widths[j] - Width(cells[j]) : 0, ' ');
      }
      if (l + 1 < lines.size()) out += '\n';
    }
  };
  // A column block is a run of consecutive lines that have a tab-terminated
  // cell in that column; each block gets its own width, nested per column.
  std::function<void(size_t, size_t)> format = [&](size_t line0, size_t line1) {
    // The recursion depth is the column being measured: one width per enclosing block.
    const size_t column = widths.size();
    for (size_t l = line0; l < line1; ++l) {
      // A line without a tab-terminated cell in this column ends any block. The lines before the
      // next block are written with the outer columns' widths.
      if (column + 1 >= lines[l].size()) continue;
      write(line0, l);
      line0 = l;
      size_t width = 0;
      for (; l < line1 && column + 1 < lines[l].size(); ++l) {
        // The block's width is its widest cell plus padding: cells "ab" and "é" with padding 2
        // give 4.
        width = std::max(width, Width(lines[l][column]) + padding);
      }
      widths.push_back(width);
      // Recursing into the block aligns the next column only among the block's own lines.
      format(line0, l);
      widths.pop_back();
      line0 = l;
      // The block reached the last line, so nothing is left to write.
      if (l == line1) return;
    }
    // Writes the lines after the last block, or every line when no block was found.
    write(line0, line1);
  };
  format(0, lines.size());
  return out;
}

}  // namespace lumora::app
