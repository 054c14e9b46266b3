// Moving the end of the recurring bookings that end on the old default end date.
#include <vector>

#include "config/config.h"
#include "db/connection.h"
#include "db/transaction.h"
#include "engine/schedule.h"

namespace engine {

// Tests each series that ends on `oldDefault` as if it already ran to the new default, and moves
// them together only when none conflicts. Returns the ID of the first conflicting series in ID
// order, before any end date is changed, or -1 after the commit.
std::int64_t TSchedule::ChangeDefaultEndDate(util::Date oldDefault, bool skipConflictTest,
                                             const ConflictTest& conflicts) {
  const util::Date newDefault = config_.DefaultRecurEndDate();
  // Under the write lock: no booking may change between the conflict tests and the move.
  db::Transaction transaction(db_, db::Transaction::Kind::kWrite);
  if (!skipConflictTest) {
    struct Series {
      std::int64_t id;
      util::Date startDate;
      util::DateTime startTime;
      util::DateTime endTime;
      std::string freq;
      std::string resource;
    };
    std::vector<Series> toExtend;
    auto query = db_.prepare(
        "SELECT ID,StartDate,StartTime,EndTime,Freq,Resource FROM Bookings WHERE Freq<>'s' AND EndDate=? ORDER BY ID");
    query->bind(1, oldDefault);
    while (query->step()) {
      toExtend.push_back({query->column(0).asInteger(), query->column(1).asDate(), query->column(2).asDateTime(),
                          query->column(3).asDateTime(), query->column(4).asText(), query->column(5).asText()});
    }
    // The rows are copied out and the statement is released first, so no read is left open while
    // `conflicts` runs.
    query.reset();
    for (const Series& series : toExtend) {
      // `conflicts` receives only the engine, so the series under test is described through these
      // fields; they keep the last tested values afterwards.
      SeriesStart = series.startDate;
      SeriesEnd = newDefault;
      RangeStart = series.startDate;
      RangeEnd = newDefault;
      BookStart = series.startTime;
      BookEnd = series.endTime;
      EditID = series.id;
      Freq = series.freq;
      Resource = series.resource;
      if (conflicts(*this)) return series.id;
    }
  }
  if (newDefault != oldDefault) {
    // Same condition as the SELECT, under the same lock: the tested series are exactly the ones
    // moved.
    db_.execute("UPDATE Bookings SET EndDate=? WHERE Freq<>'s' AND EndDate=?", {db::Value(newDefault), db::Value(oldDefault)});
  }
  transaction.commit();
  return -1;
}

}  // namespace engine
