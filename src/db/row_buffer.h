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
  // Reads every remaining row of a stepped-once-not-yet statement, columns
  // [firstColumn, firstColumn + width). Returns the number of rows read.
  std::size_t readAll(Statement& statement, int firstColumn = 0);
  // Appends one row; returns its index.
  std::size_t append(std::vector<Value> row);
  void erase(std::size_t index);

  std::size_t size() const { return width_ == 0 ? 0 : values_.size() / width_; }
  std::size_t width() const { return width_; }
  bool empty() const { return size() == 0; }
  Value& at(std::size_t row, std::size_t column) { return values_[row * width_ + column]; }
  const Value& at(std::size_t row, std::size_t column) const { return values_[row * width_ + column]; }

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
  std::size_t width_ = 0;
  std::vector<Value> values_;
  std::size_t position_ = 0;
  bool eof_ = true;
  bool bof_ = true;
};

}  // namespace db
