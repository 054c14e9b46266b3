// TfrmRecur: asks whether an edit or a delete of a recurring booking applies to the one
// occurrence chosen in the schedule or to the whole series, and carries the choice out.
#pragma once

#include <cstdint>
#include <optional>

#include "pages/schedule/pending_move.h"
#include "web/controls.h"
#include "web/page.h"

namespace session {
class TIWUserSession;
}

namespace pages {

class UserSessionState;

class TfrmRecur final : public web::Page {
 public:
  // For BookingAction "D" (delete) or "E" (edit, worded "Edit"). `bookingId` is the
  // recurring booking loaded in the engine's OldMeetRec; the occurrence is the one on
  // SessionDate. `openEditor`: an edit goes on to the booking editor. `move`: a drag or
  // resize in the grid, applied to the occurrence when only it is chosen.
  TfrmRecur(UserSessionState& state, std::int64_t bookingId, bool openEditor, std::optional<PendingMove> move);

 private:
  void bitbtnOKClick();
  void bitbtnCancelClick();
  void deleteChosen(bool onlyThisOne);
  void editChosen(bool onlyThisOne);

  session::TIWUserSession& user_;
  std::int64_t bookingId_;
  bool openEditor_;
  std::optional<PendingMove> move_;
  bool edit_;

  web::Region& rgnRecur_ = add<web::Region>("rgnRecur", web::Region::Layout::kColumn);
  web::Label& lblRecur_ = rgnRecur_.add<web::Label>("lblRecur");
  web::RadioGroup& RadioGroup1_ = rgnRecur_.add<web::RadioGroup>("RadioGroup1");
  web::Region& rgnButtons_ = rgnRecur_.add<web::Region>("rgnButtons", web::Region::Layout::kRow);
  web::Button& bitbtnOK_ = rgnButtons_.add<web::Button>("bitbtnOK");
  web::Button& bitbtnCancel_ = rgnButtons_.add<web::Button>("bitbtnCancel");
};

}  // namespace pages
