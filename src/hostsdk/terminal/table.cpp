#include "hostsdk/terminal/table.h"

#include <algorithm>

#include "hostsdk/terminal/colors.h"
#include "hostsdk/terminal/controls.h"
#include "hostsdk/terminal/display_width.h"
#include "util/strings.h"

namespace lumora::hostsdk::terminal {
namespace {

int64_t VisibleWidth(const std::string& text) { return DisplayWidth(StripColor(text)); }

}  // namespace

PrintableTable::PrintableTable(std::ostream& writer, std::vector<std::string> headers)
    : writer_(writer), headers_(std::move(headers)), maxSizes_(headers_.size(), 0) {
  for (std::string& h : headers_) h = EscapeControls(h);
}

void PrintableTable::Add(std::vector<std::string> row) {
  std::vector<std::vector<std::string>> cells;
  size_t height = 0;
  // Cells are mostly server data: control characters are shown before the
  // widths are measured, so the columns still line up.
  for (const std::string& cell : row) {
    cells.push_back(Split(EscapeControls(cell), '\n'));
    height = std::max(height, cells.back().size());
  }
  for (size_t k = 0; k < height; ++k) {
    std::vector<std::string> line;
    line.reserve(cells.size());
    for (const auto& pieces : cells) line.push_back(k < pieces.size() ? pieces[k] : std::string());
    rows_.push_back(std::move(line));
  }
}

void PrintableTable::MeasureRow(const std::vector<std::string>& row) {
  // A row may carry more cells than there are headers; those columns are
  // measured too so they line up with each other.
  if (row.size() > maxSizes_.size()) maxSizes_.resize(row.size(), 0);
  for (size_t i = 0; i < row.size(); ++i) maxSizes_[i] = std::max(maxSizes_[i], VisibleWidth(row[i]));
}

void PrintableTable::Print() {
  for (const auto& row : rows_) MeasureRow(row);
  MeasureRow(headers_);

  if (!headerPrinted_) {
    std::vector<std::string> line;
    for (const std::string& h : headers_) line.push_back(HeaderColor(h));
    for (size_t i = 0; i < line.size(); ++i) writer_ << Cell(i, line[i]);
    writer_ << '\n';
    headerPrinted_ = true;
  }
  for (const auto& row : rows_) PrintRow(row);
  rows_.clear();
  writer_.flush();
}

void PrintableTable::PrintRow(const std::vector<std::string>& row) {
  for (size_t i = 0; i < row.size(); ++i) {
    writer_ << Cell(i, i == 0 ? TableContentHeaderColor(row[i]) : row[i]);
  }
  writer_ << '\n';
}

std::string PrintableTable::Cell(size_t col, const std::string& text) const {
  std::string out = text;
  // Only columns before the last are padded; the separator follows every
  // column, so each line ends in three blanks.
  if (col + 1 < headers_.size()) {
    const int64_t pad = maxSizes_[col] - VisibleWidth(text);
    if (pad > 0) out.append(static_cast<size_t>(pad), ' ');
  }
  out += "   ";
  return out;
}

}  // namespace lumora::hostsdk::terminal
