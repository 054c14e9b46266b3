// The engine test fixture.
#include "engine_fixture.h"

#include <algorithm>
#include <filesystem>

#include "data/migrations.h"
#include "data/schema.h"
#include "db/connection.h"
#include "engine/booking_loader.h"
#include "engine/schedule_rows.h"

namespace engine::testing {

// Builds the database, configuration and engine that engine tests run on, fills tables with test
// data and turns expansion results into sortable text. SetUp must finish before the helpers are
// used, since they work through the connection, config_ and engine_ it prepares. expand() sets the
// view and period, runs the engine and reads the scratch table through rows(). For a plain
// schedule it also compares those rows with the ones pageRows() takes from the engine, so a test
// of one path covers both.
util::Date day(const char* iso) { return *util::Date::parseIso(iso); }
// The parse result is dereferenced unchecked, here and in day(), so pass only valid literals.
util::Time hm(const char* hhmm) { return *util::Time::parseIso(hhmm); }

namespace {

std::string shown(const db::Value& value) {
  if (value.isNull()) return "-";
  return value.asText();
}

// "HH:MM" of a date-time, with "+1" when it lies on the day after `date`.
std::string timeOn(const util::DateTime& at, util::Date date) {
  std::string text = at.time().iso().substr(0, 5);
  // A booking from 23:00 to 01:00 shows its end as "01:00+1", which keeps a wrong end date from
  // passing as a right time.
  if (at.date() != date) text += "+" + std::to_string(date.daysUntil(at.date()));
  return text;
}

}  // namespace

void EngineTest::SetUp() {
  DatabaseTest::SetUp();
  if (IsSkipped()) return;
  data::migrate(connection());
  data::createScratchTable(connection());
  // writeBlocks() later puts its file in this folder.
  std::filesystem::create_directories(database().folder() / "Data");
  config_ = std::make_unique<config::TConfig>(database().folder().path(), clock_);
  config_->LoginID = "ann";
  // The engine works on this same configuration object, so a test's later changes through config()
  // reach it.
  engine_ = std::make_unique<TSchedule>(connection(), *config_);
  engine_->DayStart = config_->StartTime;
  engine_->DayEnd = config_->EndTime;
}

void EngineTest::TearDown() {
  // The engine goes before the configuration and connection it was built on.
  engine_.reset();
  config_.reset();
  DatabaseTest::TearDown();
}

// When no booking is found, OldMeetRec keeps its former content, so callers must check the result.
bool EngineTest::loadOld(std::int64_t bookingId) {
  std::optional<TMeetRec> stored = LoadMeetRec(db(), bookingId);
  if (!stored) return false;
  engine().OldMeetRec = std::move(*stored);
  return true;
}

std::int64_t EngineTest::addBooking(BookingSpec booking) {
  for (auto* text : {&booking.attendees, &booking.contact, &booking.topic}) {
    if (!*text) *text = "";
  }
  booking.login = "ann";
  booking.status = "P";
  return testing_support::insertBooking(db(), booking);
}

void EngineTest::addResource(const std::string& name, const std::string& category, bool active, int capacity) {
  db().execute("INSERT INTO Resources (Resource,Category,Active,Capacity) VALUES (?,?,?,?)",
               {name, category, active, capacity});
}

void EngineTest::addEquipment(std::int64_t bookingId, const std::string& resource) {
  db().execute("INSERT INTO EquipmentBookings (BookingID,Resource) VALUES (?,?)",
               {static_cast<long long>(bookingId), resource});
}

void EngineTest::cancel(std::int64_t bookingId, const char* date) {
  db().execute("INSERT INTO Recur (ID,RecurDate) VALUES (?,?)", {static_cast<long long>(bookingId), day(date)});
}

void EngineTest::addUnavailable(const std::string& resource, std::optional<int> weekday, const char* dateFrom,
                                const char* dateTo, const char* timeFrom, const char* timeTo) {
  // A null pointer becomes an SQL null instead of reaching the parser, which could not take it.
  // The parser is passed in, so the same lambda serves dates and times.
  auto orNull = [](const char* text, auto parse) { return text ? db::Value(parse(text)) : db::Value(); };
  db().execute("INSERT INTO ResourcesUnavailable (Resource,Day,DateFrom,DateTo,TimeFrom,TimeTo) VALUES (?,?,?,?,?,?)",
               {resource, weekday ? db::Value(*weekday) : db::Value(), orNull(dateFrom, day), orNull(dateTo, day),
                orNull(timeFrom, hm), orNull(timeTo, hm)});
}

void EngineTest::writeBlocks(const std::string& text, bool enabled) {
  database().folder().write("Data/ResourceBlocks.Dt", text);
  // With `enabled` false the file is still written, which lets a test show that the setting alone
  // turns blocks off.
  config_->EnableBlocks = enabled;
}

// Reads only ann's rows, the login SetUp gives the configuration. The query has no order, so the
// texts are sorted, and as text: ID 10 comes before ID 2.
std::vector<std::string> EngineTest::rows(ExpansionPurpose purpose) {
  auto query = db().prepare(
      "SELECT ID,MeetingDate,StartTime,EndTime,Resource,Attendee,MoYr,FOW FROM bookingtmp WHERE UserID=? AND Type=?");
  query->bind(1, "ann");
  query->bind(2, static_cast<int>(purpose));
  std::vector<std::string> result;
  while (query->step()) {
    const util::Date date = query->column(1).asDate();
    result.push_back(std::to_string(query->column(0).asInteger()) + " " + date.iso() + " " +
                     timeOn(query->column(2).asDateTime(), date) + "-" + timeOn(query->column(3).asDateTime(), date) +
                     " " + query->column(4).asText() + " a=" + shown(query->column(5)) + " m=" +
                     shown(query->column(6)) + " f=" + shown(query->column(7)));
  }
  std::sort(result.begin(), result.end());
  return result;
}

// The view, resource and period stay set on the configuration and engine afterwards, and
// pageRows() depends on that to see the same schedule.
std::vector<std::string> EngineTest::expand(const std::string& view, const std::string& resource, const char* first,
                                            const char* last, bool withAttendees, ExpansionPurpose purpose) {
  config().GridState = view;
  engine().Resource = resource;
  engine().RangeStart = day(first);
  engine().RangeEnd = day(last);
  engine().Expand(purpose, withAttendees);
  std::vector<std::string> stored = rows(purpose);
  if (purpose == ExpansionPurpose::kSchedule && !withAttendees && config().LoginID == "ann") {
    // The schedule page takes the same rows straight from the expansion (rows() reads ann's).
    EXPECT_EQ(pageRows(), withoutScratchColumns(stored)) << "the page's rows differ from the scratch rows";
  }
  return stored;
}

std::vector<std::string> EngineTest::pageRows() {
  std::vector<std::string> result;
  for (const ScheduleRow& row : scheduleRows(engine())) {
    result.push_back(std::to_string(row.ID) + " " + row.MeetingDate.iso() + " " + timeOn(row.StartTime, row.MeetingDate) +
                     "-" + timeOn(row.EndTime, row.MeetingDate) + " " + row.Resource);
  }
  std::sort(result.begin(), result.end());
  return result;
}

std::vector<std::string> EngineTest::withoutScratchColumns(std::vector<std::string> stored) {
  // Cuts "7 2012-03-05 09:00-10:00 RoomA a=- m=- f=-" after RoomA. The text must come from rows():
  // without " a=" the erase would throw, and a resource name containing it would be cut short.
  for (std::string& row : stored) row.erase(row.find(" a="));
  // Cutting can change the order. With equal text before the resource, "Room B a=-" sorts before
  // "Room a=-", but "Room" sorts before "Room B".
  std::sort(stored.begin(), stored.end());
  return stored;
}

}  // namespace engine::testing
