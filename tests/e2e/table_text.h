// Expected terminal output for the end-to-end tests of the group and
// cluster commands: tables as the terminal lays them out, and a command's
// help as the user sees it.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "support/lm_support.h"

namespace lumora::testing {

// Each cell but the last padded to its column's width, every cell followed
// by three blanks.
inline std::string Table(const std::vector<std::vector<std::string>>& rows) {
  std::vector<size_t> widths;
  for (const auto& row : rows) {
    widths.resize(std::max(widths.size(), row.size()));
    for (size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], row[i].size());
  }
  std::string text;
  for (const auto& row : rows) {
    for (size_t i = 0; i < row.size(); ++i) {
      text += row[i];
      if (i + 1 < row.size()) text += std::string(widths[i] - row[i].size(), ' ');
      text += "   ";
    }
    text += "\n";
  }
  return text;
}

// The command's help as `--help` shows it, which is also what a usage
// failure shows after its FAILED block.
inline std::string HelpOf(const std::string& command, const std::string& cli = kPublicCLI) {
  TempHome home;
  home.WriteHostConfig({.cloud_name = cli});
  return RunLumora({command, "--help"}, home.Env()).stdout_text;
}

}  // namespace lumora::testing
