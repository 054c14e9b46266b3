// The realistic dataset read back through the engine's recurrence code: every occurrence
// the generator counted is there, no other, and no two bookings of a room meet.
#include "realistic_dataset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "db/statement.h"
#include "engine/occurrences.h"
#include "session/database_location.h"
#include "support/test_database.h"

namespace {

using testing_support::Backend;
using testing_support::TestDatabase;
using util::Date;

// Small but crowded: the rooms fill up, so overlaps would show. The period starts on a
// Friday, inside a week, where weekly series are easiest to get wrong.
bench::DatasetShape smallShape(std::uint64_t seed) {
  bench::DatasetShape shape;
  shape.seed = seed;
  shape.resources = 6;
  shape.first = Date::fromYmd(2027, 1, 1);
  // January to March 2027, which is 31 + 28 + 31 = 90 days.
  shape.months = 3;
  shape.bookingsPerResourceMonth = 50;
  return shape;
}

// Works once per database: a second call migrates again and then throws, because the generator
// refuses tables that already hold rows.
bench::DatasetSummary writeTo(const TestDatabase& database, const bench::DatasetShape& shape) {
  session::migrateDatabase(database.location());
  return bench::writeRealisticDataset(*database.connect(), shape);
}

// Every stored booking column the views read, in ID order.
std::vector<std::vector<db::Value>> storedBookings(db::Connection& connection) {
  // The fixed order lets two results be compared row by row. The loop's 12 and the column indexes
  // used in the stored test below depend on this select list.
  auto query = connection.prepare(
      "SELECT ID,Resource,Freq,StartDate,StartTime,EndTime,EndDate,Description,Contact,Status,Color,Attendance "
      "FROM Bookings ORDER BY ID");
  std::vector<std::vector<db::Value>> rows;
  while (query->step()) {
    std::vector<db::Value>& row = rows.emplace_back();
    for (int column = 0; column < 12; ++column) row.push_back(query->column(column));
  }
  return rows;
}

// Each run needs its own database, since the generator writes only into an empty one.
TEST(RealisticDataset, SameSeedWritesTheSameRowsAndAnotherSeedOtherRows) {
  TestDatabase first(Backend::kSqlite), again(Backend::kSqlite), other(Backend::kSqlite);
  const bench::DatasetSummary summary = writeTo(first, smallShape(7));
  EXPECT_EQ(writeTo(again, smallShape(7)), summary);
  EXPECT_NE(writeTo(other, smallShape(8)).occurrences, summary.occurrences);
  // The summary holds counts but no times, topics or contacts, so equal summaries alone would not
  // prove equal rows.
  EXPECT_EQ(storedBookings(*again.connect()), storedBookings(*first.connect()));
  EXPECT_NE(storedBookings(*other.connect()), storedBookings(*first.connect()));
}

TEST(RealisticDataset, RefusesADatabaseThatHoldsBookings) {
  TestDatabase database(Backend::kSqlite);
  writeTo(database, smallShape(1));
  const auto before = storedBookings(*database.connect());
  // The exception comes from the emptiness check, which runs before any row is written; the
  // comparison below confirms that the first dataset is untouched.
  EXPECT_THROW(writeTo(database, smallShape(2)), std::runtime_error);
  EXPECT_EQ(storedBookings(*database.connect()), before);
}

class RealisticDatasetStored : public ::testing::TestWithParam<Backend> {};

TEST_P(RealisticDatasetStored, EngineFindsTheCountedOccurrencesAndNoRoomIsDoubleBooked) {
  // Has to come before `TestDatabase` is constructed, so that no PostgreSQL database is asked for
  // without a URL.
  if (GetParam() == Backend::kPostgres && !testing_support::postgresUrl()) GTEST_SKIP() << "QUORVAL_TEST_PG is not set";
  TestDatabase database(GetParam());
  const bench::DatasetSummary summary = writeTo(database, smallShape(3));
  // Without both kinds of booking the checks below could pass while testing nothing. One-time
  // bookings should lead because the default share is 0.6.
  ASSERT_GT(summary.series, 0);
  ASSERT_GT(summary.oneTime, summary.series);

  // Two weeks on either side: nothing may occur outside the period.
  const Date from = summary.first.addDays(-14), to = summary.last.addDays(14);
  // Filled from the engine's expansion alone, to be held against the generator's own counts
  // further down.
  std::map<std::pair<Date, std::string>, int> counted;
  std::map<std::pair<Date, std::string>, std::vector<std::pair<int, int>>> busy;  // minutes from, to
  std::int64_t oneTime = 0, series = 0;
  for (const auto& row : storedBookings(*database.connect())) {
    const std::string resource = row[1].asText(), freq = row[2].asText();
    const Date start = row[3].asDate();
    const util::Time begins = row[4].asDateTime().time(), ends = row[5].asDateTime().time();
    // Stops the test with the offending code before it reaches `decodeRecurrence`.
    ASSERT_TRUE(engine::IsValidFreq(freq)) << freq;
    ++(freq == "s" ? oneTime : series);
    ASSERT_EQ(row[4].asDateTime().date(), start);
    // The bookable day is 07:00 to 19:00. The latest two-slot booking has slot 22 and runs from
    // 18:00 to 19:00, so the end may equal the limit.
    ASSERT_GE(begins.minutesSinceMidnight(), 7 * 60);
    ASSERT_LE(ends.minutesSinceMidnight(), 19 * 60);
    ASSERT_LT(begins, ends);
    // A one-time booking is bounded by its own start date, a series by its stored end date.
    const engine::SeriesWindow window{start, freq == "s" ? start : row[6].asDate(), from, to};
    engine::forEachOccurrence(engine::decodeRecurrence(freq), window, {}, [&](Date date) {
      ++counted[{date, resource}];
      busy[{date, resource}].emplace_back(begins.minutesSinceMidnight(), ends.minutesSinceMidnight());
    });
  }
  EXPECT_EQ(oneTime, summary.oneTime);
  EXPECT_EQ(series, summary.series);

  // Walking every date and room, not just the keys in `counted`, also catches occurrences that the
  // engine failed to find.
  for (Date date = from; date <= to; date = date.addDays(1)) {
    for (int room = 0; room < static_cast<int>(summary.resources.size()); ++room) {
      const auto key = std::make_pair(date, summary.resources[room]);
      const int expected = date < summary.first || date > summary.last ? 0 : summary.occurrencesBetween(date, date, room);
      // `contains` and `at` read the map without adding an entry of 0 for each free day, as `[]`
      // would.
      EXPECT_EQ(counted.contains(key) ? counted.at(key) : 0, expected) << summary.resources[room] << " " << date.iso();
    }
  }
  for (auto& [key, times] : busy) {
    // Once sorted by start, comparing neighbours is enough: if each booking ends by the time the
    // next begins, no two can overlap. 540–600 followed by 600–630 passes, while 540–600 followed
    // by 570–630 fails.
    std::sort(times.begin(), times.end());
    for (std::size_t i = 1; i < times.size(); ++i) {
      EXPECT_LE(times[i - 1].second, times[i].first) << key.second << " is booked twice on " << key.first.iso();
    }
  }
}

// GoogleTest runs a `TEST_P` body only for the parameters its suite is instantiated with.
QUORVAL_ON_ALL_BACKENDS(RealisticDatasetStored);

}  // namespace
