// The session tests' program folder.
#include "support/session_home.h"

#include "config/home.h"
#include "session/database_location.h"
#include "session/password_hash.h"
#include "session/shared_logins.h"

namespace session_testing {

// Prepares a program folder and a migrated database, and fills the environment that sessions are
// started from. The environment points at this object's own clock, so neither it nor a copy may be
// used after the home is gone.
SessionHome::SessionHome(const std::string& databaseLocation)
    : clock_(util::DateTime(util::Date::fromYmd(2024, 3, 4), util::Time::fromHms(9, 30))) {
  session::setPasswordHashCost(session::PasswordHashCost::minimum());
  config::prepareHome(home_.path(), config::defaultsFolder());
  environment_.home = home_.path();
  environment_.databaseFolder = home_.path() / "Data";
  environment_.databaseOverride = databaseLocation;
  environment_.clock = &clock_;
  environment_.loginThrottle = std::make_shared<session::LoginThrottle>(clock_);
  // The environment keeps an empty override as given; only the migration and the logins need the
  // location spelled out.
  const std::string location = databaseLocation.empty() ? (environment_.databaseFolder / "PL.sqlite").string()
                                                        : databaseLocation;
  session::migrateDatabase(location);
  environment_.logins = std::make_shared<session::SharedLogins>(location);
}

}  // namespace session_testing
