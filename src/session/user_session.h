// TIWUserSession: everything one browser user works with: the configuration, a database
// connection of its own (made when first needed) with a table object per table and the
// shared queries, the scheduling engine, and the values the pages share as the user moves
// between them.
#pragma once

#include <memory>
#include <string>

#include "config/config.h"
#include "db/connection.h"
#include "db/query.h"
#include "db/table.h"
#include "engine/schedule.h"
#include "session/report_functions.h"
#include "session/session_environment.h"
#include "session/shared_logins.h"
#include "util/date.h"

namespace session {

// Not thread-safe: the web framework hands it one request at a time.
class TIWUserSession {
 public:
  // The session start: loads the configuration, records the database folder and the
  // database password, registers the report functions, creates the engine with the day's
  // first and last booking time, and sets SessionDate to today and SessionCategory to "All".
  // The connection to database PL (the one in the Data folder, or the configured server)
  // and its scratch table bookingtmp are made at the first use of DB, so a session that
  // never logs in holds none; a use that cannot make them throws db::Error, and the next
  // use tries again. Tables are opened when first needed (OpenTable).
  explicit TIWUserSession(const SessionEnvironment& environment);
  // The session end: writes the database password back, frees the engine, closes the
  // connection (when it was made). Rows of bookingtmp go with the connection. Never throws.
  ~TIWUserSession();
  TIWUserSession(const TIWUserSession&) = delete;
  TIWUserSession& operator=(const TIWUserSession&) = delete;

  const SessionEnvironment& environment() const { return environment_; }
  const util::Clock& clock() const { return *environment_.clock; }

  // The configuration; also carries LoginID and AccessLevel once the user has logged in.
  config::TConfig Config;

 private:
  SessionEnvironment environment_;
  std::unique_ptr<db::Connection> connect();

 public:
  // The session's own connection to database PL (its database session and connection in one);
  // made at its first use (db::LazyConnection); it repairs damaged tables after the request
  // that met the damage (RepairingConnection).
  const std::unique_ptr<db::Connection> DB;

  // Where the login page lists the logins and a login is checked: the process's shared
  // table when the environment gives one, else a table over DB.
  SharedLogins& logins() { return *logins_; }

 private:
  std::shared_ptr<SharedLogins> logins_;

 public:

  // One table object per table, opened by OpenTable when first needed.
  db::Table tblArchive{*DB, "archive"};
  db::Table tblAudit{*DB, "Audit"};
  db::Table tblBookings{*DB, "bookings"};
  db::Table tblBookingTmp{*DB, "bookingtmp"};
  db::Table tblCategories{*DB, "Categories"};
  db::Table tblContacts{*DB, "Contacts"};
  db::Table tblEquipmentBookings{*DB, "EquipmentBookings"};
  db::Table tblRAAG{*DB, "RAAG"};
  db::Table tblRecur{*DB, "Recur"};
  db::Table tblRecurArc{*DB, "RecurArc"};
  db::Table tblResources{*DB, "Resources"};
  db::Table tblResourcesUnavailable{*DB, "ResourcesUnavailable"};
  db::Table tblSecure{*DB, "Security"};
  db::Table tblStatus{*DB, "Status"};
  db::Table tblTopics{*DB, "Topics"};
  db::Table tblUsers{*DB, "Users"};
  db::Table tblWaitingList{*DB, "WaitingList"};

  // Queries whose statements the pages and the engine set.
  db::Query qry1{*DB};
  db::Query qry2{*DB};
  db::Query qry3{*DB};
  db::Query qry4{*DB};
  db::Query qryRefInteg{*DB};
  db::Query qrySearch{*DB};    // booking search results
  db::Query qrySchedule{*DB};  // the schedule page's rows
  db::Query qryReport{*DB};    // report data: the first dataset of a report
  db::Query qrySubReport{*DB}; // report data: the second dataset

  // The report engine's user functions (names, declarations, descriptions).
  ReportFunctionRegistry ReportFunctions;

  // The scheduling engine of this session.
  std::unique_ptr<engine::TSchedule> Schedule;

  util::Date SessionDate;         // the date the schedule page shows
  std::string SessionCategory;    // the schedule page's resource category; "All" for none
  bool SearchForward = false;     // a booking search walks forward through its results
  // The Administrator is logged in with the DefaultAdminPassword setting still its password
  // (found at login, cleared by a password change and at logout).
  bool defaultPasswordInUse = false;
};

}  // namespace session
