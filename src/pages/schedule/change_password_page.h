// TfrmChangePassword: the logged-in user replaces their own password.
#pragma once

#include "web/controls.h"
#include "web/page.h"

namespace session {
// Lays out three masked password fields above an OK and a Cancel button. OK hands the three texts
// to the session's password change and alerts the outcome; only success or Cancel leads on to the
// schedule.
class TIWUserSession;
}

namespace pages {

class UserSessionState;

class TfrmChangePassword final : public web::Page {
 public:
  explicit TfrmChangePassword(UserSessionState& state);

 private:
  void OKBtnClick();
  void CancelBtnClick();

  // A reference to the user held by the session state, so that state must outlive the page.
  session::TIWUserSession& user_;
  // Members are initialised in the order they are declared, so each region must stand before the
  // controls added to it.
  web::Region& rgnChange_ = add<web::Region>("rgnChange", web::Region::Layout::kColumn);
  web::Region& rgnFields_ = rgnChange_.add<web::Region>("rgnFields", web::Region::Layout::kForm);
  web::Label& lblOldPassword_ = rgnFields_.add<web::Label>("lblOldPassword");
  web::Edit& edtOldPassword_ = rgnFields_.add<web::Edit>("edtOldPassword", web::Edit::kMasked);
  web::Label& lblNewPassword_ = rgnFields_.add<web::Label>("lblNewPassword");
  web::Edit& edtNewPassword_ = rgnFields_.add<web::Edit>("edtNewPassword", web::Edit::kMasked);
  web::Label& lblNewPassword2_ = rgnFields_.add<web::Label>("lblNewPassword2");
  web::Edit& edtNewPassword2_ = rgnFields_.add<web::Edit>("edtNewPassword2", web::Edit::kMasked);
  web::Region& rgnButtons_ = rgnChange_.add<web::Region>("rgnButtons", web::Region::Layout::kRow);
  web::Button& OKBtn_ = rgnButtons_.add<web::Button>("OKBtn");
  web::Button& CancelBtn_ = rgnButtons_.add<web::Button>("CancelBtn");
};

}  // namespace pages
