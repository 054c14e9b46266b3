// Database location and the start-up migration.
#include "session/database_location.h"

#include "config/config.h"
#include "db/open.h"

namespace session {

// Picks the database by precedence, with the local file as the last resort, and migrates whichever
// location it is given.
std::string databaseLocation(const std::string& override, const config::TConfig& config,
                             const std::filesystem::path& databaseFolder) {
  if (!override.empty()) return override;
  if (!config.databaseUrl().empty()) return config.databaseUrl();
  return (databaseFolder / kDatabaseFileName).string();
}

data::MigrationReport migrateDatabase(const std::string& location) {
  // Owned by this function alone, so the connection closes on return or on a throw.
  const std::unique_ptr<db::Connection> connection = db::open(location);
  return data::migrate(*connection);
}

}  // namespace session
