// Date and time formatting with pattern letters (d, m, y, h, n, s, z, AM/PM, ...).
// Separators come from the LocaleSettings passed in, never from process-wide state.
#include <array>
#include <charconv>
#include <string>
#include <string_view>

#include "util/ascii.h"
#include "util/calendar.h"
#include "util/locale.h"

namespace util {
namespace {

// Expands a pattern of letters into text for one DateTime in a single left-to-right pass.
// formatDateTime builds a Formatter, calls append at nesting 0 and takes the finished string;
// formatDate and formatTime supply the locale's short pattern and a neutral other half. append
// dispatches on runs of the same letter and calls itself for letters that stand for a locale
// pattern, with all levels writing to the same output string. Two letters depend on their
// surroundings: an m right after an hour means minutes, and an hour looks ahead for an AM/PM
// marker.
constexpr std::array<std::string_view, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

// Patterns may name other patterns (ddddd, t, c); deeper nesting is copied literally
// so a settings value that names itself cannot recurse without end.
constexpr int kMaxNesting = 2;

// Pads with leading zeros up to minDigits but never shortens: 7 with minDigits 2 gives "07", 123
// gives "123".
void appendNumber(std::string& out, int value, std::size_t minDigits) {
  char digits[16];
  const std::size_t length = static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
  if (length < minDigits) out.append(minDigits - length, '0');
  out.append(digits, length);
}

bool isAmPmMarkerAt(std::string_view pattern, std::size_t at) {
  return matchesNoCaseAt(pattern, at, "am/pm") || matchesNoCaseAt(pattern, at, "a/p") ||
         matchesNoCaseAt(pattern, at, "ampm");
}

// An hour is on the 12-hour clock when an AM/PM marker follows it before the next hour.
bool hourUsesTwelveHourClock(std::string_view pattern, std::size_t from) {
  // Quoted text is skipped so that an a or h inside a literal does not decide the clock.
  char quote = 0;
  for (std::size_t i = from; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == 'a' || c == 'A') {
      // The first unquoted a settles the question, even when it starts no marker.
      return isAmPmMarkerAt(pattern, i);
    } else if (c == 'h' || c == 'H') {
      // The next hour has its own lookahead, so in "h-h am/pm" 15:00 comes out as "15-3 pm": the
      // first h stops at the second, which finds the marker.
      return false;
    }
  }
  return false;
}

class Formatter {
 public:
  // Keeps a reference to the locale, which must outlive the formatter. The calendar fields are
  // worked out once here and reused by nested patterns.
  Formatter(const DateTime& value, const LocaleSettings& locale)
      : ymd_(value.date().ymd()), weekday_(value.date().weekday()), time_(value.time()),
        locale_(locale) {}

  // Moves the text out, so it is called once, after the last append.
  std::string take() { return std::move(out_); }

  void append(std::string_view pattern, int nesting) {
    // Local to each call: a nested pattern starts with no previous letter, and its hours do not
    // affect an m in the outer pattern.
    char lastLetter = 0;
    std::size_t i = 0;
    while (i < pattern.size()) {
      const char c = pattern[i];
      char token = toUpperAscii(c);
      if (isAsciiLetter(c)) {
        // Separators and quoted text leave lastLetter alone, so in "hh:mm:ss" the m still follows
        // H and means minutes. In "hh:ss mm" the S comes between, and mm is the month.
        if (token == 'M' && lastLetter == 'H') token = 'N';
        lastLetter = token;
      }
      std::size_t count = 1;
      // The run is compared with the pattern letter c, not with token, which may have been changed
      // from M to N. Runs ignore case, so "Mm" counts as two.
      if (isAsciiLetter(c)) {
        while (i + count < pattern.size() && toUpperAscii(pattern[i + count]) == toUpperAscii(c)) ++count;
      }
      switch (token) {
        case 'Y':
          // 2008 gives "08" for y or yy and "2008" for three or more letters.
          if (count <= 2) appendNumber(out_, ymd_.year % 100, 2);
          else appendNumber(out_, ymd_.year, 4);
          i += count;
          break;
        case 'M':
          appendMonth(count);
          i += count;
          break;
        case 'D':
          appendDay(count, nesting);
          i += count;
          break;
        case 'H': {
          i += count;
          int hour = time_.hour();
          if (hourUsesTwelveHourClock(pattern, i)) {
            // Midnight and noon both show as 12; 13 to 23 become 1 to 11.
            if (hour == 0) hour = 12;
            else if (hour > 12) hour -= 12;
          }
          appendNumber(out_, hour, count >= 2 ? 2 : 1);
          break;
        }
        case 'N':
          appendNumber(out_, time_.minute(), count >= 2 ? 2 : 1);
          i += count;
          break;
        case 'S':
          appendNumber(out_, time_.second(), count >= 2 ? 2 : 1);
          i += count;
          break;
        case 'Z':
          // Letters set only the minimum width: 7 ms is "7" with z and "007" with zzz, while 123
          // ms is "123" with either.
          appendNumber(out_, time_.millisecond(), count > 3 ? 3 : count);
          i += count;
          break;
        case 'T':
          if (nesting < kMaxNesting) {
            // The depth passed on ends the recursion when a time format itself contains t.
            append(count == 1 ? locale_.shortTimeFormat : locale_.longTimeFormat, nesting + 1);
          }
          i += count;
          break;
        case 'C':
          if (nesting < kMaxNesting) {
            append(locale_.shortDateFormat, nesting + 1);
            // Exactly midnight counts as having no time, so c then writes the date alone.
            if (time_.millis() != 0) {
              out_ += ' ';
              append(locale_.longTimeFormat, nesting + 1);
            }
          }
          i += count;
          break;
        case 'A':
          i += appendAmPm(pattern, i);
          break;
        case '/':
          out_ += locale_.dateSeparator;
          ++i;
          break;
        case ':':
          out_ += locale_.timeSeparator;
          ++i;
          break;
        case '\'':
        case '"': {
          // Without a closing quote the literal runs to the end of the pattern. For "'at' h" close
          // is 3, so two bytes are copied and scanning resumes at index 4.
          const std::size_t close = pattern.find(c, i + 1);
          const std::size_t end = close == std::string_view::npos ? pattern.size() : close;
          out_.append(pattern.substr(i + 1, end - i - 1));
          i = close == std::string_view::npos ? pattern.size() : close + 1;
          break;
        }
        default:
          // Letters with no meaning are copied as a whole run, other bytes one at a time, so
          // multi-byte UTF-8 text passes through unchanged.
          out_.append(pattern.substr(i, count));
          i += count;
          break;
      }
    }
  }

 private:
  void appendMonth(std::size_t count) {
    if (count <= 2) {
      appendNumber(out_, ymd_.month, count);
    } else {
      // Months run from 1 to 12, the array from 0. March is "3", "03", "Mar" or "March" for one,
      // two, three or more letters.
      const std::string_view name = kMonthNames[static_cast<std::size_t>(ymd_.month - 1)];
      out_.append(count == 3 ? name.substr(0, 3) : name);
    }
  }

  void appendDay(std::size_t count, int nesting) {
    switch (count) {
      case 1:
      case 2:
        appendNumber(out_, ymd_.day, count);
        break;
      case 3:
        out_ += DayNamePrefix(weekday_, 3);
        break;
      case 4:
        out_ += DayName(weekday_);
        break;
      default:
        if (nesting < kMaxNesting) {
          // Five letters select the short date format, six or more the long one.
          append(count == 5 ? locale_.shortDateFormat : locale_.longDateFormat, nesting + 1);
        }
        break;
    }
  }

  // Writes the marker that starts at `at` and returns how many pattern bytes it used.
  // "AM/PM" and "a/p" keep the letter case written in the pattern; "AMPM" writes the
  // locale's own texts.
  std::size_t appendAmPm(std::string_view pattern, std::size_t at) {
    const bool afternoon = time_.hour() >= 12;
    if (matchesNoCaseAt(pattern, at, "am/pm")) {
      // The second half starts three bytes in, after "am/", so "AM/PM" yields "PM" in the
      // afternoon. Returning the whole marker's length keeps its m and p from being read as
      // pattern letters.
      out_.append(pattern.substr(at + (afternoon ? 3 : 0), 2));
      return 5;
    }
    if (matchesNoCaseAt(pattern, at, "a/p")) {
      out_ += pattern[at + (afternoon ? 2 : 0)];
      return 3;
    }
    if (matchesNoCaseAt(pattern, at, "ampm")) {
      out_ += afternoon ? locale_.timePMString : locale_.timeAMString;
      return 4;
    }
    // A lone a is ordinary text; using one byte lets the scan go on right behind it.
    out_ += pattern[at];
    return 1;
  }

  YearMonthDay ymd_;
  int weekday_;
  Time time_;
  const LocaleSettings& locale_;
  std::string out_;
};

}  // namespace

std::string formatDateTime(std::string_view pattern, const DateTime& value, const LocaleSettings& locale) {
  Formatter formatter(value, locale);
  formatter.append(pattern, 0);
  return formatter.take();
}

std::string formatDate(const Date& value, const LocaleSettings& locale) {
  return formatDateTime(locale.shortDateFormat, DateTime(value, Time()), locale);
}

std::string formatTime(const Time& value, const LocaleSettings& locale) {
  // The default Date only fills the gap: date letters in a short time format would show day 0,
  // 1899-12-30.
  return formatDateTime(locale.shortTimeFormat, DateTime(Date(), value), locale);
}

}  // namespace util
