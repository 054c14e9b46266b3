// What every session of the process is given when it starts: where the program and its
// database are, the clock, the shared login throttle and the shared logins table.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace util {
class Clock;
}

namespace session {

class LoginThrottle;
class SharedLogins;

struct SessionEnvironment {
  // The program folder (Data/ and Files/ live in it).
  std::filesystem::path home;
  // The database engine's configuration folder: where database PL is kept (home/Data).
  std::filesystem::path databaseFolder;
  // A database named on the command line (a postgresql:// URL or a database file); empty
  // for the one the settings name, else PL.sqlite in databaseFolder.
  std::string databaseOverride;
  // "Today" and "now" of every session; must outlive the sessions.
  const util::Clock* clock = nullptr;
  // Shared by the sessions; may be null (no slow-down).
  std::shared_ptr<LoginThrottle> loginThrottle;
  // Where sessions list the logins and check a login before they have a connection of
  // their own; shared by the sessions. May be null: each session then uses its own connection.
  std::shared_ptr<SharedLogins> logins;
};

}  // namespace session
