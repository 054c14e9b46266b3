// Reading the schedule page's rows. Colours fall back from the booking to its resource,
// its topic and its booker; the stored "no colour" value counts as none at every step.
#include "engine/schedule_rows.h"

#include <algorithm>
#include <map>
#include <memory>
#include <tuple>
#include <string>
#include <utility>

#include "data/blocks.h"
#include "data/colours.h"
#include "data/lookups.h"
#include "db/connection.h"
#include "db/statement.h"
#include "engine/expansion_rows.h"
#include "engine/schedule.h"

namespace engine {

namespace {

using ColorMap = std::map<std::string, std::int32_t, std::less<>>;

std::int32_t colourOrNone(std::int64_t value) {
  return value == data::kNoColor ? 0 : static_cast<std::int32_t>(value);
}

// The colours of resources, topics and logins that have one, and every resource's
// capacity: all a view needs of the record tables, in one read.
struct RecordValues {
  ColorMap resourceColours, topicColours, loginColours;
  data::Capacities capacities;
};

RecordValues readRecordValues(db::Connection& db) {
  RecordValues values;
  auto statement = db.prepare(
      "SELECT 0,Resource,Color,Capacity FROM Resources"
      " UNION ALL SELECT 1,Topic,Color,0 FROM Topics WHERE Color IS NOT NULL"
      " UNION ALL SELECT 2,LoginID,Color,0 FROM Security WHERE Color IS NOT NULL");
  while (statement->step()) {
    const std::int64_t table = statement->column(0).asInteger();
    std::string key = statement->column(1).asText();
    if (table == 0) values.capacities.emplace(key, static_cast<std::int32_t>(statement->column(3).asInteger()));
    const db::Value colour = statement->column(2);
    if (colour.isNull()) continue;
    const std::int32_t value = colourOrNone(colour.asInteger());
    if (value == 0) continue;
    ColorMap& colours = table == 0 ? values.resourceColours : table == 1 ? values.topicColours : values.loginColours;
    colours.emplace(std::move(key), value);
  }
  return values;
}

std::int32_t lookUp(const ColorMap& colours, std::string_view key) {
  auto found = colours.find(key);
  return found == colours.end() ? 0 : found->second;
}

// Total attendance per row: the bookings with attendance shown on the row's date whose
// times overlap it. Each booking counts once per date, however many resources show it.
void addAttendanceTotals(std::vector<ScheduleRow>& rows) {
  struct Booking {
    util::Date date;
    std::int64_t id;
    util::DateTime start, end;
    std::int32_t attendance;
    std::int32_t total = 0;
  };
  std::vector<Booking> bookings;
  for (const ScheduleRow& row : rows)
    if (row.Attendance != 0 && row.ID > 0)
      bookings.push_back({row.MeetingDate, row.ID, row.StartTime, row.EndTime, row.Attendance});
  if (bookings.empty()) return;
  // One entry per booking and date, in order of date and start.
  std::sort(bookings.begin(), bookings.end(), [](const Booking& a, const Booking& b) {
    return std::tie(a.date, a.start, a.id) < std::tie(b.date, b.start, b.id);
  });
  bookings.erase(std::unique(bookings.begin(), bookings.end(),
                             [](const Booking& a, const Booking& b) { return a.date == b.date && a.id == b.id; }),
                 bookings.end());
  // Within one date, the bookings overlapping B are those starting before B's end, less
  // those ending at or before B's start (they start before B's end too). Both sums come
  // from running totals over the date's starts and ends, so a busy date costs n log n.
  std::vector<std::pair<util::DateTime, std::int64_t>> starts, ends;
  for (std::size_t first = 0; first < bookings.size();) {
    std::size_t last = first;
    while (last < bookings.size() && bookings[last].date == bookings[first].date) ++last;
    starts.clear();
    ends.clear();
    for (std::size_t i = first; i < last; ++i) {
      starts.emplace_back(bookings[i].start, bookings[i].attendance);
      ends.emplace_back(bookings[i].end, bookings[i].attendance);
    }
    std::sort(ends.begin(), ends.end());  // starts are in order already
    for (std::size_t i = 1; i < starts.size(); ++i) starts[i].second += starts[i - 1].second;
    for (std::size_t i = 1; i < ends.size(); ++i) ends[i].second += ends[i - 1].second;
    // The running total of the entries before the first whose time is at least (or above) `at`.
    auto totalBefore = [](const auto& sums, util::DateTime at, bool including) {
      const auto stop = including ? std::upper_bound(sums.begin(), sums.end(), at,
                                                     [](util::DateTime t, const auto& e) { return t < e.first; })
                                  : std::lower_bound(sums.begin(), sums.end(), at,
                                                     [](const auto& e, util::DateTime t) { return e.first < t; });
      return stop == sums.begin() ? std::int64_t{0} : std::prev(stop)->second;
    };
    for (std::size_t i = first; i < last; ++i) {
      const std::int64_t total = totalBefore(starts, bookings[i].end, false) - totalBefore(ends, bookings[i].start, true);
      bookings[i].total = static_cast<std::int32_t>(total);
    }
    first = last;
  }
  for (ScheduleRow& row : rows) {
    if (row.Attendance == 0 || row.ID <= 0) continue;
    auto found = std::lower_bound(bookings.begin(), bookings.end(), row, [](const Booking& b, const ScheduleRow& r) {
      return std::tie(b.date, b.start, b.id) < std::tie(r.MeetingDate, r.StartTime, r.ID);
    });
    if (found != bookings.end() && found->date == row.MeetingDate && found->id == row.ID) row.TotalAttendance = found->total;
  }
}

}  // namespace

std::vector<ScheduleRow> scheduleRows(TSchedule& engine) {
  db::Connection& db = engine.connection();
  const RecordValues records = readRecordValues(db);
  std::vector<ScheduleRow> rows;
  expandForPage(engine, [&](std::span<const ExpandedRow> expanded) {
    rows.reserve(expanded.size());
    for (const ExpandedRow& from : expanded) {
      ScheduleRow& row = rows.emplace_back();
      row.ID = from.id;
      row.MeetingDate = from.start.date();
      row.StartTime = from.start;
      row.EndTime = from.end;
      row.Resource = from.resource->text();
      if (const BookingDetails* details = from.details) {
        row.Description = details->description;
        row.Contact = details->contact;
        row.Notes = details->notes;
        row.Color = details->color ? colourOrNone(*details->color) : 0;
        row.Attendance = details->attendance;
        row.Attendees = details->attendees;
        row.Catering = details->catering;
        row.LoginID = details->loginId;
      }
      if (row.Color == 0) row.Color = lookUp(records.resourceColours, row.Resource);
      if (row.Color == 0) row.Color = lookUp(records.topicColours, row.Description);
      if (row.Color == 0) row.Color = lookUp(records.loginColours, row.LoginID);
    }
  });
  // TSchedule::ResourceCapacity of each resource shown.
  const data::BlockFile blocks = data::BlockFile::load(engine.configuration());
  std::map<std::string, std::int32_t, std::less<>> capacities;
  for (ScheduleRow& row : rows) {
    auto capacity = capacities.find(row.Resource);
    if (capacity == capacities.end())
      capacity = capacities.emplace(row.Resource, data::MinimumCapacity(records.capacities, blocks, row.Resource)).first;
    row.Capacity = capacity->second;
  }
  addAttendanceTotals(rows);
  return rows;
}

}  // namespace engine
