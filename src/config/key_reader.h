// Reading typed keys of one settings file, where a value of the wrong form is written to the
// error log and gives the key's default, so one bad key never takes the rest down with it.
#pragma once

#include <climits>
#include <string>
#include <string_view>

#include "util/date.h"

namespace config {

class IniFile;
class TConfig;

// Not thread-safe; must not outlive `ini` or `config` (whose error log takes the lines).
class KeyReader {
 public:
  KeyReader(const IniFile& ini, const TConfig& config) : ini_(ini), config_(config) {}

  bool boolean(std::string_view section, std::string_view key, bool fallback) const;
  std::string text(std::string_view section, std::string_view key, std::string_view fallback = {}) const;
  util::Time time(std::string_view section, std::string_view key, util::Time fallback) const;
  // The value within [lowest, highest]; the fallback otherwise.
  int integer(std::string_view section, std::string_view key, int fallback, int lowest = INT_MIN,
              int highest = INT_MAX) const;
  // A finite number; the fallback otherwise.
  double decimal(std::string_view section, std::string_view key, double fallback) const;
  // A day number between 0001-01-01 and 9999-12-31.
  util::Date dayNumber(std::string_view section, std::string_view key, util::Date fallback) const;

 private:
  const IniFile& ini_;
  const TConfig& config_;
};

}  // namespace config
