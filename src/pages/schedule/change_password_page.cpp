// The change-password page: the checks in their order and the messages.
#include "pages/schedule/change_password_page.h"

#include "pages/navigation.h"
#include "pages/user_session_state.h"
#include "session/password_hash.h"
#include "session/security.h"
#include "util/translate.h"
#include "web/session.h"

namespace pages {

using util::TranslateText;

TfrmChangePassword::TfrmChangePassword(UserSessionState& state) : web::Page(state), user_(state.user()) {
  setTitle(TranslateText("Change Password"));
  rgnChange_.setCaption(TranslateText("Change Password")).setCaptionHeading();
  lblOldPassword_.setCaption(TranslateText("Enter old password:")).setFor(edtOldPassword_);
  lblNewPassword_.setCaption(TranslateText("Enter new password:")).setFor(edtNewPassword_);
  lblNewPassword2_.setCaption(TranslateText("Re-enter new password:")).setFor(edtNewPassword2_);
  // No length limit on the fields: the browser would drop what goes past it without a word,
  // and the shortened password would be stored. A password too long is refused on OK.
  OKBtn_.setCaption(TranslateText("OK"));
  OKBtn_.setDefault(true).onClick([this] { OKBtnClick(); });
  CancelBtn_.setCaption(TranslateText("Cancel"));
  CancelBtn_.setCancel(true).onClick([this] { CancelBtnClick(); });
  setFocus(edtOldPassword_);
}

void TfrmChangePassword::OKBtnClick() {
  const std::string& address = session().peerAddress();
  const session::PasswordChangeOutcome outcome =
      session::changePassword(user_, edtOldPassword_.text(), edtNewPassword_.text(), edtNewPassword2_.text(), address);
  const auto refuseNew = [&](const std::string& message) {
    alert(message);
    setFocus(edtNewPassword_);
  };
  switch (outcome.result) {
    case session::PasswordChangeResult::kMismatch:
      refuseNew(TranslateText("Passwords do not match."));
      return;
    case session::PasswordChangeResult::kBlank:
      refuseNew(TranslateText("Passwords cannot be blank."));
      return;
    case session::PasswordChangeResult::kTooShort:
      refuseNew(session::passwordTooShortMessage(user_.Config.MinPasswordLength));
      return;
    case session::PasswordChangeResult::kTooLong:
      refuseNew(TranslateText(session::kPasswordTooLongMessage));
      return;
    case session::PasswordChangeResult::kInvalidPassword:
      session().log(session::failedLoginLogLine(user_.Config.LoginID, address, "wrong old password"));
      alert(TranslateText("Invalid password."));
      return;
    case session::PasswordChangeResult::kTooManyAttempts:
      session().log(
          session::failedLoginLogLine(user_.Config.LoginID, address, "refused after too many wrong old passwords"));
      alert(session::tooManyAttemptsMessage(outcome.retryAfter));
      return;
    case session::PasswordChangeResult::kChanged:
      // Whoever knew the old password is signed out everywhere else.
      session().endOtherSessionsOf(user_.Config.LoginID);
      alert(TranslateText("Password changed."));
      showSchedule(session());
      return;
  }
}

void TfrmChangePassword::CancelBtnClick() { showSchedule(session()); }

}  // namespace pages
