// TfrmManageRAAG: which resources the "Resources At A Glance" views show, moved between
// the available resources and the selection, and saved to table RAAG whole.
#pragma once

#include "web/controls.h"
#include "web/page.h"

namespace session {
class TIWUserSession;
}

namespace pages {

class UserSessionState;

class TfrmManageRAAG final : public web::Page {
 public:
  explicit TfrmManageRAAG(UserSessionState& state);
  // The level check; then the selection from table RAAG and the other resources.
  void onCreate() override;

 private:
  void bbtnRightAsyncClick();
  void bbtnAllRightAsyncClick();
  void bbtnLeftAsyncClick();
  void bbtnAllLeftAsyncClick();
  // Writes the selection when something was moved; a failure is shown and changes nothing.
  void btnSaveClick();
  void btnOKClick();
  // Runs `step` only while the logged-in level may manage data; otherwise says why.
  void guarded(void (TfrmManageRAAG::*step)());
  static void moveSelected(web::ListBox& from, web::ListBox& to);
  static void moveAll(web::ListBox& from, web::ListBox& to);

  session::TIWUserSession& user_;
  bool changed_ = false;

  web::Region& rgnPage_ = add<web::Region>("rgnPage", web::Region::Layout::kRow);
  web::Region& rgnAvail_ = rgnPage_.add<web::Region>("rgnAvail", web::Region::Layout::kColumn);
  web::Label& lblAvail_ = rgnAvail_.add<web::Label>("lblAvail");
  web::ListBox& lboxRAAGAvail_ = rgnAvail_.add<web::ListBox>("lboxRAAGAvail");
  web::Region& rgnMoves_ = rgnPage_.add<web::Region>("rgnMoves", web::Region::Layout::kColumn);
  web::Button& bbtnRight_ = rgnMoves_.add<web::Button>("bbtnRight");
  web::Button& bbtnAllRight_ = rgnMoves_.add<web::Button>("bbtnAllRight");
  web::Button& bbtnLeft_ = rgnMoves_.add<web::Button>("bbtnLeft");
  web::Button& bbtnAllLeft_ = rgnMoves_.add<web::Button>("bbtnAllLeft");
  web::Region& rgnRAAG_ = rgnPage_.add<web::Region>("rgnRAAG", web::Region::Layout::kColumn);
  web::Label& lblRAAG_ = rgnRAAG_.add<web::Label>("lblRAAG");
  web::ListBox& lboxRAAG_ = rgnRAAG_.add<web::ListBox>("lboxRAAG");
  web::Region& rgnButtons_ = rgnPage_.add<web::Region>("rgnButtons", web::Region::Layout::kColumn);
  web::Button& btnSave_ = rgnButtons_.add<web::Button>("btnSave");
  web::Button& btnOK_ = rgnButtons_.add<web::Button>("btnOK");
};

}  // namespace pages
