// The web session's per-browser object: it holds the user session, which pages reach
// through it, and shows the login page to every new browser.
#pragma once

#include "session/session_environment.h"
#include "session/user_session.h"
#include "web/session.h"

namespace pages {

class UserSessionState final : public web::SessionState {
 public:
  // Runs the user session's start; its end runs when the web session ends.
  UserSessionState(web::Session& web, const session::SessionEnvironment& environment)
      : web::SessionState(web), user_(environment) {}

  session::TIWUserSession& user() { return user_; }

  // Database failures are shown in the database's own words, without the statement or the
  // database's location; a file failure without the file's path.
  std::string failureText(const std::exception& failure) override;
  // The connection gives back its cached pages between requests (db::Connection::releaseMemory).
  void requestDone() override;
  // Back and Forward open pages through the same navigation as the menus (pages::returnTo).
  void returnTo(web::Page& current, const std::string& place) override;

 private:
  session::TIWUserSession user_;
};

// Makes each new web session's UserSessionState from `environment`.
web::Session::StateFactory userSessionFactory(session::SessionEnvironment environment);

// The first page of every session: the login page.
void showFirstPage(web::Session& session);

}  // namespace pages
