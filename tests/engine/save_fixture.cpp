// The save fixture.
#include "save_fixture.h"

#include "db/connection.h"
#include "engine/booking_loader.h"

namespace engine::testing {

// Sets up the engine and database for the save tests and reads back what a save left. The usual
// order is to add rooms, call prepare() or prepareChange(), adjust fields and then call save().
// SetUp gives every test US English formats, hence dates such as 3/5/2012, and access level A.
void SaveTest::SetUp() {
  EngineTest::SetUp();
  if (IsSkipped()) return;
  config().locale = util::LocaleSettings::englishUnitedStates();
  config().AccessLevel = "A";
  config().BookingAction = "N";
}

void SaveTest::addRoom(const RoomSpec& room) {
  db().execute("INSERT INTO Resources (Resource,Category,Active,Capacity,Security,EmailContacts,Cost) "
               "VALUES (?,'Rooms',?,?,?,?,?)",
               {room.name, true, room.capacity, room.security, room.contacts, room.cost});
}

void SaveTest::addContact(const std::string& name, const std::string& email, const std::string& extension) {
  db().execute("INSERT INTO Contacts (Name,EMail,Extension) VALUES (?,?,?)", {name, email, extension});
}

// Describes the booking twice, in MeetRec and in the engine's own fields, and keeps both in step.
// Other config() settings survive, so tests must restore those themselves. Both times must be
// valid ISO text, as they are dereferenced unchecked.
void SaveTest::prepare(const std::string& resource, const char* start, const char* end, const std::string& freq,
                       const char* endDate) {
  const util::DateTime from = *util::DateTime::parseIso(start);
  const util::DateTime to = *util::DateTime::parseIso(end);
  TMeetRec& b = engine().MeetRec;
  b = TMeetRec();
  b.StartDate = from.date();
  b.StartTime = from;
  b.EndTime = to;
  b.Resource = resource;
  b.Topic = "Meeting";
  b.Contact = "Ann";
  b.LoginID = "ann";
  b.Status = "P";
  b.Freq = freq;
  // A single booking ignores endDate and ends on the day of its end time: 22:00 on 5 March to
  // 02:00 gives 6 March.
  b.EndDate = freq == "s" || endDate == nullptr ? to.date() : day(endDate);
  // A blank old record and an EditID of -1 stand for a new booking.
  engine().OldMeetRec = TMeetRec();
  engine().EditID = -1;
  engine().Resource = resource;
  engine().Freq = freq;
  engine().SeriesStart = engine().RangeStart = b.StartDate;
  engine().SeriesEnd = engine().RangeEnd = b.EndDate;
  engine().BookStart = from;
  engine().BookEnd = to;
  engine().ResourceItems.clear();
  config().BookingAction = "N";
}

void SaveTest::prepareChange(std::int64_t id, const char* start, const char* end) {
  const std::optional<TMeetRec> loaded = LoadMeetRec(db(), id);
  ASSERT_TRUE(loaded);
  const TMeetRec& stored = *loaded;
  // Must come first, since it resets the old record, EditID and action set below. Attendees and
  // notes are not carried over from the stored row.
  prepare(stored.Resource, start, end, stored.Freq);
  engine().MeetRec.Topic = stored.Topic;
  engine().MeetRec.Contact = stored.Contact;
  engine().MeetRec.Status = stored.Status;
  engine().OldMeetRec = stored;
  engine().EditID = id;
  config().BookingAction = "E";
}

void SaveTest::setEquipment(const std::string& equipment) {
  engine().MeetRec.Equipment = equipment;
  engine().ResourceItems = equipment;
}

// Database errors pass through as exceptions.
std::string SaveTest::save() { return engine().SaveBooking() ? std::string() : engine().Message; }

std::int64_t SaveTest::count(const std::string& sql) { return db().queryValue(sql).asInteger(); }

std::vector<std::string> SaveTest::outbox() {
  auto query = db().prepare("SELECT MailTo,MailCC,MailFrom,MailSubject FROM MailOutbox ORDER BY ID");
  std::vector<std::string> rows;
  while (query->step()) {
    rows.push_back(query->column(0).asText() + " | " + query->column(1).asText() + " | " + query->column(2).asText() +
                   " | " + query->column(3).asText());
  }
  return rows;
}

std::string SaveTest::outboxBody(int index) {
  auto query = db().prepare("SELECT MailBody FROM MailOutbox ORDER BY ID");
  for (int i = 0; query->step(); ++i) {
    if (i == index) return query->column(0).asText();
  }
  // A missing row yields readable text, so the comparison fails with a clear message.
  return "<no row " + std::to_string(index) + ">";
}

}  // namespace engine::testing
