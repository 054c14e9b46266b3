// The in-memory rows and cursor of table objects and queries.
#include "db/row_buffer.h"

#include <algorithm>

#include "db/statement.h"

namespace db {

void RowBuffer::reset(std::size_t width) {
  width_ = width;
  rows_ = 0;
  chunks_.clear();
  // Comes after the rows are dropped, so that both end flags are set.
  first();
}

std::vector<Value>& RowBuffer::chunkForNewRow() {
  // True at 0, 256, 512 and so on: row 256 opens the second chunk and takes its first slot.
  if ((rows_ & (kRowsPerChunk - 1)) == 0) {
    chunks_.emplace_back();
    chunks_.back().reserve(kRowsPerChunk * width_);
  }
  ++rows_;
  return chunks_.back();
}

std::size_t RowBuffer::readAll(Statement& statement, int firstColumn) {
  std::size_t rows = 0;
  while (statement.step()) {
    appendFrom(statement, firstColumn);
    ++rows;
  }
  first();
  return rows;
}

void RowBuffer::appendFrom(const Statement& statement, int firstColumn) {
  std::vector<Value>& chunk = chunkForNewRow();
  for (std::size_t c = 0; c < width_; ++c) chunk.push_back(statement.column(firstColumn + static_cast<int>(c)));
}

std::size_t RowBuffer::append(std::vector<Value> row) {
  // Pads a short row with default values and cuts a long one, since at() computes offsets from a
  // fixed width.
  row.resize(width_);
  std::vector<Value>& chunk = chunkForNewRow();
  for (Value& value : row) chunk.push_back(std::move(value));
  return rows_ - 1;
}

void RowBuffer::erase(std::size_t index) {
  if (index >= rows_) return;
  // Later rows move down one place, across chunk borders too, so the cost grows with the number of
  // rows behind the erased one.
  for (std::size_t row = index; row + 1 < rows_; ++row) {
    for (std::size_t c = 0; c < width_; ++c) at(row, c) = std::move(at(row + 1, c));
  }
  --rows_;
  std::vector<Value>& last = chunks_.back();
  last.resize(last.size() - width_);
  // An emptied chunk must go, or the next new row would open another one behind it and at() would
  // look in the wrong chunk.
  if (last.empty()) chunks_.pop_back();
  // The position is kept as an index, so after erasing the current row it means the following one,
  // or the new last row.
  if (position_ >= rows_ && position_ > 0) position_ = rows_ - 1;
  if (empty()) eof_ = bof_ = true;
}

void RowBuffer::first() {
  position_ = 0;
  bof_ = true;
  eof_ = empty();
}

void RowBuffer::last() {
  position_ = empty() ? 0 : size() - 1;
  eof_ = true;
  bof_ = empty();
}

void RowBuffer::next() {
  bof_ = false;
  if (empty() || position_ + 1 >= size()) {
    eof_ = true;
    return;
  }
  ++position_;
  eof_ = false;
}

void RowBuffer::prior() {
  eof_ = false;
  if (empty() || position_ == 0) {
    bof_ = true;
    return;
  }
  --position_;
  bof_ = false;
}

void RowBuffer::moveTo(std::size_t row) {
  // The empty case is separate because size() - 1 would wrap around.
  position_ = empty() ? 0 : std::min(row, size() - 1);
  eof_ = bof_ = empty();
}

}  // namespace db
