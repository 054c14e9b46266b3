// TStrGrid: a grid of texts kept row by row, each row tagged with its row number, that
// reads and writes delimited text files (one row per line, cells split by DivChar).
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace util {

class TStrGrid {
 public:
  // Longer lines are cut to this many characters when a file is read.
  static constexpr std::size_t kMaxLineLength = 4096;

  int RowCount() const { return static_cast<int>(rowNumbers_.size()); }
  int ColCount() const { return colCount_; }
  // Changing the column count drops every row.
  void setColCount(int count);
  char DivChar() const { return divChar_; }
  void setDivChar(char divChar) { divChar_ = divChar; }

  // The cell of column `col` and row `row`, both from 0. Throw std::out_of_range outside the grid.
  const std::string& cell(int col, int row) const;
  void setCell(int col, int row, std::string text);

  // Inserts a row before `rowIndex` (RowCount appends) with `firstCell` in its first
  // column, empty other cells, and the number `rowNumber`. Throws std::out_of_range
  // for an index outside 0..RowCount and std::logic_error when the grid has no columns.
  void insertRow(int rowIndex, std::string firstCell, int rowNumber);
  // Throws std::out_of_range outside the grid.
  void deleteRow(int rowIndex);
  // The index of the first row numbered `rowNumber`; -1 when there is none.
  int findRow(int rowNumber) const;
  // Throw std::out_of_range outside the grid.
  int rowNumber(int rowIndex) const;
  void setRowNumber(int rowIndex, int rowNumber);
  // Drops every row and column.
  void clear();

  // Replaces the grid with a file: ColCount is the number of cells of the first line,
  // every line up to the first empty one is a row (numbered from 0 in file order), a
  // short row is filled with empty cells and cells past ColCount are dropped. A file
  // that is not valid UTF-8 is read as Windows-1252. A file whose first line is empty
  // gives an empty grid. Throws FileError when the file is missing or cannot be read,
  // leaving the grid as it was.
  void loadFromFile(const std::filesystem::path& path);
  // Writes every row as one line of cells joined by DivChar, each line ended by CR LF,
  // in UTF-8, replacing the file safely. Throws FileError on failure; the old file is
  // then left as it was.
  void saveToFile(const std::filesystem::path& path) const;

 private:
  std::size_t index(int col, int row) const;

  std::vector<std::string> cells_;  // the cell of column c, row r is cells_[c + r * colCount_]
  std::vector<int> rowNumbers_;
  int colCount_ = 0;
  char divChar_ = '\t';
};

}  // namespace util
