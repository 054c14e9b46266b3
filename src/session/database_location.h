// Which database a session connects to, and bringing its schema up to date once at start.
#pragma once

#include <filesystem>
#include <string>

#include "data/migrations.h"

namespace config {
class TConfig;
}

namespace session {

inline constexpr std::string_view kDatabaseFileName = "PL.sqlite";

// The database to open: `override` when given, else the URL the settings name, else the
// file PL.sqlite in `databaseFolder`. For messages it is never shown with a password.
std::string databaseLocation(const std::string& override, const config::TConfig& config,
                             const std::filesystem::path& databaseFolder);

// Opens the database at `location`, brings its schema to the newest version and closes it.
// Run once per process before sessions start. Throws db::Error.
data::MigrationReport migrateDatabase(const std::string& location);

}  // namespace session
