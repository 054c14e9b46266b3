// The session factory and first page handed to the server host.
#include "pages/user_session_state.h"

#include <filesystem>

#include "db/error.h"
#include "pages/navigation.h"

namespace pages {

// The code creates a browser's session state, shows it the login page, and handles the end of a
// request and failure texts. The factory keeps its own environment, from which every new state is
// built.
web::Session::StateFactory userSessionFactory(session::SessionEnvironment environment) {
  return [environment = std::move(environment)](web::Session& web) -> std::unique_ptr<web::SessionState> {
    return std::make_unique<UserSessionState>(web, environment);
  };
}

void UserSessionState::requestDone() { user_.DB->releaseMemory(); }

void UserSessionState::returnTo(web::Page& current, const std::string& place) { pages::returnTo(current, place); }

std::string UserSessionState::failureText(const std::exception& failure) {
  // The pointer casts give null for other kinds of failure, so the specific texts are tried first
  // and what() is left for the rest.
  if (const auto* database = dynamic_cast<const db::Error*>(&failure)) return database->reason();
  if (const auto* file = dynamic_cast<const std::filesystem::filesystem_error*>(&failure)) {
    return "A file could not be read or written: " + file->code().message();
  }
  return failure.what();
}

void showFirstPage(web::Session& session) { showLogin(session); }

}  // namespace pages
