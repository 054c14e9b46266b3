// The login page: its controls and the OK and Cancel handlers.
#include "pages/schedule/login_page.h"

#include "pages/navigation.h"
#include "pages/user_session_state.h"
#include "session/security.h"
#include "util/translate.h"
#include "web/document_head.h"
#include "web/session.h"

namespace pages {

using util::TranslateText;

TfrmLogin::TfrmLogin(UserSessionState& state) : web::Page(state), user_(state.user()) {
  setTitle(TranslateText("Login"));
  lblProduct_.setCaption(web::kProductName).setHeading(1).setCssClass("q-product");
  rgnLogin_.setCaption(TranslateText("Login"));
  lblLogin_.setCaption(TranslateText("Login ID:")).setFor(cboLogin_);
  lblPassword_.setCaption(TranslateText("Password:")).setFor(edtPassword_);
  btnOK_.setCaption(TranslateText("OK"));
  btnOK_.setDefault(true).onClick([this] { btnOKClick(); });
  btnCancel_.setCaption(TranslateText("Cancel"));
  btnCancel_.setCancel(true).onClick([this] { btnCancelClick(); });
  lblSessionEnded_.setCaption(TranslateText("Your session has ended; please log in again."));
}

void TfrmLogin::onCreate() {
  const web::Session::Arrival& arrival = session().arrival();
  lblSessionEnded_.setVisible(arrival.afterEndedSession);
  session::ensureAdministrator(user_);
  cboLogin_.setItems(session::loginIDs(user_));
  // The remembered name comes from the browser: it only picks an entry of the list.
  const int last = arrival.lastUser.empty() ? -1 : cboLogin_.indexOf(arrival.lastUser);
  cboLogin_.setItemIndex(last < 0 ? 0 : last);
  setFocus(edtPassword_);
}

void TfrmLogin::btnOKClick() {
  const std::string loginID = cboLogin_.text();
  const std::string& address = session().peerAddress();
  const session::LoginOutcome outcome = session::Login(user_, loginID, edtPassword_.text(), address);
  const auto refuse = [&](const char* why, const std::string& message) {
    session().log(session::failedLoginLogLine(loginID, address, why));
    alert(message);
  };
  switch (outcome.result) {
    case session::LoginResult::kInvalidLogin:
      refuse("unknown login ID", TranslateText("Invalid login"));
      return;
    case session::LoginResult::kInvalidPassword:
      refuse("wrong password", TranslateText("Invalid password"));
      return;
    case session::LoginResult::kNoPassword:
      refuse("the account has no password", session::noPasswordMessage());
      return;
    case session::LoginResult::kTooManyAttempts:
      refuse("refused after too many failures", session::tooManyAttemptsMessage(outcome.retryAfter));
      return;
    case session::LoginResult::kLoggedIn:
      // The id the browser held before the login must not carry the login's rights.
      session().renewIdentity();
      session().markSignedIn(user_.Config.LoginID);
      session().rememberUser(user_.Config.LoginID);
      showSchedule(session());
      return;
  }
}

// Back to the schedule when someone is logged in (the login stays in force); otherwise
// there is nothing to go back to, so the session ends.
void TfrmLogin::btnCancelClick() {
  if (!user_.Config.LoginID.empty()) {
    showSchedule(session());
  } else {
    endSession(TranslateText("Goodbye!"));
  }
}

}  // namespace pages
