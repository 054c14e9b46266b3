// Formatting and reading dates, times and numbers with locale settings.
#include "util/locale.h"

#include <gtest/gtest.h>

#include <locale.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "support/temp_dir.h"
#include "util/posix_locale.h"

namespace util {
namespace {

// Checks text conversion under LocaleSettings in both directions: formatting by pattern, then
// reading dates, times and decimals back. English (United States) and german() serve as
// contrasting settings, since they differ in field order, separators and clock. The last tests
// cover where settings come from: strftime formats are turned into patterns, then whole sets of
// conventions into settings, and finally the process environment is read. Those that touch the
// environment set it through ScopedEnv, which puts the old values back at the end of its scope.
DateTime at(int y, int mo, int d, int h, int mi, int s = 0, int ms = 0) {
  return DateTime(Date::fromYmd(y, mo, d), Time::fromHms(h, mi, s, ms));
}

// The slashes and colons in the patterns are placeholders: formatting writes dateSeparator and
// timeSeparator in their place, so "dd/mm/yyyy" gives 07.03.2008. Fields not set here keep their
// defaults.
LocaleSettings german() {
  LocaleSettings l;
  l.shortDateFormat = "dd/mm/yyyy";
  l.longDateFormat = "dddd, d mmmm yyyy";
  l.shortTimeFormat = "hh:nn";
  l.longTimeFormat = "hh:nn:ss";
  l.dateSeparator = '.';
  l.decimalSeparator = ',';
  l.thousandSeparator = '.';
  l.twentyFourHourClock = true;
  return l;
}

TEST(FormatDateTime, PatternLetters) {
  const LocaleSettings us = LocaleSettings::englishUnitedStates();
  // One-digit hour, minute, second and month, and a two-digit millisecond, so that padded and
  // unpadded letters give different text.
  const DateTime morning = at(2008, 3, 7, 7, 5, 9, 45);  // a Friday
  const DateTime evening = at(2008, 3, 7, 19, 30);
  const DateTime midnight = at(2008, 3, 7, 0, 15);
  const DateTime noon = at(2008, 3, 7, 12, 0);
  // An AM/PM marker switches the hours to the 12-hour clock even though it stands after them:
  // 19:30 becomes "7:30 PM", and hour 0 becomes 12. "ddddd", "dddddd", "t", "tt" and "c" insert
  // the settings' own formats, and "c" leaves the time out at exactly midnight.
  struct Case {
    const char* pattern;
    DateTime value;
    const char* expected;
  } cases[] = {
      {"yyyy-MM-dd hh:nn:ss.zzz", morning, "2008-03-07 07:05:09.045"},
      {"yyyy-MM-dd hh:nn", evening, "2008-03-07 19:30"},
      {"d/m/yy", morning, "7/3/08"},
      {"y", morning, "08"},
      {"ddd dddd", morning, "Fri Friday"},
      {"mmm MMMM", morning, "Mar March"},
      {"h:mm", morning, "7:05"},            // m right after h is the minute
      {"hh:mm:ss", morning, "07:05:09"},
      {"hh:nn mm", morning, "07:05 03"},    // ... but not after a minute
      {"mm/dd hh", morning, "03/07 07"},
      {"h:nn AMPM", evening, "7:30 PM"},
      {"h:nn AMPM", morning, "7:05 AM"},
      {"hh:nn am/pm", evening, "07:30 pm"},
      {"hh:nn AM/PM", noon, "12:00 PM"},
      {"h a/p", midnight, "12 a"},
      {"h A/P", evening, "7 P"},
      {"hh:nn", evening, "19:30"},          // no marker: 24-hour
      {"h 'h' h", evening, "19 h 19"},      // a quoted h is no hour
      {"z zzz", morning, "45 045"},
      {"'at' h\"d\"", morning, "at 7d"},
      {"ddddd", morning, "3/7/2008"},
      {"dddddd", morning, "Friday, March 7, 2008"},
      {"t|tt", evening, "7:30 PM|7:30:00 PM"},
      {"c", morning, "3/7/2008 7:05:09 AM"},
      {"c", at(2008, 3, 7, 0, 0), "3/7/2008"},
      {"q-x;", morning, "q-x;"},            // unknown letters are copied
      {"'unterminated", morning, "unterminated"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(formatDateTime(c.pattern, c.value, us), c.expected) << c.pattern;
  }
}

TEST(FormatDateTime, SeparatorsComeFromTheSettings) {
  const LocaleSettings de = german();
  // Only the time separator differs from the German settings, so the dot in "19.05" can come from
  // nowhere else.
  LocaleSettings dotted = de;
  dotted.timeSeparator = '.';
  EXPECT_EQ(formatDate(Date::fromYmd(2008, 3, 7), de), "07.03.2008");
  EXPECT_EQ(formatTime(Time::fromHms(19, 5), dotted), "19.05");
  // The literal SQL forms are written with quoted separators where a locale differs.
  EXPECT_EQ(formatDateTime("yyyy'-'mm'-'dd", at(2008, 3, 7, 0, 0), de), "2008-03-07");
}

TEST(FormatDateTime, PatternsThatNameThemselvesStop) {
  LocaleSettings l;
  // "ddddd" stands for the short date format, so this format contains itself and would expand
  // without end if depth were not limited. Each of the three levels adds one "!".
  l.shortDateFormat = "ddddd!";
  // A longer loop: "tt" is this very format, and "c" leads back to it through the date and time
  // form.
  l.longTimeFormat = "tt c";
  l.shortTimeFormat = "t";
  const DateTime v = at(2008, 3, 7, 7, 5);
  EXPECT_EQ(formatDate(v.date(), l), "!!!");  // two levels expanded, the third left out
  // "t" holds nothing but itself, so no text is left once the expansion stops.
  EXPECT_EQ(formatTime(v.time(), l), "");
  // Only the end of the expansion and some output are required here; the exact text is left open.
  EXPECT_FALSE(formatDateTime("c", v, l).empty());
}

TEST(ParseDate, InTheLocaleOrder) {
  LocaleSettings iso;
  iso.shortDateFormat = "yyyy/mm/dd";
  iso.dateSeparator = '-';
  const LocaleSettings us = LocaleSettings::englishUnitedStates();
  const LocaleSettings de = german();
  struct Case {
    const char* text;
    // Points at the settings declared above, which must stay alive while the table is used.
    const LocaleSettings* locale;
    // Empty when the text must be refused. Two-digit years run from 1950 to 2049, so 49 is 2049
    // and 50 is 1950, while the three digits of 208 are taken as they stand. Five-digit years and
    // three-digit days are refused.
    std::optional<Date> expected;
  } cases[] = {
      {"3/7/2008", &us, Date::fromYmd(2008, 3, 7)},
      {"03-07-2008", &us, Date::fromYmd(2008, 3, 7)},
      {" 3 . 7 . 08 ", &us, Date::fromYmd(2008, 3, 7)},
      {"3/7/49", &us, Date::fromYmd(2049, 3, 7)},
      {"3/7/50", &us, Date::fromYmd(1950, 3, 7)},
      {"3/7/0", &us, Date::fromYmd(2000, 3, 7)},
      {"3/7/208", &us, Date::fromYmd(208, 3, 7)},
      {"2/29/2008", &us, Date::fromYmd(2008, 2, 29)},
      {"7.3.2008", &de, Date::fromYmd(2008, 3, 7)},
      {"07/03/2008", &de, Date::fromYmd(2008, 3, 7)},
      {"2008-03-07", &iso, Date::fromYmd(2008, 3, 7)},
      {"2/29/2009", &us, std::nullopt},
      {"13/1/2008", &us, std::nullopt},
      {"3/7", &us, std::nullopt},
      {"3/7/2008 10:00", &us, std::nullopt},
      {"3//7/2008", &us, std::nullopt},
      {"3/7/20080", &us, std::nullopt},
      {"3/007/2008", &us, std::nullopt},
      {"-3/7/2008", &us, std::nullopt},
      {"a/b/c", &us, std::nullopt},
      {"", &us, std::nullopt},
      {"7.3.2008", &us, Date::fromYmd(2008, 7, 3)},  // the order is the locale's, whatever the separator
  };
  for (const Case& c : cases) EXPECT_EQ(parseDate(c.text, *c.locale), c.expected) << c.text;
}

TEST(ParseDate, ReadsWhatFormatDateWrote) {
  LocaleSettings iso;
  iso.shortDateFormat = "yyyy/mm/dd";
  iso.dateSeparator = '-';
  for (const LocaleSettings& locale : {LocaleSettings::englishUnitedStates(), german(), iso}) {
    // The three patterns write four-digit years, so the century is in the text and does not have
    // to be guessed on reading.
    for (const Date d : {Date::fromYmd(1999, 12, 31), Date::fromYmd(2008, 2, 29), Date::fromYmd(2049, 1, 1)}) {
      EXPECT_EQ(parseDate(formatDate(d, locale), locale), d) << locale.shortDateFormat;
    }
  }
}

TEST(ParseTime, TypedForms) {
  const LocaleSettings us = LocaleSettings::englishUnitedStates();
  struct Case {
    const char* text;
    // A bare "7" is refused, but "7 PM" is a time: the marker makes up for the missing minutes.
    // With a marker the hour must fit the 12-hour clock, so 12 AM is 0, 12:15 PM stays 12:15 and
    // 13 PM is refused. The fraction .25 means 250 ms, not 25.
    std::optional<Time> expected;
  } cases[] = {
      {"7:30", Time::fromHms(7, 30)},
      {"07:30:15", Time::fromHms(7, 30, 15)},
      {"07:30:15.25", Time::fromHms(7, 30, 15, 250)},
      {"7:30 PM", Time::fromHms(19, 30)},
      {"7:30pm", Time::fromHms(19, 30)},
      {" 7:30 p ", Time::fromHms(19, 30)},
      {"7 PM", Time::fromHms(19, 0)},
      {"19:30", Time::fromHms(19, 30)},
      {"0:00", Time::fromHms(0, 0)},
      {"12:00 AM", Time::fromHms(0, 0)},
      {"12:15 PM", Time::fromHms(12, 15)},
      {"7", std::nullopt},
      {"24:00", std::nullopt},
      {"7:60", std::nullopt},
      {"13:00 PM", std::nullopt},
      {"7:30 XM", std::nullopt},
      {"7:30:", std::nullopt},
      {":30", std::nullopt},
      {"7:30 PM PM", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parseTime(c.text, us), c.expected) << c.text;

  LocaleSettings dotted = german();
  dotted.timeSeparator = '.';
  // These markers end in the character that is also the time separator, so that dot must be read
  // as part of the marker.
  dotted.timeAMString = "vorm.";
  dotted.timePMString = "nachm.";
  EXPECT_EQ(parseTime("19.30", dotted), Time::fromHms(19, 30));
  // The colon is still accepted although the settings use a dot, and the German marker adds twelve
  // hours to 7:30.
  EXPECT_EQ(parseTime("7:30 nachm.", dotted), Time::fromHms(19, 30));
}

TEST(ParseDecimal, LocaleSeparatorOrPoint) {
  const LocaleSettings us = LocaleSettings::englishUnitedStates();
  const LocaleSettings de = german();
  struct Case {
    const char* text;
    const LocaleSettings* locale;
    // The numbers are exact in binary, so plain equality is enough. Grouping is refused rather
    // than skipped: "1,234" is no number in the US settings. A value too large for a double, like
    // 1e999, gives no result instead of infinity.
    std::optional<double> expected;
  } cases[] = {
      {"12.5", &us, 12.5},   {" -3 ", &us, -3.0},  {"+.5", &us, 0.5},   {"5.", &us, 5.0},
      {"1e3", &us, 1000.0},  {"2.5E-1", &us, 0.25}, {"12,5", &de, 12.5}, {"12.5", &de, 12.5},
      {"1,234", &us, std::nullopt}, {"1.234,5", &de, std::nullopt},    {"", &us, std::nullopt},
      {"-", &us, std::nullopt},     {".", &us, std::nullopt},           {"12a", &us, std::nullopt},
      {"inf", &us, std::nullopt},   {"nan", &us, std::nullopt},         {"1e", &us, std::nullopt},
      {"1e999", &us, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parseDecimal(c.text, *c.locale), c.expected) << c.text;
}

TEST(PosixLocale, StrftimeFormatsBecomePatterns) {
  struct Case {
    const char* format;
    // The characters that may count as the separator in this kind of format.
    const char* separators;
    // What the pattern holds in place of the separator that was found.
    char placeholder;
    const char* expected;
    // The separator reported back, or 0 when the format has none. "%d.%m.%Y" gives "dd/mm/yyyy"
    // and '.'. In "%Y-%m-%d/" the dash is the separator, so the final slash is quoted; unquoted,
    // it would be printed as a dash.
    char separator;
  } cases[] = {
      {"%d.%m.%Y", "/-.", '/', "dd/mm/yyyy", '.'},
      {"%m/%d/%y", "/-.", '/', "mm/dd/yy", '/'},
      {"%F", "/-.", '/', "yyyy/mm/dd", '-'},
      {"%-d.%-m.%Y", "/-.", '/', "d/m/yyyy", '.'},
      {"%e de %B de %Y", "/-.", '/', "d \"de\" mmmm \"de\" yyyy", 0},
      {"%Y-%m-%d/", "/-.", '/', "yyyy/mm/dd'/'", '-'},
      {"%T", ":.", ':', "hh:nn:ss", ':'},
      {"%H.%M.%S", ":.", ':', "hh:nn:ss", '.'},
      {"%r", ":.", ':', "hh:nn:ss AMPM", ':'},
      {"%l:%M %p %Z", ":.", ':', "h:nn AMPM ", ':'},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so a separator from the case before cannot pass for this one's.
    char separator = 0;
    // The second argument is the 12-hour format that "%r" expands to. Literal words come out
    // quoted, because the d of "de" would otherwise be read as a day.
    EXPECT_EQ(patternFromStrftime(c.format, "%I:%M:%S %p", c.separators, c.placeholder, separator), c.expected)
        << c.format;
    EXPECT_EQ(separator, c.separator) << c.format;
  }
}

TEST(PosixLocale, SettingsFromLocaleConventions) {
  // In order: date format, time format, 12-hour format, AM and PM texts, decimal separator and
  // grouping.
  const PosixLocaleInfo germany{"%d.%m.%Y", "%T", "", "", "", ",", "."};
  const LocaleSettings de = localeFromPosix(germany, germany);
  EXPECT_EQ(de.shortDateFormat, "dd/mm/yyyy");
  EXPECT_EQ(de.dateSeparator, '.');
  EXPECT_EQ(de.longDateFormat, "dddd, d mmmm yyyy");
  EXPECT_EQ(de.longTimeFormat, "hh:nn:ss");
  // The short form is the long one without its seconds.
  EXPECT_EQ(de.shortTimeFormat, "hh:nn");
  EXPECT_TRUE(de.twentyFourHourClock);
  EXPECT_TRUE(UsesTwentyFourHourClock(de));
  EXPECT_EQ(de.timeAMString, "AM");  // the locale has none; AMPM still writes something
  EXPECT_EQ(de.decimalSeparator, ',');
  EXPECT_EQ(de.thousandSeparator, '.');
  EXPECT_EQ(formatDateTime("c", at(2008, 3, 7, 19, 5), de), "07.03.2008 19:05:00");

  // "%r" refers to the 12-hour format in the next field, which is why the clock comes out as
  // 12-hour below.
  const PosixLocaleInfo us{"%m/%d/%Y", "%r", "%I:%M:%S %p", "AM", "PM", ".", ","};
  const LocaleSettings en = localeFromPosix(us, us);
  EXPECT_EQ(en.shortDateFormat, "mm/dd/yyyy");
  EXPECT_EQ(en.longDateFormat, LocaleSettings::englishUnitedStates().longDateFormat);
  EXPECT_EQ(en.shortTimeFormat, "hh:nn AMPM");
  EXPECT_FALSE(en.twentyFourHourClock);

  // Grouping with a narrow no-break space (several bytes), and no grouping at all.
  const PosixLocaleInfo france{"%d/%m/%Y", "%T", "", "", "", ",", "\xE2\x80\xAF"};
  // thousandSeparator is a single char and cannot hold these three bytes, so a plain space takes
  // their place.
  EXPECT_EQ(localeFromPosix(france, france).thousandSeparator, ' ');
  const PosixLocaleInfo plain{"%d/%m/%Y", "%T", "", "", "", ",", ""};
  // With no grouping given and a decimal comma, the point is used, so the two separators stay
  // different.
  EXPECT_EQ(localeFromPosix(plain, plain).thousandSeparator, '.');

  // When neither set of conventions can be read, the result is the complete US settings.
  EXPECT_EQ(localeFromPosix(std::nullopt, std::nullopt), LocaleSettings::englishUnitedStates());
}

// Sets an environment variable for one scope (tests run on one thread).
class ScopedEnv {
 public:
  // Only the pointer to the name is kept, so the name must outlive the object; string literals do.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied because setenv may invalidate the text that getenv returned.
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value, 1);
  }
  ~ScopedEnv() {
    // A variable that was set but empty is restored as empty; one that did not exist is removed
    // again.
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(PosixLocale, PlainAndUnknownLocalesGiveEnglishUnitedStates) {
  for (const char* name : {"C", "POSIX", "C.UTF-8", "xx_NOWHERE.bogus"}) {
    // LC_ALL overrides LANG and the other LC_ variables, so this one name decides the outcome
    // whatever the machine's own settings are.
    ScopedEnv all("LC_ALL", name);
    EXPECT_EQ(LocaleSettings::fromProcessLocale(), LocaleSettings::englishUnitedStates()) << name;
  }
  // The lookup itself reports an unknown locale as empty; falling back to the US settings happens
  // above it.
  EXPECT_EQ(readPosixLocale("xx_NOWHERE.bogus", LC_TIME_MASK), std::nullopt);
}

// Compiles a German locale into a temporary folder (LOCPATH) when the system can.
TEST(PosixLocale, ReadsAnInstalledLocale) {
  if (!std::filesystem::exists("/usr/bin/localedef") || !std::filesystem::exists("/usr/share/i18n/locales/de_DE")) {
    GTEST_SKIP() << "localedef or the de_DE locale source is not installed";
  }
  // Declared before the ScopedEnv objects, so it is destroyed after them: LOCPATH no longer points
  // at the folder when it is removed.
  testing_support::TempDir dir;
  const std::string command =
      "/usr/bin/localedef -i de_DE -f UTF-8 '" + (dir / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) GTEST_SKIP() << "localedef could not build de_DE";
  ScopedEnv path("LOCPATH", dir.path().c_str());
  // An empty LC_ALL counts as unset. Any other value would hide the LC_TIME chosen on the next
  // line.
  ScopedEnv all("LC_ALL", "");
  ScopedEnv time("LC_TIME", "de_DE.UTF-8");
  ScopedEnv lang("LANG", "C");
  const LocaleSettings de = LocaleSettings::fromProcessLocale();
  EXPECT_EQ(de.shortDateFormat, "dd/mm/yyyy");
  EXPECT_EQ(de.dateSeparator, '.');
  EXPECT_TRUE(de.twentyFourHourClock);
  EXPECT_EQ(de.decimalSeparator, '.');  // LC_NUMERIC falls back to LANG=C
  // Set after the first read, so the comma below also shows that each call reads the environment
  // afresh.
  ScopedEnv numeric("LC_NUMERIC", "de_DE.UTF-8");
  EXPECT_EQ(LocaleSettings::fromProcessLocale().decimalSeparator, ',');
}

}  // namespace
}  // namespace util
