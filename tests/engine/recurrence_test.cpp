// Recurrence codes: validity, one step of each rule, and the jump-ahead that must give the
// same dates as walking.
#include "engine/recurrence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

using util::Date;

Date d(const char* iso) { return *Date::parseIso(iso); }

TEST(IsValidFreq, AcceptsExactlyTheRecurrenceForms) {
  struct Case {
    const char* code;
    bool valid;
  };
  const Case cases[] = {
      {"s", true},       {"d", true},       {"d1", true},    {"d7", true},     {"d12", true},
      {"w3", true},      {"w1-42", true},   {"w1-0", true},  {"w0", true},     {"w00001-127", true},
      {"md2", true},     {"md0", true},     {"m9-9-9", true}, {"m4-6-1", true}, {"m1x3y12", true},
      {"", false},       {"w", false},      {"w-4", false},  {"w3-", false},   {"w3x", false},
      {"w1-4a", false},  {"md", false},     {"mdx", false},  {"md1-", false},  {"m1-3", false},
      {"m1-3-", false},  {"mx-3-2", false}, {"m1-x-2", false}, {"m1-3-2a", false}, {"sx", false},
      {"S", false},      {"W1", false},     {"dx", false},   {"x", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidFreq(c.code), c.valid) << c.code;
}

// Each row: a code, a start date and the dates that stepping gives, hand-checked on a calendar.
struct StepCase {
  const char* code;
  const char* start;
  std::vector<const char*> next;
};

TEST(NextDate, StepsEveryRuleAsWritten) {
  const StepCase cases[] = {
      {"d", "2012-03-09", {"2012-03-10", "2012-03-11", "2012-03-12"}},
      {"d1", "2012-03-09", {"2012-03-12", "2012-03-13"}},             // Friday to Monday
      {"d1", "2012-03-10", {"2012-03-12"}},                           // a Saturday start moves on to Monday
      {"d12", "2012-03-09", {"2012-03-10"}},                          // three characters: every day
      {"s", "2012-03-09", {"2012-03-10"}},
      {"sx", "2012-12-31", {"2013-01-01"}},
      {"w2", "2012-03-07", {"2012-03-21", "2012-04-04"}},
      {"w1-42", "2012-03-07", {"2012-03-14"}},                        // the mask plays no part in a step
      {"md1", "2012-01-31", {"2012-02-29", "2012-03-29", "2012-04-29", "2012-05-29", "2012-06-29"}},
      {"md12", "2012-02-29", {"2013-02-28", "2014-02-28"}},
      {"md13", "2012-12-15", {"2014-01-15"}},
      {"md11", "2012-02-10", {"2013-01-10"}},
      {"m4-6-1", "2012-01-27", {"2012-02-24", "2012-03-30", "2012-04-27", "2012-05-25", "2012-06-29"}},
      {"m1-3-2", "2012-01-10", {"2012-03-13", "2012-05-08", "2012-07-10"}},
      {"m0-2-1", "2012-01-02", {"2012-02-06", "2012-03-05", "2012-04-02", "2012-05-07"}},
      {"m3-2-1", "2021-01-25", {"2021-02-22"}},                       // fourth Monday of a four-Monday month
      {"m4-2-1", "2021-01-25", {"2021-02-22", "2021-03-29"}},         // last Monday
      {"m9-2-1", "2021-01-25", {"2021-02-22"}},                       // any k above 4 is last too
      {"m3-1-12", "2011-12-31", {"2012-12-23"}},                      // December rolls into the next year
      {"m0-0-1", "2012-01-15", {"2012-02-04"}},                       // weekday 0: whatever day the rule gives
  };
  for (const StepCase& c : cases) {
    Date at = d(c.start);
    for (const char* expected : c.next) {
      NextDate(at, c.code);
      EXPECT_EQ(at.iso(), expected) << c.code << " from " << c.start;
    }
  }
}

TEST(NextDate, CodesThatDoNotMoveLeaveTheDate) {
  for (const char* code : {"", "w", "w0", "md0", "w0-42"}) {
    Date at = d("2012-03-07");
    NextDate(at, code);
    EXPECT_EQ(at, d("2012-03-07")) << code;
  }
}

TEST(NextDate, IntervalThatIsNotANumberThrows) {
  for (const char* code : {"w-42", "w3x", "md", "mdx", "m1-3", "mx-3-2", "m1-3-", "m"}) {
    Date at = d("2012-03-07");
    EXPECT_THROW(NextDate(at, code), std::invalid_argument) << code;
  }
}

TEST(NextDate, StepsPastTheCalendarEndAtPastLastDate) {
  for (const char* code : {"md99999999", "w999999999", "m0-2-99999", "md1"}) {
    Date at = std::string(code) == "md1" ? d("9999-12-15") : d("2012-03-07");
    NextDate(at, code);
    EXPECT_EQ(at, kPastLastDate) << code;
    NextDate(at, code);
    EXPECT_EQ(at, kPastLastDate) << code;
  }
}

TEST(DecodeRecurrence, WeeklyMaskKeepsSevenWeekdayBits) {
  EXPECT_EQ(decodeRecurrence("w1-42").dayMask, 42);
  EXPECT_EQ(decodeRecurrence("w1-0").dayMask, 0);
  EXPECT_EQ(decodeRecurrence("w1-170").dayMask, 42);  // 128 + 42: the bit above Saturday is dropped
  EXPECT_EQ(decodeRecurrence("w2").dayMask, std::nullopt);
  EXPECT_EQ(decodeRecurrence("md2").dayMask, std::nullopt);
}

// The series walked one step at a time, as the rule is defined.
Date walkTo(Date start, const RecurrenceStep& step, Date from) {
  Date at = start;
  while (at < from) at = stepDate(at, step);
  return at;
}

TEST(FirstOnOrAfter, JumpGivesTheDateWalkingGives) {
  const char* codes[] = {"d", "d1", "s", "w1", "w3", "w1-42", "m0-2-1", "m4-6-1", "m3-7-2", "m1-3-5",
                         "m4-1-12", "md1", "md3", "md12"};
  const Date starts[] = {d("2011-01-31"), d("2012-02-29"), d("2012-03-10"), d("2013-12-31")};
  for (const char* code : codes) {
    const RecurrenceStep step = decodeStep(code);
    for (Date start : starts) {
      for (int offset = -3; offset < 900; offset += 17) {
        const Date from = start.addDays(offset);
        EXPECT_EQ(firstOnOrAfter(start, step, from, kPastLastDate).iso(), walkTo(start, step, from).iso())
            << code << " from " << start.iso() << " to " << from.iso();
      }
    }
  }
}

TEST(FirstOnOrAfter, StopsAtAStepThatDoesNotAdvance) {
  for (const char* code : {"w0", "md0", "m0-2-0", "w"}) {
    EXPECT_EQ(firstOnOrAfter(d("2012-03-01"), decodeStep(code), d("2012-06-01"), kPastLastDate), kPastLastDate) << code;
  }
}

}  // namespace
}  // namespace engine
