// Aligned text tables: rows are collected and written on Print, each column
// as wide as the widest cell seen so far in the table's life.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace lumora::hostsdk::terminal {

class Table {
 public:
  virtual ~Table() = default;
  // A cell holding line feeds spreads the row over several table lines.
  virtual void Add(std::vector<std::string> row) = 0;
  // Writes the header (first call only) and the rows added since the last
  // Print.
  virtual void Print() = 0;
};

class PrintableTable : public Table {
 public:
  PrintableTable(std::ostream& writer, std::vector<std::string> headers);

  void Add(std::vector<std::string> row) override;
  void Print() override;

 private:
  void MeasureRow(const std::vector<std::string>& row);
  void PrintRow(const std::vector<std::string>& row);
  std::string Cell(size_t col, const std::string& text) const;

  std::ostream& writer_;
  std::vector<std::string> headers_;
  bool headerPrinted_ = false;
  std::vector<int64_t> maxSizes_;
  std::vector<std::vector<std::string>> rows_;
};

}  // namespace lumora::hostsdk::terminal
