// Lists of values in SQL "IN (...)" conditions, bound as parameters and split into
// chunks that every backend accepts.
#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "db/statement.h"

namespace data {

// Values per "IN (...)" list: far below every backend's parameter limit.
inline constexpr std::size_t kInListChunk = 500;

// "?,?,?" with `count` markers.
inline std::string placeholders(std::size_t count) {
  std::string text;
  text.reserve(count * 2);
  for (std::size_t i = 0; i < count; ++i) text += i == 0 ? "?" : ",?";
  return text;
}

// Binds `texts` to the parameters from `firstPosition` on.
inline void bindTexts(db::Statement& statement, int firstPosition, std::span<const std::string> texts) {
  for (std::size_t i = 0; i < texts.size(); ++i) statement.bind(firstPosition + static_cast<int>(i), texts[i]);
}

// Calls visit(chunk) for consecutive chunks of at most kInListChunk values; not at all
// for an empty list.
template <class T, class Visit>
void forEachChunk(const std::vector<T>& values, Visit&& visit) {
  for (std::size_t at = 0; at < values.size(); at += kInListChunk) {
    visit(std::span<const T>(values.data() + at, std::min(kInListChunk, values.size() - at)));
  }
}

}  // namespace data
