// A program folder for session tests: Data seeded from the defaults, a migrated database,
// a fixed clock, cheap password hashes, and the environment a session is started with
// (with a login throttle on that clock).
#pragma once

#include <memory>
#include <string>

#include "session/login_throttle.h"
#include "session/session_environment.h"
#include "support/temp_dir.h"
#include "util/clock.h"

namespace session_testing {

class SessionHome {
 public:
  // `databaseLocation`: a database file or server URL (migrated here); empty for the
  // home's own Data/PL.sqlite.
  explicit SessionHome(const std::string& databaseLocation = "");

  const std::filesystem::path& path() const { return home_.path(); }
  const testing_support::TempDir& home() const { return home_; }
  util::FixedClock& clock() { return clock_; }
  const session::SessionEnvironment& environment() const { return environment_; }

 private:
  testing_support::TempDir home_;
  util::FixedClock clock_;
  session::SessionEnvironment environment_;
};

}  // namespace session_testing
