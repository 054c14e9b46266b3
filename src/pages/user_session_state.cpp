// The session factory and first page handed to the server host.
#include "pages/user_session_state.h"

#include "pages/schedule/login_page.h"

namespace pages {

web::Session::StateFactory userSessionFactory(session::SessionEnvironment environment) {
  return [environment = std::move(environment)](web::Session& web) -> std::unique_ptr<web::SessionState> {
    return std::make_unique<UserSessionState>(web, environment);
  };
}

void showFirstPage(web::Session& session) { session.show<TfrmLogin>(); }

}  // namespace pages
