// Recurrence codes described in words ("every 2 weeks", "second Tuesday of every 2
// months") for the booking pages and the reports' ExpandFreq function.
#pragma once

#include <string>
#include <string_view>

#include "util/locale.h"

namespace engine {

struct FreqDescription {
  std::string description;
  // Empty, or "Frequency w1-0 has no days set." for a weekly code whose mask names no
  // weekday; a caller that keeps an earlier problem keeps it when this is empty.
  std::string problem;
};

// The description of `code`; empty for "s" and for anything that is not a recurrence
// form. English words pass through the translation lookup; weekday names do not.
FreqDescription DescribeFreq(std::string_view code);

// The English names of the weekdays whose bits are set in `mask` (decimal text; bit w-1
// for weekday w), Sunday first, joined by "," ("Monday,Wednesday,Friday"). Bits above
// Saturday are ignored. Throws std::invalid_argument when `mask` is not a number.
std::string WeekdayNames(std::string_view mask);

// "<prefix> on <date>, <description>." with the date of day number `dayNumber` in the
// locale's short date form ("Room 1 on 4/11/2012, every day."); empty for an empty code.
// Throws std::invalid_argument when `dayNumber` is not a whole number.
std::string DescribeOccurrence(std::string_view dayNumber, std::string_view code, std::string_view prefix,
                               const util::LocaleSettings& locale);

// The report function of that name: the description of DescribeFreq.
std::string ExpandFreq(std::string_view code);

}  // namespace engine
