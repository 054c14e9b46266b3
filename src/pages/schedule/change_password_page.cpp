// The change-password page: the checks in their order and the messages.
#include "pages/schedule/change_password_page.h"

#include "pages/schedule/main_page.h"
#include "pages/user_session_state.h"
#include "session/password_hash.h"
#include "session/security.h"
#include "util/translate.h"
#include "web/session.h"

namespace pages {

using util::TranslateText;

TfrmChangePassword::TfrmChangePassword(UserSessionState& state) : web::Page(state), session_(state.user()) {
  setTitle(TranslateText("Change Password"));
  rgnChange_.setCaption(TranslateText("Change Password"));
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
  switch (session::ChangePassword(session_, edtOldPassword_.text(), edtNewPassword_.text(), edtNewPassword2_.text())) {
    case session::PasswordChangeResult::kMismatch:
      alert(TranslateText("Passwords do not match."));
      setFocus(edtNewPassword_);
      return;
    case session::PasswordChangeResult::kBlank:
      alert(TranslateText("Passwords cannot be blank."));
      setFocus(edtNewPassword_);
      return;
    case session::PasswordChangeResult::kTooLong:
      alert(TranslateText(session::kPasswordTooLongMessage));
      setFocus(edtNewPassword_);
      return;
    case session::PasswordChangeResult::kInvalidPassword:
      alert(TranslateText("Invalid password."));
      return;
    case session::PasswordChangeResult::kChanged:
      // Whoever knew the old password is signed out everywhere else.
      session().endOtherSessionsOf(session_.Config.LoginID);
      alert(TranslateText("Password changed."));
      session().show<TfrmMain>();
      return;
  }
}

void TfrmChangePassword::CancelBtnClick() { session().show<TfrmMain>(); }

}  // namespace pages
