// Loading a booking row into the booking record.
#include "engine/booking_loader.h"

#include "data/lookups.h"
#include "db/connection.h"

namespace engine {

// Fields are filled one by one through the lenient conversions of db::Value, so a null column
// gives 0 or an empty text. A value that cannot convert throws midway and leaves the record partly
// overwritten.
void LoadMeetRec(db::Connection& db, TMeetRec& record, const BookingRow& row) {
  record.StartDate = row("StartDate").asDate();
  record.StartTime = row("StartTime").asDateTime();
  record.EndTime = row("EndTime").asDateTime();
  record.EndDate = row("EndDate").asDate();
  record.Color = static_cast<std::int32_t>(row("Color").asInteger());
  record.Attendance = static_cast<std::int32_t>(row("Attendance").asInteger());
  record.Resource = row("Resource").asText();
  record.LoginID = row("LoginID").asText();
  record.Topic = row("Description").asText();
  record.Notes = row("Notes").asText();
  record.Contact = row("Contact").asText();
  record.Catering = row("Catering").asText();
  record.Freq = row("Freq").asText();
  record.Status = row("Status").asText();
  record.Attendees = row("Attendees").asText();
  // Not a column of the row: the lookup uses record.Contact, so it must come after that field is
  // set.
  record.Extension = data::ContactExtension(db, record.Contact);
  // Replaces the EndDate read above, and needs Freq and EndTime already loaded.
  if (record.Freq == "s") record.EndDate = record.EndTime.date();
}

std::optional<TMeetRec> LoadMeetRec(db::Connection& db, std::int64_t bookingId) {
  // The other overload asks for columns by name, so a column it reads must also be listed here.
  auto query = db.prepare(
      "SELECT StartDate,StartTime,EndTime,EndDate,Color,Attendance,Resource,LoginID,Description,Notes,Contact,"
      "Catering,Freq,Status,Attendees FROM Bookings WHERE ID=?");
  query->bind(1, bookingId);
  if (!query->step()) return std::nullopt;
  TMeetRec record;
  // The callback reads the statement's current row, so the query must stay on that row until the
  // call returns.
  LoadMeetRec(db, record, [&](std::string_view column) { return query->column(column); });
  return record;
}

}  // namespace engine
