// The default-password warning.
#include "app/startup_notices.h"

#include "session/security.h"
#include "session/user_session.h"

namespace app {

// Gathers the warnings for the server's start. It opens a session just for this call, asks through
// it about the Administrator's password, and returns an empty list when there is nothing to
// report.
std::vector<std::string> startupNotices(const session::SessionEnvironment& environment) {
  session::TIWUserSession probe(environment);
  std::vector<std::string> notices;
  if (session::administratorUsesDefaultPassword(probe)) {
    notices.push_back(
        "Warning: the Administrator account still has the default password (setting DefaultAdminPassword); "
        "log in as Administrator and change it.");
  }
  return notices;
}

}  // namespace app
