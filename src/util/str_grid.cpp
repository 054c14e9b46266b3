// TStrGrid: cells, rows with numbers, and the delimited file form.
#include "util/str_grid.h"

#include <stdexcept>
#include <string_view>

#include "util/encoding.h"
#include "util/files.h"

namespace util {
namespace {

// The lines of a text (ended by CR LF, LF or CR), up to the first empty one.
std::vector<std::string_view> linesUntilEmpty(std::string_view text) {
  // The lines are views into `text`, which must outlive them; no characters are copied here.
  std::vector<std::string_view> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", pos);
    const std::string_view line = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    if (line.empty()) break;
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    // CR LF is passed as one line end. Taken as two, it would leave an empty line between CR and
    // LF, and reading would stop there.
    pos = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
  return lines;
}

// Gives one cell more than there are delimiters, so even an empty line has one cell, and "a;b;"
// split at ";" gives "a", "b" and "".
std::vector<std::string> splitCells(std::string_view line, char divChar) {
  std::vector<std::string> cells;
  std::size_t pos = 0;
  while (true) {
    const std::size_t end = line.find(divChar, pos);
    cells.emplace_back(line.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos));
    if (end == std::string_view::npos) return cells;
    pos = end + 1;
  }
}

}  // namespace

void TStrGrid::setColCount(int count) {
  if (count < 0) throw std::out_of_range("a grid cannot have " + std::to_string(count) + " columns");
  // Cells are addressed through colCount_, so old cells would land in the wrong places under a new
  // count. The rows go even when the count stays the same.
  cells_.clear();
  rowNumbers_.clear();
  colCount_ = count;
}

// The one bounds check for cell access. With 3 columns, column 1 of row 2 is at 1 + 2 * 3 = 7.
std::size_t TStrGrid::index(int col, int row) const {
  if (col < 0 || col >= colCount_ || row < 0 || row >= RowCount()) {
    throw std::out_of_range("no cell at column " + std::to_string(col) + ", row " + std::to_string(row) +
                            " of a grid of " + std::to_string(colCount_) + " x " + std::to_string(RowCount()));
  }
  return static_cast<std::size_t>(col) + static_cast<std::size_t>(row) * static_cast<std::size_t>(colCount_);
}

const std::string& TStrGrid::cell(int col, int row) const { return cells_[index(col, row)]; }

void TStrGrid::setCell(int col, int row, std::string text) { cells_[index(col, row)] = std::move(text); }

void TStrGrid::insertRow(int rowIndex, std::string firstCell, int rowNumber) {
  // Without columns a row would add a number but no cells, and the two vectors would no longer
  // describe the same rows.
  if (colCount_ == 0) throw std::logic_error("cannot insert a row into a grid without columns");
  if (rowIndex < 0 || rowIndex > RowCount()) {
    throw std::out_of_range("cannot insert a row at " + std::to_string(rowIndex) + " of " +
                            std::to_string(RowCount()) + " rows");
  }
  const auto at = cells_.begin() + static_cast<std::ptrdiff_t>(rowIndex) * colCount_;
  // Opens a gap of one full row, moving later rows back; the row number goes in at the same index
  // below so that cells_ and rowNumbers_ stay in step.
  cells_.insert(at, static_cast<std::size_t>(colCount_), std::string());
  cells_[static_cast<std::size_t>(rowIndex) * static_cast<std::size_t>(colCount_)] = std::move(firstCell);
  rowNumbers_.insert(rowNumbers_.begin() + rowIndex, rowNumber);
}

void TStrGrid::deleteRow(int rowIndex) {
  // Also the range check: index throws before anything is erased.
  const std::size_t first = index(0, rowIndex);
  cells_.erase(cells_.begin() + static_cast<std::ptrdiff_t>(first),
               cells_.begin() + static_cast<std::ptrdiff_t>(first) + colCount_);
  rowNumbers_.erase(rowNumbers_.begin() + rowIndex);
}

int TStrGrid::findRow(int rowNumber) const {
  for (int row = 0; row < RowCount(); ++row) {
    if (rowNumbers_[static_cast<std::size_t>(row)] == rowNumber) return row;
  }
  return -1;
}

// index(0, row) is row * colCount_, so dividing gives the row back; the detour is there for its
// range check. A grid without columns throws in index, before the division.
int TStrGrid::rowNumber(int rowIndex) const { return rowNumbers_[index(0, rowIndex) / colCount_]; }

void TStrGrid::setRowNumber(int rowIndex, int rowNumber) { rowNumbers_[index(0, rowIndex) / colCount_] = rowNumber; }

void TStrGrid::clear() { setColCount(0); }

void TStrGrid::loadFromFile(const std::filesystem::path& path) {
  const std::optional<std::string> bytes = readFileBytes(path);
  if (!bytes) throw FileError("could not read " + path.string() + ": no such file");
  const std::string text = decodeTextBytes(*bytes);
  const std::vector<std::string_view> lines = linesUntilEmpty(text);

  // The file is read into a separate grid that replaces this one only at the end, so an exception
  // on the way leaves the present rows untouched.
  TStrGrid loaded;
  // The assignment at the end replaces every member, so the delimiter has to be carried over
  // first.
  loaded.divChar_ = divChar_;
  if (!lines.empty()) {
    loaded.colCount_ = static_cast<int>(splitCells(cutToCodePoints(lines[0], kMaxLineLength), divChar_).size());
    for (std::size_t row = 0; row < lines.size(); ++row) {
      std::vector<std::string> cells = splitCells(cutToCodePoints(lines[row], kMaxLineLength), divChar_);
      // The first line sets the width: with 3 columns, a row of 2 cells gains an empty one and a
      // row of 5 loses its last two.
      cells.resize(static_cast<std::size_t>(loaded.colCount_));
      for (std::string& cell : cells) loaded.cells_.push_back(std::move(cell));
      loaded.rowNumbers_.push_back(static_cast<int>(row));
    }
  }
  *this = std::move(loaded);
}

void TStrGrid::saveToFile(const std::filesystem::path& path) const {
  std::string bytes;
  for (int row = 0; row < RowCount(); ++row) {
    for (int col = 0; col < colCount_; ++col) {
      if (col > 0) bytes += divChar_;
      bytes += cells_[index(col, row)];
    }
    // The last row gets a line end too; linesUntilEmpty does not take that for a further line.
    bytes += "\r\n";
  }
  writeFileAtomically(path, bytes);
}

}  // namespace util
