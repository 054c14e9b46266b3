// The session start and end.
#include "session/user_session.h"

#include "data/schema.h"
#include "db/lazy_connection.h"
#include "db/open.h"
#include "session/database_location.h"
#include "session/repairing_connection.h"
#include "util/clock.h"
#include "util/translate.h"

namespace session {
namespace {

const util::Clock& requireClock(const SessionEnvironment& environment) {
  if (environment.clock == nullptr) throw std::invalid_argument("a session needs a clock");
  return *environment.clock;
}

}  // namespace

TIWUserSession::TIWUserSession(const SessionEnvironment& environment)
    : Config(environment.home, requireClock(environment)), environment_(environment), DB(connect()) {
  for (const ReportFunction& function : userReportFunctions()) {
    ReportFunctions.add(function.declaration, function.description, function.category);
  }
  logins_ = environment_.logins ? environment_.logins : std::make_shared<SharedLogins>(*DB);
  Schedule = std::make_unique<engine::TSchedule>(*DB, Config);
  Schedule->DayStart = Config.StartTime;
  Schedule->DayEnd = Config.EndTime;
  SessionDate = clock().today();
  SessionCategory = util::TranslateText("All");
}

// Runs while the members are made, before the table objects that need the connection.
std::unique_ptr<db::Connection> TIWUserSession::connect() {
  Config.LoadSettings();
  Config.DatabaseFolder = environment_.databaseFolder;
  Config.WriteDatabasePassword();
  return std::make_unique<db::LazyConnection>(
      [location = databaseLocation(environment_.databaseOverride, Config, environment_.databaseFolder)] {
        std::unique_ptr<db::Connection> connection = std::make_unique<RepairingConnection>(db::open(location));
        data::createScratchTable(*connection);
        // The scratch table is private to the connection, so it goes with a lost connection;
        // the connection is made again before the statement that needs it.
        connection->setReconnectHandler([made = connection.get()] { data::createScratchTable(*made); });
        return connection;
      });
}

TIWUserSession::~TIWUserSession() {
  // Errors are written to the error log by the configuration itself.
  Config.WriteDatabasePassword();
  Schedule.reset();
  // The table and query objects, then the connection, go with the members.
}

}  // namespace session
