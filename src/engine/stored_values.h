// Stored dates and times read as SQL compares them: a null, or a value that is not one, is
// none (where SQL's date() and time() give null and the comparison fails).
#pragma once

#include <optional>

#include "db/error.h"
#include "db/value.h"
#include "util/date.h"

namespace engine {

inline std::optional<util::Date> storedDate(const db::Value& value) {
  if (value.isNull()) return std::nullopt;
  try {
    return value.asDate();
  } catch (const db::Error&) {
    return std::nullopt;
  }
}

inline std::optional<util::DateTime> storedDateTime(const db::Value& value) {
  if (value.isNull()) return std::nullopt;
  try {
    return value.asDateTime();
  } catch (const db::Error&) {
    return std::nullopt;
  }
}

}  // namespace engine
