// TfrmMain: the page a user reaches after logging in. For now it shows who is logged in
// and offers the File menu: login again, logout, change password, exit.
#pragma once

#include "web/controls.h"
#include "web/page.h"

namespace session {
class TIWUserSession;
}

namespace pages {

class UserSessionState;

class TfrmMain final : public web::Page {
 public:
  // Shown only after a successful login.
  explicit TfrmMain(UserSessionState& state);

 private:
  void mnuLoginClick();
  void mnuLogoutClick();
  void mnuChangePasswordClick();
  void mnuExitClick();

  session::TIWUserSession& session_;
  web::MenuBar& MainMenu1_ = add<web::MenuBar>("MainMenu1");
  web::Region& rgnWho_ = add<web::Region>("rgnWho", web::Region::Layout::kColumn);
  web::Label& lblLoggedIn_ = rgnWho_.add<web::Label>("lblLoggedIn");
};

}  // namespace pages
