// Typed keys with their defaults, bad values logged.
#include "config/key_reader.h"

#include <cmath>

#include "config/config.h"
#include "config/ini_file.h"

namespace config {
namespace {

// Day numbers of 0001-01-01 and 9999-12-31: the dates a day number may stand for.
constexpr int kFirstDayNumber = -693593;
constexpr int kLastDayNumber = 2958465;

}  // namespace

bool KeyReader::boolean(std::string_view section, std::string_view key, bool fallback) const {
  return ini_.readBool(section, key, fallback);
}

std::string KeyReader::text(std::string_view section, std::string_view key, std::string_view fallback) const {
  return ini_.readString(section, key, fallback);
}

util::Time KeyReader::time(std::string_view section, std::string_view key, util::Time fallback) const {
  return ini_.readTime(section, key, fallback, config_.locale);
}

int KeyReader::integer(std::string_view section, std::string_view key, int fallback, int lowest,
                       int highest) const {
  try {
    const int value = ini_.readInteger(section, key, fallback);
    if (value >= lowest && value <= highest) return value;
    config_.AppendErrorLog("'" + std::to_string(value) + "' is out of range for key " + std::string(key) +
                           " in section [" + std::string(section) + "] of " + ini_.path().string());
  } catch (const IniConversionError& error) {
    config_.AppendErrorLog(error.what());
  }
  return fallback;
}

double KeyReader::decimal(std::string_view section, std::string_view key, double fallback) const {
  try {
    const double value = ini_.readDecimal(section, key, fallback, config_.locale);
    if (std::isfinite(value)) return value;
  } catch (const IniConversionError& error) {
    config_.AppendErrorLog(error.what());
  }
  return fallback;
}

util::Date KeyReader::dayNumber(std::string_view section, std::string_view key, util::Date fallback) const {
  return util::Date(integer(section, key, fallback.dayNumber(), kFirstDayNumber, kLastDayNumber));
}

}  // namespace config
