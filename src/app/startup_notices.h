// Warnings for the operator found while the server starts.
#pragma once

#include <string>
#include <vector>

#include "session/session_environment.h"

namespace app {

// The notices to log once the server listens: a warning while the Administrator account
// still has the DefaultAdminPassword setting as its password (or has not been made yet,
// so it will get it). Opens the database for a moment, as a session would.
std::vector<std::string> startupNotices(const session::SessionEnvironment& environment);

}  // namespace app
