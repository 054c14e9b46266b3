// Filling the percent-sign fields of the notification templates from a booking, and the
// time format the notices and schedule items share.
#pragma once

#include <string>
#include <string_view>

#include "util/date.h"
#include "util/locale.h"

namespace engine {

// The time of day in the locale's long time format with its seconds left out (":ss",
// then ":s" removed from the pattern): "9:00 AM" for "h:mm:ss AMPM".
std::string timeWithoutSeconds(util::Time time, const util::LocaleSettings& locale);

// Every occurrence of `field` in `text` replaced by `value`, left to right; the text
// put in is not searched again.
void replaceAll(std::string& text, std::string_view field, std::string_view value);

}  // namespace engine
