// The in-memory rows and cursor of table objects and queries.
#include "db/row_buffer.h"

#include <algorithm>

#include "db/statement.h"

namespace db {

void RowBuffer::reset(std::size_t width) {
  width_ = width;
  values_.clear();
  first();
}

std::size_t RowBuffer::readAll(Statement& statement, int firstColumn) {
  std::size_t rows = 0;
  while (statement.step()) {
    for (std::size_t c = 0; c < width_; ++c) values_.push_back(statement.column(firstColumn + static_cast<int>(c)));
    ++rows;
  }
  first();
  return rows;
}

std::size_t RowBuffer::append(std::vector<Value> row) {
  row.resize(width_);
  for (Value& v : row) values_.push_back(std::move(v));
  return size() - 1;
}

void RowBuffer::erase(std::size_t index) {
  if (index >= size()) return;
  const auto begin = values_.begin() + static_cast<std::ptrdiff_t>(index * width_);
  values_.erase(begin, begin + static_cast<std::ptrdiff_t>(width_));
  if (position_ >= size() && position_ > 0) position_ = size() - 1;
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
  position_ = empty() ? 0 : std::min(row, size() - 1);
  eof_ = bof_ = empty();
}

}  // namespace db
