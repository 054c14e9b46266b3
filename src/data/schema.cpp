// The table descriptions of the booking database.
#include "data/schema.h"

#include "db/catalogue.h"
#include "db/connection.h"

namespace data {
namespace {

using db::ColumnSpec;
using db::ColumnType;
using db::IndexSpec;
using db::TableSpec;

ColumnSpec text(const char* name, int length) { return {name, ColumnType::kText, length}; }
ColumnSpec key(const char* name, int length) { return {name, ColumnType::kText, length, true}; }
ColumnSpec column(const char* name, ColumnType type) { return {name, type}; }
ColumnSpec zeroDefault(const char* name, ColumnType type) { return {name, type, 0, false, "0"}; }

// The columns bookings and archived bookings share, after the identifier.
std::vector<ColumnSpec> bookingColumns(ColumnSpec id) {
  return {std::move(id),
          column("StartDate", ColumnType::kDate),
          column("StartTime", ColumnType::kTimestamp),
          column("EndTime", ColumnType::kTimestamp),
          column("EndDate", ColumnType::kDate),
          text("Freq", 10),
          text("Resource", 15),
          text("Description", 250),
          text("Contact", 50),
          text("LoginID", 15),
          text("Notes", 250),
          text("Attendees", 0),
          text("Catering", 100),
          text("Status", 1),
          column("Color", ColumnType::kInteger),
          column("Attendance", ColumnType::kInteger)};
}

std::vector<TableSpec> buildTables() {
  std::vector<TableSpec> tables;
  // The identifier is the database's; occurrences are found by EndDate, and expansion and
  // conflict checks select the bookings of one resource by date. A period's one-time
  // bookings are one range of OneTime; its series, the few that end after its start, are
  // found in Series without a look at the bookings that are not series, and with their
  // dates and times in the index entry, so that the rows of those that do not occur in the
  // period are never read.
  tables.push_back({"bookings",
                    bookingColumns(column("ID", ColumnType::kIdentity)),
                    {},
                    {{"EndDate", {"EndDate"}},
                     {"Resource", {"Resource", "EndDate"}},
                     {"OneTime", {"Resource", "StartDate"}, false, std::string(kOneTimeBookings)},
                     {"Series",
                      {"Resource", "EndDate", "StartDate", "StartTime", "EndTime", "Freq", "ID"},
                      false,
                      std::string(kSeriesBookings)}}});
  // Archived bookings keep the identifiers they had.
  tables.push_back({"archive", bookingColumns({"ID", ColumnType::kBigInt, 0, true}), {"ID"}, {}});
  // All rows of one booking form one range of the index that begins with BookingID; the
  // equipment bookings of a resource one range of Resource.
  tables.push_back({"EquipmentBookings",
                    {{"BookingID", ColumnType::kBigInt}, text("Resource", 15)},
                    {},
                    {{"BookingID", {"BookingID", "Resource"}}, {"Resource", {"Resource", "BookingID"}}}});
  tables.push_back({"Recur",
                    {{"ID", ColumnType::kBigInt, 0, true}, {"RecurDate", ColumnType::kDate, 0, true}},
                    {"ID", "RecurDate"},
                    {}});
  tables.push_back({"RecurArc",
                    {{"ID", ColumnType::kBigInt, 0, true}, {"RecurDate", ColumnType::kDate, 0, true}},
                    {"ID", "RecurDate"},
                    {}});
  tables.push_back({"Resources",
                    {key("Resource", 15), text("Description", 50), zeroDefault("Capacity", ColumnType::kInteger),
                     text("Security", 1), text("Equipment", 250), zeroDefault("Cost", ColumnType::kDecimal),
                     text("Category", 15), text("EmailContacts", 100), column("Color", ColumnType::kInteger),
                     text("DefaultContact", 50), text("DefaultTopic", 15), column("Active", ColumnType::kBoolean)},
                    {"Resource"},
                    {}});
  tables.push_back({"Contacts",
                    {key("Name", 50), text("Extension", 50), text("EMail", 50), text("LoginID", 0),
                     text("Equipment", 20), text("Phone", 20), text("Address1", 40), text("Address2", 40)},
                    {"Name"},
                    {}});
  tables.push_back({"Topics",
                    {key("Topic", 15), column("Duration", ColumnType::kInteger), column("Color", ColumnType::kInteger)},
                    {"Topic"},
                    {}});
  tables.push_back({"Status", {key("Status", 15), text("Description", 50)}, {"Status"}, {{"Description", {"Description"}}}});
  tables.push_back({"Categories", {key("Category", 15), text("Description", 50)}, {"Category"}, {}});
  // Password: room for a salted hash in its text form (argon2id strings run to about 100).
  tables.push_back({"Security",
                    {key("LoginID", 15), text("Password", 255), text("Level", 1), column("Color", ColumnType::kInteger)},
                    {"LoginID"},
                    {}});
  tables.push_back({"RAAG", {text("Resource", 15)}, {}, {}});
  tables.push_back({"ResourcesUnavailable",
                    {text("Resource", 15), column("Day", ColumnType::kInteger), column("TimeFrom", ColumnType::kTime),
                     column("TimeTo", ColumnType::kTime), column("DateFrom", ColumnType::kDate),
                     column("DateTo", ColumnType::kDate)},
                    {},
                    {{"Resource", {"Resource"}}}});
  tables.push_back({"WaitingList",
                    {column("RequestDate", ColumnType::kDate), column("StartTime", ColumnType::kTime),
                     column("EndTime", ColumnType::kTime), column("TimeLength", ColumnType::kDecimal),
                     text("Description", 250), text("Contact", 50), text("Resource", 15)},
                    {},
                    {}});
  // Written by position: login, time of the action, action code.
  tables.push_back({"Audit",
                    {text("LoginID", 15), column("ActionTime", ColumnType::kTimestamp),
                     column("ActionCode", ColumnType::kInteger)},
                    {},
                    {}});
  tables.push_back({"Users", {key("UserName", 50), text("Description", 100)}, {"UserName"}, {}});
  // Notices waiting for the mail sender, written in the transaction of the booking they
  // belong to. State: 0 waiting, 1 sent, 2 given up. The sender looks for waiting rows
  // that are due.
  tables.push_back({"MailOutbox",
                    {column("ID", ColumnType::kIdentity), column("CreatedAt", ColumnType::kTimestamp),
                     text("MailTo", 0), text("MailCC", 0), text("MailFrom", 0), text("MailSubject", 0),
                     text("MailBody", 0), zeroDefault("State", ColumnType::kInteger),
                     zeroDefault("Attempts", ColumnType::kInteger), column("NextAttempt", ColumnType::kTimestamp),
                     text("LastError", 0), column("SentAt", ColumnType::kTimestamp)},
                    {},
                    {{"Due", {"State", "NextAttempt"}}}});
  // Tokens that programs sign in with. Only the SHA-256 of a token is kept (64 lower-case
  // hex digits), so a copy of the database gives no way in; a request finds its token by it.
  // The login's level is read at each request, never kept here.
  tables.push_back({"ApiTokens",
                    {column("ID", ColumnType::kIdentity), {"LoginID", ColumnType::kText, 15, true},
                     {"Name", ColumnType::kText, 50, true}, {"TokenHash", ColumnType::kText, 64, true},
                     {"Created", ColumnType::kTimestamp, 0, true}, column("LastUsed", ColumnType::kTimestamp)},
                    {},
                    {{"TokenHash", {"TokenHash"}, true}, {"LoginName", {"LoginID", "Name"}, true}}});
  return tables;
}

TableSpec buildScratchTable() {
  return {"bookingtmp",
          {{"ID", ColumnType::kBigInt, 0, true},
           {"MeetingDate", ColumnType::kDate, 0, true},
           {"StartTime", ColumnType::kTimestamp, 0, true},
           {"EndTime", ColumnType::kTimestamp, 0, true},
           {"Resource", ColumnType::kText, 15, true},
           column("MoYr", ColumnType::kDate),
           column("FOW", ColumnType::kDate),
           text("UserID", 30),
           text("Attendee", 50),
           zeroDefault("Type", ColumnType::kInteger)},
          {},
          {{"Resource", {"Resource", "MeetingDate", "StartTime"}},
           {"MeetingDate", {"MeetingDate", "Resource", "StartTime"}},
           {"StartTime", {"StartTime", "MeetingDate", "Resource"}},
           {"UserID", {"UserID"}},
           {"Attendee", {"Attendee", "MeetingDate", "StartTime"}},
           {"UserIDType", {"UserID", "Type"}}}};
}

}  // namespace

const std::vector<db::TableSpec>& schemaTables() {
  static const std::vector<db::TableSpec> tables = buildTables();
  return tables;
}

const db::TableSpec* findSchemaTable(std::string_view name) {
  for (const db::TableSpec& table : schemaTables()) {
    if (db::equalsIgnoreCase(table.name, name)) return &table;
  }
  return nullptr;
}

const db::TableSpec& scratchTableSpec() {
  static const db::TableSpec table = buildScratchTable();
  return table;
}

void createScratchTable(db::Connection& connection) {
  const db::Dialect& dialect = connection.dialect();
  const db::TableSpec& table = scratchTableSpec();
  connection.exec(dialect.createTable(table, true));
  for (const db::IndexSpec& index : table.indexes) connection.exec(dialect.createIndex(table, index, true));
}

}  // namespace data
