// Recurrence codes described in words.
#include "engine/describe_freq.h"

#include <stdexcept>
#include <vector>

#include "engine/recurrence.h"
#include "util/ascii.h"
#include "util/calendar.h"
#include "util/translate.h"

namespace engine {
namespace {


// Pieces joined with single blanks; empty pieces are left out.
std::string joinPieces(std::initializer_list<std::string> pieces) {
  std::string text;
  for (const std::string& piece : pieces) {
    if (piece.empty()) continue;
    if (!text.empty()) text += ' ';
    text += piece;
  }
  return text;
}

// `k` counts from 0, so 1 gives "second" and 4 gives "last". Outside 0 to 4 the result is empty,
// which joinPieces drops.
std::string ordinalWord(int k) {
  static const char* const kWords[] = {"first", "second", "third", "fourth", "last"};
  return k >= 0 && k <= 4 ? util::TranslateText(kWords[k]) : std::string();
}

// Splits the code at its dash: the interval lies before it, the weekday mask after it. "w2-42"
// becomes "every 2 weeks on Monday,Wednesday,Friday", as 42 = 2 + 8 + 32 sets the bits of weekdays
// 2, 4 and 6.
FreqDescription describeWeekly(std::string_view code) {
  const std::size_t dash = code.find('-');
  const std::string every = util::TranslateText("every");
  if (dash == std::string_view::npos) {
    return {joinPieces({every, std::string(code.substr(1)), util::TranslateText("weeks")}), {}};
  }
  FreqDescription result;
  const std::string names = WeekdayNames(code.substr(dash + 1));
  // The phrase keeps its trailing blank when no weekday follows it.
  result.description = joinPieces({every, std::string(code.substr(1, dash - 1)), util::TranslateText("weeks on")}) +
                       " " + names;
  // The description is still returned next to the problem, so a caller can show both.
  if (names.empty()) {
    result.problem = joinPieces({util::TranslateText("Frequency"), std::string(code),
                                 util::TranslateText("has no days set.")});
  }
  return result;
}

}  // namespace

FreqDescription DescribeFreq(std::string_view code) {
  // The fixed character positions read below rely on this check having passed.
  if (code == "s" || !IsValidFreq(code)) return {};
  if (code == "d") return {util::TranslateText("every day"), {}};
  switch (code[0]) {
    case 'd':
      return {util::TranslateText("every weekday"), {}};
    case 'w':
      return describeWeekly(code);
    default:
      break;
  }
  // Must come before the final return, which would read the characters after "md" as an ordinal
  // and a weekday.
  if (code.starts_with("md")) {
    return {joinPieces({util::TranslateText("every"), std::string(code.substr(2)), util::TranslateText("months")}),
            {}};
  }
  // Digit 1 is the ordinal from 0, digit 3 the weekday from Sunday = 1, and the interval starts at
  // 5: 1, 3 and 2 there give "second Tuesday of every 2 months".
  return {joinPieces({ordinalWord(code[1] - '0'), util::DayName(code[3] - '0'), util::TranslateText("of every"),
                      std::string(code.substr(5)), util::TranslateText("months")}),
          {}};
}

std::string WeekdayNames(std::string_view mask) {
  if (mask.empty()) throw std::invalid_argument("weekday mask is empty");
  int bits = 0;
  for (char c : mask) {
    if (!util::isDigitChar(c)) throw std::invalid_argument("weekday mask '" + std::string(mask) + "' is not a number");
    // Since 128 is a power of two, reducing at each digit leaves the same low seven bits as
    // reducing the whole number, and a long mask cannot overflow. "300" ends as 44 = 4 + 8 + 32:
    // Tuesday, Wednesday, Friday.
    bits = (bits * 10 + (c - '0')) % 128;  // only the seven weekday bits matter
  }
  std::string names;
  for (int weekday = 1; weekday <= 7; ++weekday) {
    if ((bits & (1 << (weekday - 1))) == 0) continue;
    if (!names.empty()) names += ',';
    names += util::DayName(weekday);
  }
  return names;
}

std::string DescribeOccurrence(std::string_view dayNumber, std::string_view code, std::string_view prefix,
                               const util::LocaleSettings& locale) {
  // Tested before the day number is parsed, so an empty code never throws.
  if (code.empty()) return {};
  std::size_t at = 0;
  const bool negative = !dayNumber.empty() && dayNumber[0] == '-';
  if (negative) ++at;
  // Rejects an empty text and a lone "-"; at most seven digits keeps `days` within 9,999,999, well
  // inside 32 bits.
  if (at == dayNumber.size() || dayNumber.size() - at > 7) {
    throw std::invalid_argument("day number '" + std::string(dayNumber) + "' is not a whole number");
  }
  std::int32_t days = 0;
  for (; at < dayNumber.size(); ++at) {
    if (!util::isDigitChar(dayNumber[at])) {
      throw std::invalid_argument("day number '" + std::string(dayNumber) + "' is not a whole number");
    }
    days = days * 10 + (dayNumber[at] - '0');
  }
  const util::Date date(negative ? -days : days);
  return std::string(prefix) + " " + util::TranslateText("on") + " " + util::formatDate(date, locale) + ", " +
         DescribeFreq(code).description + ".";
}

// Drops the problem text; a caller that must report a mask without days needs DescribeFreq.
std::string ExpandFreq(std::string_view code) { return DescribeFreq(code).description; }

}  // namespace engine
