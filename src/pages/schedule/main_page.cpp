// The page after login: who is logged in, and the File menu.
#include "pages/schedule/main_page.h"

#include "pages/schedule/change_password_page.h"
#include "pages/schedule/login_page.h"
#include "pages/user_session_state.h"
#include "session/security.h"
#include "util/translate.h"

namespace pages {

using util::TranslateText;

TfrmMain::TfrmMain(UserSessionState& state) : web::Page(state), session_(state.user()) {
  setTitle(TranslateText("Quorval Web"));
  web::MenuItem& file = MainMenu1_.add("mnuFile", TranslateText("&File"));
  file.add("mnuLogin", TranslateText("&Login")).onClick([this] { mnuLoginClick(); });
  file.add("mnuLogout", TranslateText("Logo&ut")).onClick([this] { mnuLogoutClick(); });
  file.add("mnuChangePassword", TranslateText("&Change Password")).onClick([this] { mnuChangePasswordClick(); });
  file.addSeparator();
  file.add("mnuExit", TranslateText("E&xit")).onClick([this] { mnuExitClick(); });
  rgnWho_.setCaption(TranslateText("Schedule"));
  lblLoggedIn_.setCaption(TranslateText("Logged in as:") + " " + session_.Config.LoginID + " (" +
                          TranslateText("level") + " " + session_.Config.AccessLevel + ")");
}

void TfrmMain::mnuLoginClick() { session().show<TfrmLogin>(); }

void TfrmMain::mnuLogoutClick() {
  if (session_.Config.AccessLevel == "A") alert(TranslateText("Logged out as Administrator."));
  session::Logout(session_);
  session().show<TfrmLogin>();
}

void TfrmMain::mnuChangePasswordClick() { session().show<TfrmChangePassword>(); }

void TfrmMain::mnuExitClick() { endSession(TranslateText("Goodbye!")); }

}  // namespace pages
