// The en-US settings and the settings of the process locale.
#include "util/locale.h"

#include <locale.h>

#include <cstdlib>

#include "util/posix_locale.h"

namespace util {
namespace {

// The locale name in force for one category: LC_ALL overrides the category's own
// variable, which overrides LANG.
std::string localeNameFor(const char* categoryVariable) {
  for (const char* variable : {"LC_ALL", categoryVariable, "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return "C";
}

}  // namespace

LocaleSettings LocaleSettings::englishUnitedStates() { return LocaleSettings{}; }

LocaleSettings LocaleSettings::fromProcessLocale() {
  return localeFromPosix(readPosixLocale(localeNameFor("LC_TIME"), LC_TIME_MASK),
                         readPosixLocale(localeNameFor("LC_NUMERIC"), LC_NUMERIC_MASK));
}

bool UsesTwentyFourHourClock(const LocaleSettings& locale) { return locale.twentyFourHourClock; }

}  // namespace util
