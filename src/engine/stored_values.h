// Stored dates and times read as SQL compares them: a null, or a value that is not one, is
// none (where SQL's date() and time() give null and the comparison fails).
#pragma once

#include <optional>

#include "db/error.h"
#include "db/value.h"
#include "util/date.h"

namespace engine {

// `read` is one of db::Value's conversions (asDate, asDateTime).
template <typename T>
std::optional<T> storedValue(const db::Value& value, T (db::Value::*read)() const) {
  if (value.isNull()) return std::nullopt;
  try {
    return (value.*read)();
  } catch (const db::Error&) {
    return std::nullopt;
  }
}

inline std::optional<util::Date> storedDate(const db::Value& value) { return storedValue(value, &db::Value::asDate); }

inline std::optional<util::DateTime> storedDateTime(const db::Value& value) {
  return storedValue(value, &db::Value::asDateTime);
}

}  // namespace engine
