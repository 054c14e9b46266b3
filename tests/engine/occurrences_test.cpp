// Occurrences of a booking inside a period: series bounds, cancelled dates, weekly codes
// with days, codes that do not advance, and the occurrence lists.
#include "engine/occurrences.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

using util::Date;

Date d(const char* iso) { return *Date::parseIso(iso); }

std::vector<std::string> occurrences(const char* code, SeriesWindow window, std::vector<Date> cancelled = {}) {
  std::vector<std::string> dates;
  forEachOccurrence(decodeRecurrence(code), window, cancelled, [&](Date at) { dates.push_back(at.iso()); });
  return dates;
}

using Dates = std::vector<std::string>;

TEST(Occurrences, WeeklyWithDaysStartsInTheWeekOfTheStartDate) {
  // Wednesday 7 March 2012: the Monday of that week is an occurrence too.
  EXPECT_EQ(occurrences("w1-42", {d("2012-03-07"), d("2015-01-01"), d("2012-03-01"), d("2012-03-14")}),
            (Dates{"2012-03-05", "2012-03-12", "2012-03-07", "2012-03-14", "2012-03-09"}));
}

TEST(Occurrences, EveryOtherWeekWithDaysFallsInOneWeekOfTwo) {
  const SeriesWindow firstFortnight{d("2012-03-07"), d("2015-01-01"), d("2012-03-04"), d("2012-03-17")};
  EXPECT_EQ(occurrences("w2-42", firstFortnight), (Dates{"2012-03-05", "2012-03-07", "2012-03-09"}));
  const SeriesWindow nextFortnight{d("2012-03-07"), d("2015-01-01"), d("2012-03-11"), d("2012-03-24")};
  EXPECT_EQ(occurrences("w2-42", nextFortnight), (Dates{"2012-03-19", "2012-03-21", "2012-03-23"}));
}

TEST(Occurrences, SeriesAndRangeEndsAreInclusive) {
  EXPECT_EQ(occurrences("d", {d("2012-03-01"), d("2012-03-03"), d("2012-02-01"), d("2012-03-31")}),
            (Dates{"2012-03-01", "2012-03-02", "2012-03-03"}));
  EXPECT_EQ(occurrences("w1", {d("2012-03-01"), d("2012-03-14"), d("2012-03-08"), d("2012-03-15")}),
            (Dates{"2012-03-08"}));  // 15 March would be the next one; the series ended the day before
  EXPECT_EQ(occurrences("w1", {d("2012-03-01"), d("2015-01-01"), d("2012-03-02"), d("2012-03-08")}),
            (Dates{"2012-03-08"}));
}

TEST(Occurrences, SeriesThatEndsBeforeItStartsHasNone) {
  EXPECT_TRUE(occurrences("d", {d("2012-03-10"), d("2012-03-09"), d("2012-03-01"), d("2012-03-31")}).empty());
  EXPECT_TRUE(occurrences("md1", {d("2012-03-10"), d("2012-03-09"), d("2012-03-01"), d("2012-03-31")}).empty());
}

TEST(Occurrences, CancelledDatesAreLeftOut) {
  const SeriesWindow window{d("2012-03-01"), d("2015-01-01"), d("2012-03-01"), d("2012-03-04")};
  EXPECT_EQ(occurrences("d", window, {d("2012-03-01")}), (Dates{"2012-03-02", "2012-03-03", "2012-03-04"}));
  EXPECT_EQ(occurrences("d", window, {d("2012-03-02"), d("2012-03-04")}), (Dates{"2012-03-01", "2012-03-03"}));
  EXPECT_TRUE(
      occurrences("d", window, {d("2012-03-01"), d("2012-03-02"), d("2012-03-03"), d("2012-03-04")}).empty());
  // A cancelled date outside the period changes nothing inside it.
  EXPECT_EQ(occurrences("w1", {d("2012-03-01"), d("2015-01-01"), d("2012-03-08"), d("2012-03-15")}, {d("2012-03-01")}),
            (Dates{"2012-03-08", "2012-03-15"}));
}

TEST(Occurrences, FirstOccurrenceSkipsACancelledFirstDate) {
  const std::vector<Date> cancelled{d("2012-03-07")};
  const SeriesWindow window{d("2012-03-07"), d("2015-01-01"), d("2012-03-01"), d("2012-03-31")};
  const auto first = firstOccurrenceIn(decodeStep("w1"), window, cancelled);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->iso(), "2012-03-14");
}

TEST(Occurrences, MonthlyByDateWalksFromTheSeriesStart) {
  // The day shrank to 29 in February 2012 and stays there.
  EXPECT_EQ(occurrences("md1", {d("2012-01-31"), d("2015-01-01"), d("2013-01-01"), d("2013-03-31")}),
            (Dates{"2013-01-29", "2013-02-28", "2013-03-28"}));
}

TEST(Occurrences, CodesThatDoNotAdvanceEnd) {
  const SeriesWindow window{d("2012-03-01"), d("2015-01-01"), d("2012-03-01"), d("2012-12-31")};
  EXPECT_EQ(occurrences("w0", window), (Dates{"2012-03-01"}));
  EXPECT_EQ(occurrences("md0", window), (Dates{"2012-03-01"}));
  EXPECT_EQ(occurrences("", window), (Dates{"2012-03-01"}));
  // The first Monday of the same month again and again: 5 March, then no further move.
  EXPECT_EQ(occurrences("m0-2-0", window), (Dates{"2012-03-01", "2012-03-05"}));
  // Starting before the period, a code that cannot reach it has no occurrence in it.
  EXPECT_TRUE(occurrences("w0", {d("2012-02-01"), d("2015-01-01"), d("2012-03-01"), d("2012-03-31")}).empty());
}

TEST(OccurrenceList, ListsDayNumbersAscending) {
  EXPECT_EQ(OccurrenceList("s", d("2012-04-11"), d("2012-04-12"), {}), "41010,41011");
  EXPECT_EQ(OccurrenceList("s", d("2012-04-11"), d("2012-04-11"), {}), "41010");
  EXPECT_EQ(OccurrenceList("w1-42", d("2012-03-07"), d("2012-03-16"), {}), "40973,40975,40977,40980,40982,40984");
  const std::vector<Date> cancelled{d("2012-03-09")};
  EXPECT_EQ(OccurrenceList("w1-42", d("2012-03-07"), d("2012-03-12"), cancelled), "40973,40975,40980");
  EXPECT_EQ(OccurrenceList("", d("2012-03-07"), d("2012-03-12"), {}), "");
  EXPECT_THROW(OccurrenceList("w-42", d("2012-03-07"), d("2012-03-12"), {}), std::invalid_argument);
}

TEST(OccurrenceWeekdays, NamesEachWeekdayOnceInDateOrder) {
  EXPECT_EQ(OccurrenceWeekdays("w1-10", d("2012-03-07"), d("2012-04-30"), {}), "MoWe");
  EXPECT_EQ(OccurrenceWeekdays("d1", d("2012-03-09"), d("2012-03-14"), {}), "FrMoTuWe");
  EXPECT_EQ(OccurrenceWeekdays("md1", d("2012-01-31"), d("2012-03-31"), {}), "TuWeTh");
}

}  // namespace
}  // namespace engine
