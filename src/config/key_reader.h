// Reading typed keys of one settings file, where a value of the wrong form is refused: written
// to the error log and given the key's default, so one bad key never takes the rest down with
// it, or, for the sections read once at server start without a configuration, thrown.
#pragma once

#include <climits>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/setting.h"
#include "util/date.h"

namespace util {
struct LocaleSettings;
}

namespace config {

class IniFile;
class TConfig;

// Not thread-safe; must not outlive `ini` or `config` (whose error log takes the lines).
class KeyReader {
 public:
  // Refused values are written to `config`'s error log and give the default; times and
  // decimals are read in `config`'s locale.
  KeyReader(const IniFile& ini, const TConfig& config) : ini_(ini), config_(&config) {}
  // Refused values throw IniConversionError with the line the log would have had; times and
  // decimals are read in the English (United States) forms.
  explicit KeyReader(const IniFile& ini) : ini_(ini), config_(nullptr) {}

  bool boolean(std::string_view section, std::string_view key, bool fallback) const;
  std::string text(std::string_view section, std::string_view key, std::string_view fallback = {}) const;
  // The text as `rule` wants it.
  std::string text(std::string_view section, std::string_view key, const std::string& fallback, TextRule rule) const;
  // Names separated by commas or blanks; none when the key is missing.
  std::vector<std::string> names(std::string_view section, std::string_view key) const;
  util::Time time(std::string_view section, std::string_view key, util::Time fallback) const;
  // The value within [lowest, highest]; the fallback otherwise. A value outside is refused
  // as "'<value>' <refusal> for key <key> in section [<section>] of <file>".
  int integer(std::string_view section, std::string_view key, int fallback, int lowest = INT_MIN,
              int highest = INT_MAX, std::string_view refusal = "is out of range") const;
  // As integer, but nullopt when the key is missing or empty, or its value refused.
  std::optional<int> optionalInteger(std::string_view section, std::string_view key, int lowest, int highest,
                                     std::string_view refusal) const;
  // The index in `words` of the value (matched ignoring case), `fallback` when the key is
  // missing; a value naming none of them is refused and gives `whenUnknown`.
  std::size_t choice(std::string_view section, std::string_view key, std::span<const std::string_view> words,
                     std::size_t fallback, std::size_t whenUnknown) const;
  // A finite number; the fallback otherwise.
  double decimal(std::string_view section, std::string_view key, double fallback) const;
  // A day number between 0001-01-01 and 9999-12-31.
  util::Date dayNumber(std::string_view section, std::string_view key, util::Date fallback) const;
  // A day fraction within the same days.
  util::DateTime dayFraction(std::string_view section, std::string_view key, util::DateTime fallback) const;

 private:
  // The value when taken; nullopt when refused.
  std::optional<int> wholeNumber(std::string_view section, std::string_view key, int fallback, int lowest,
                                 int highest, std::string_view refusal) const;
  void refuse(const std::string& line) const;
  const util::LocaleSettings& locale() const;

  const IniFile& ini_;
  const TConfig* config_;
};

}  // namespace config
