// Unavailability entries: the periods of a date, the test for a booking's times and the
// test for a date range, on every database backend.
#include "data/availability.h"

#include <gtest/gtest.h>

#include "lookup_fixture.h"

namespace data::testing {
namespace {

class Availability : public LookupTest {
 protected:
  // The hours 07:00 to 23:30 are the scheduler day. An entry for the whole day comes back as
  // exactly these hours, while an entry with times of its own keeps them even where they begin
  // earlier.
  std::vector<UnavailablePeriod> periods(const char* date) {
    const util::Date d = day(date);
    return UnavailablePeriods(db(), "RoomA", d.weekday(), d, hm("07:00"), hm("23:30"));
  }
};

using Periods = std::vector<UnavailablePeriod>;

// Weekday number 2 is Monday, and bookings name their days with two-letter codes. Periods that
// merely touch do not collide: 11:00 to 12:00 ends as the entry begins and is free, while 11:30 to
// 12:30 overlaps it by half an hour.
TEST_P(Availability, MondayLunchEntry) {
  addUnavailable("RoomA", 2, nullptr, nullptr, "12:00", "13:00");
  EXPECT_EQ(periods("2012-03-05"), (Periods{{hm("12:00"), hm("13:00")}}));  // a Monday
  EXPECT_EQ(periods("2012-03-12"), (Periods{{hm("12:00"), hm("13:00")}}));
  EXPECT_EQ(periods("2012-03-06"), Periods{});
  EXPECT_FALSE(IsUnavailable(db(), "RoomA", "Mo", day("2012-03-05"), day("2012-03-05"), hm("11:00"), hm("12:00")));
  EXPECT_TRUE(IsUnavailable(db(), "RoomA", "Mo", day("2012-03-05"), day("2012-03-05"), hm("11:30"), hm("12:30")));
  // The day codes may come in any order. The dates run from Monday to Wednesday, so the Monday is
  // among them, and a single shared minute from 12:59 is enough.
  EXPECT_TRUE(IsUnavailable(db(), "RoomA", "TuWeMo", day("2012-03-05"), day("2012-03-07"), hm("12:59"), hm("14:00")));
  EXPECT_FALSE(IsUnavailable(db(), "RoomA", "TuWe", day("2012-03-06"), day("2012-03-07"), hm("11:30"), hm("12:30")));
  // The whole scheduler day of a Monday is refused.
  EXPECT_TRUE(IsUnavailable(db(), "RoomA", "Mo", day("2012-03-05"), day("2012-03-05"), hm("07:00"), hm("23:30")));
  EXPECT_TRUE(IsAvailableForRange(db(), "RoomA", day("2012-03-05"), day("2012-03-05")));
}

TEST_P(Availability, EntryWithoutDayDatesOrTimesBlocksEverything) {
  addUnavailable("RoomA", std::nullopt, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(periods("2012-03-06"), (Periods{{hm("07:00"), hm("23:30")}}));
  EXPECT_TRUE(IsUnavailable(db(), "RoomA", "Sa", day("2012-03-10"), day("2012-03-10"), hm("08:00"), hm("09:00")));
  // An entry without a weekday also applies to a booking that names no days.
  EXPECT_TRUE(IsUnavailable(db(), "RoomA", "", day("2012-03-10"), day("2012-03-10"), hm("08:00"), hm("09:00")));
  // Without dates it does not hide the resource from the lists.
  EXPECT_TRUE(IsAvailableForRange(db(), "RoomA", day("2012-03-10"), day("2012-03-10")));
  // The entry belongs to RoomA alone.
  EXPECT_FALSE(IsUnavailable(db(), "RoomB", "Sa", day("2012-03-10"), day("2012-03-10"), hm("08:00"), hm("09:00")));
}

TEST_P(Availability, DatedWholeDayEntryHidesTheResourceOnThoseDates) {
  // Weekday 0 means the same as no weekday: the entry applies on every day between its dates.
  addUnavailable("RoomA", 0, "2012-03-01", "2012-03-10", nullptr, nullptr);
  // Both end dates count. This range shares only 10 March with the entry, and the next one shares
  // only 1 March.
  EXPECT_FALSE(IsAvailableForRange(db(), "RoomA", day("2012-03-10"), day("2012-03-20")));
  EXPECT_FALSE(IsAvailableForRange(db(), "RoomA", day("2012-02-01"), day("2012-03-01")));
  EXPECT_TRUE(IsAvailableForRange(db(), "RoomA", day("2012-03-11"), day("2012-03-20")));
  EXPECT_EQ(resourcesUnavailableOn(db(), day("2012-03-05")), std::vector<std::string>{"RoomA"});
  EXPECT_TRUE(resourcesUnavailableOn(db(), day("2012-03-11")).empty());
  // One day in common is enough for a refusal. Of the Fridays 9 and 16 March, only the 9th lies
  // within the entry's dates, which end on the 10th. The booking for the 16th alone is therefore
  // free.
  EXPECT_TRUE(IsUnavailable(db(), "RoomA", "Fr", day("2012-03-09"), day("2012-03-16"), hm("08:00"), hm("09:00")));
  EXPECT_FALSE(IsUnavailable(db(), "RoomA", "Fr", day("2012-03-16"), day("2012-03-16"), hm("08:00"), hm("09:00")));
  EXPECT_EQ(periods("2012-03-10"), (Periods{{hm("07:00"), hm("23:30")}}));
  EXPECT_EQ(periods("2012-03-11"), Periods{});
}

TEST_P(Availability, MorningEntryIsNotAWholeDay) {
  // Here 00:00 is a real start time because a later end is given. Midnight stands for a whole day
  // only when the other time is also midnight or missing, as the cases of the next test show.
  addUnavailable("RoomA", std::nullopt, "2012-03-01", "2012-03-10", "00:00", "12:00");
  EXPECT_EQ(periods("2012-03-05"), (Periods{{hm("00:00"), hm("12:00")}}));
  EXPECT_TRUE(IsAvailableForRange(db(), "RoomA", day("2012-03-05"), day("2012-03-05")));
  EXPECT_FALSE(IsUnavailable(db(), "RoomA", "Mo", day("2012-03-05"), day("2012-03-05"), hm("12:00"), hm("13:00")));
  EXPECT_TRUE(IsUnavailable(db(), "RoomA", "Mo", day("2012-03-05"), day("2012-03-05"), hm("11:00"), hm("13:00")));
}

// Every whole-day form greys the scheduler day and refuses bookings; only the one
// entered without times keeps the resource out of the lists.
TEST_P(Availability, OnlyADatedEntryWithoutTimesHidesTheResourceFromLists) {
  struct Case {
    const char* timeFrom;
    const char* timeTo;
    bool wholeDay;
    bool hidden;
  };
  const Case cases[] = {
      {nullptr, nullptr, true, true},   {"00:00", "00:00", true, false}, {nullptr, "00:00", true, false},
      {"00:00", nullptr, true, false},  {"08:00", "12:00", false, false},
  };
  for (const Case& c : cases) {
    const std::string label = std::string(c.timeFrom ? c.timeFrom : "null") + "-" + (c.timeTo ? c.timeTo : "null");
    // The entry of the case before is removed first, since a leftover whole-day entry would decide
    // the later cases.
    db().exec("DELETE FROM ResourcesUnavailable");
    addUnavailable("RoomA", std::nullopt, "2012-03-01", "2012-03-10", c.timeFrom, c.timeTo);
    EXPECT_EQ(IsAvailableForRange(db(), "RoomA", day("2012-03-05"), day("2012-03-05")), !c.hidden) << label;
    EXPECT_EQ(resourcesUnavailableOn(db(), day("2012-03-05")),
              c.hidden ? std::vector<std::string>{"RoomA"} : std::vector<std::string>{})
        << label;
    // The result of the comparison is itself checked against the flag: 08:00 to 12:00 yields
    // another period, so the two must differ for it.
    EXPECT_EQ(periods("2012-03-05") == (Periods{{hm("07:00"), hm("23:30")}}), c.wholeDay) << label;
    // 14:00 to 15:00 lies outside the 08:00 to 12:00 entry, so only the whole-day forms can refuse
    // it.
    EXPECT_EQ(IsUnavailable(db(), "RoomA", "Mo", day("2012-03-05"), day("2012-03-05"), hm("14:00"), hm("15:00")),
              c.wholeDay)
        << label;
  }
}

TEST_P(Availability, EntryWithOnlyOneDateNeverApplies) {
  // The date asked for lies after the start date, yet an entry without an end date is not taken as
  // open-ended.
  addUnavailable("RoomA", std::nullopt, "2012-03-01", nullptr, nullptr, nullptr);
  EXPECT_EQ(periods("2012-03-05"), Periods{});
  EXPECT_FALSE(IsUnavailable(db(), "RoomA", "Mo", day("2012-03-05"), day("2012-03-05"), hm("08:00"), hm("09:00")));
}

TEST_P(Availability, ResourceNamesCompareExactly) {
  // One name differs in letter case, the other by a trailing blank. Some databases treat such
  // texts as equal by default, so the exact match has to hold on each backend.
  addUnavailable("roomA", std::nullopt, nullptr, nullptr, nullptr, nullptr);
  addUnavailable("RoomA ", std::nullopt, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(periods("2012-03-05"), Periods{});
}

// This rule needs no database, so it is a plain TEST that runs once. An entry is given as weekday,
// first date, last date and two times; a weekday that is empty or 0 fits every day.
TEST(AppliesOn, DayAndDatesDecide) {
  const util::Date monday = day("2012-03-05");
  EXPECT_TRUE(appliesOn({}, 2, monday));
  EXPECT_TRUE(appliesOn({0, {}, {}, {}, {}}, 2, monday));
  EXPECT_TRUE(appliesOn({2, {}, {}, {}, {}}, 2, monday));
  EXPECT_FALSE(appliesOn({3, {}, {}, {}, {}}, 2, monday));
  // An entry whose first and last date are the same day applies on that day.
  EXPECT_TRUE(appliesOn({2, monday, monday, {}, {}}, 2, monday));
  // The weekday fits, but the dates run from 6 to 14 March and miss the 5th. Both conditions must
  // hold.
  EXPECT_FALSE(appliesOn({2, monday.addDays(1), monday.addDays(9), {}, {}}, 2, monday));
}

QUORVAL_ON_ALL_BACKENDS(Availability);

}  // namespace
}  // namespace data::testing
