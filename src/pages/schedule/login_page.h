// TfrmLogin: pick a login ID, type the password, and go on to the schedule.
#pragma once

#include "web/controls.h"
#include "web/page.h"

namespace session {
class TIWUserSession;
}

namespace pages {

class UserSessionState;

class TfrmLogin final : public web::Page {
 public:
  explicit TfrmLogin(UserSessionState& state);
  // Makes sure the Administrator exists, then lists every login ID with the one this browser
  // last logged in as chosen (the first one when it names none listed). A browser whose
  // session has ended is told so.
  void onCreate() override;

 private:
  void btnOKClick();
  void btnCancelClick();

  session::TIWUserSession& user_;
  web::Label& lblProduct_ = add<web::Label>("lblProduct");
  web::Region& rgnLogin_ = add<web::Region>("rgnLogin", web::Region::Layout::kColumn);
  web::Label& lblSessionEnded_ = rgnLogin_.add<web::Label>("lblSessionEnded");
  web::Region& rgnFields_ = rgnLogin_.add<web::Region>("rgnFields", web::Region::Layout::kForm);
  web::Label& lblLogin_ = rgnFields_.add<web::Label>("lblLogin");
  web::ComboBox& cboLogin_ = rgnFields_.add<web::ComboBox>("cboLogin");
  web::Label& lblPassword_ = rgnFields_.add<web::Label>("lblPassword");
  web::Edit& edtPassword_ = rgnFields_.add<web::Edit>("edtPassword", web::Edit::kMasked);
  web::Region& rgnButtons_ = rgnLogin_.add<web::Region>("rgnButtons", web::Region::Layout::kRow);
  web::Button& btnOK_ = rgnButtons_.add<web::Button>("btnOK");
  web::Button& btnCancel_ = rgnButtons_.add<web::Button>("btnCancel");
};

}  // namespace pages
