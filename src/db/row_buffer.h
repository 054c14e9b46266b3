// Rows read into memory with a cursor over them: the shared part of table objects and
// queries (first/next/prior/last, end flags, field access by position).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "db/value.h"

namespace db {

class Statement;

class RowBuffer {
 public:
  // Empties the buffer and fixes its width.
  void reset(std::size_t width);
  // Steps through every remaining row of a statement, appending columns
  // [firstColumn, firstColumn + width) of each. Returns the number of rows read.
  std::size_t readAll(Statement& statement, int firstColumn = 0);
  // Appends one row; returns its index.
  std::size_t append(std::vector<Value> row);
  // Appends the current row of a statement, columns [firstColumn, firstColumn + width).
  void appendFrom(const Statement& statement, int firstColumn = 0);
  void erase(std::size_t index);

  std::size_t size() const { return rows_; }
  std::size_t width() const { return width_; }
  bool empty() const { return rows_ == 0; }
  Value& at(std::size_t row, std::size_t column) {
    return chunks_[row >> kChunkShift][(row & (kRowsPerChunk - 1)) * width_ + column];
  }
  const Value& at(std::size_t row, std::size_t column) const {
    return chunks_[row >> kChunkShift][(row & (kRowsPerChunk - 1)) * width_ + column];
  }

  // The cursor. After reset or first() it stands on the first row; next() on the last row
  // sets eof() and stays; prior() on the first sets bof(). An empty buffer is both.
  void first();
  void last();
  void next();
  void prior();
  // Moves to a row by index (clamped); clears both end flags unless the buffer is empty.
  void moveTo(std::size_t row);
  bool eof() const { return eof_ || empty(); }
  bool bof() const { return bof_ || empty(); }
  bool hasCurrent() const { return !empty(); }
  std::size_t position() const { return position_; }

 private:
  // Rows live in chunks of a fixed number of rows, so growing never moves the values
  // already read, and finding a value is two shifts and a multiplication.
  static constexpr std::size_t kChunkShift = 8;
  static constexpr std::size_t kRowsPerChunk = std::size_t{1} << kChunkShift;
  // Counts one more row and returns the chunk its values are to be pushed onto.
  std::vector<Value>& chunkForNewRow();

  std::size_t width_ = 0;
  std::size_t rows_ = 0;
  std::vector<std::vector<Value>> chunks_;  // each reserved for kRowsPerChunk rows
  std::size_t position_ = 0;
  bool eof_ = true;
  bool bof_ = true;
};

}  // namespace db
