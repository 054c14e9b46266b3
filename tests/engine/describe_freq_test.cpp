// Recurrence codes in words, the weekday names of a mask, and the occurrence sentence.
#include "engine/describe_freq.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Checks the text made from recurrence codes, from weekday masks and for a whole occurrence
// sentence. DescribeFreq returns a description and a problem, and a code can yield both. Codes
// that are not understood give empty texts here, whereas malformed numbers given to WeekdayNames
// or DescribeOccurrence throw.
TEST(DescribeFreq, DescribesEveryForm) {
  struct Case {
    const char* code;
    const char* description;
  };
  // Weekday masks count from Sunday as bit 0, so 42 is 2+8+32: Monday, Wednesday, Friday. In the m
  // forms the first number counts from 0 and the weekday from 1 for Sunday, so m1-3-2 is the
  // second Tuesday of every 2 months.
  const Case cases[] = {
      {"s", ""},
      {"d", "every day"},
      {"d1", "every weekday"},
      {"w2", "every 2 weeks"},
      {"w1-42", "every 1 weeks on Monday,Wednesday,Friday"},
      {"w1-127", "every 1 weeks on Sunday,Monday,Tuesday,Wednesday,Thursday,Friday,Saturday"},
      {"md3", "every 3 months"},
      {"m1-3-2", "second Tuesday of every 2 months"},
      {"m1-3-12", "second Tuesday of every 12 months"},
      {"m4-6-1", "last Friday of every 1 months"},
      {"m0-1-1", "first Sunday of every 1 months"},
      {"m7-2-1", "Monday of every 1 months"},  // no word for k above 4
      {"w-42", ""},                              // not a recurrence form
      {"", ""},
  };
  for (const Case& c : cases) {
    const FreqDescription result = DescribeFreq(c.code);
    EXPECT_EQ(result.description, c.description) << c.code;
    EXPECT_EQ(result.problem, "") << c.code;
    EXPECT_EQ(ExpandFreq(c.code), c.description) << c.code;
  }
}

// An empty mask is reported as a problem, yet the description is still built up to the point where
// the day names would follow.
TEST(DescribeFreq, WeeklyCodeWithoutDaysNamesTheProblem) {
  const FreqDescription result = DescribeFreq("w1-0");
  EXPECT_EQ(result.description, "every 1 weeks on ");
  EXPECT_EQ(result.problem, "Frequency w1-0 has no days set.");
  EXPECT_EQ(DescribeFreq("w3-128").problem, "Frequency w3-128 has no days set.");  // only a bit above Saturday
}

TEST(WeekdayNames, NamesTheSetBitsFromSunday) {
  EXPECT_EQ(WeekdayNames("42"), "Monday,Wednesday,Friday");
  EXPECT_EQ(WeekdayNames("65"), "Sunday,Saturday");
  EXPECT_EQ(WeekdayNames("0"), "");
  // 170 is 128+42, and the bit above Saturday adds no name.
  EXPECT_EQ(WeekdayNames("170"), "Monday,Wednesday,Friday");
  // The whole text must be a number: reading just the leading 4 or taking empty text as 0 would
  // hide a damaged code.
  EXPECT_THROW(WeekdayNames("4x"), std::invalid_argument);
  EXPECT_THROW(WeekdayNames(""), std::invalid_argument);
}

TEST(DescribeOccurrence, WritesPrefixDateAndDescription) {
  util::LocaleSettings locale = util::LocaleSettings::englishUnitedStates();
  locale.shortDateFormat = "dd/MM/yyyy";
  // Day number 41010 is 11 April 2012; the day-first format set above tells it apart from the
  // United States order, 04/11/2012.
  EXPECT_EQ(DescribeOccurrence("41010", "d", "Room 1", locale), "Room 1 on 11/04/2012, every day.");
  EXPECT_EQ(DescribeOccurrence("41010", "s", "Room 1", locale), "Room 1 on 11/04/2012, .");
  // An empty code drops the whole sentence, while the one-time code "s" keeps the prefix and date
  // with an empty description.
  EXPECT_EQ(DescribeOccurrence("41010", "", "Room 1", locale), "");
  EXPECT_THROW(DescribeOccurrence("4101O", "d", "Room 1", locale), std::invalid_argument);
}

}  // namespace
}  // namespace engine
