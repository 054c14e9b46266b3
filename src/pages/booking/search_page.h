// TfrmSearch: the criteria of a booking search. Find expands the matching bookings into the
// user's search rows, opens the search results and shows the first match in the schedule.
#pragma once

#include <string>
#include <vector>

#include "web/controls.h"
#include "web/page.h"

namespace session {
class TIWUserSession;
}

namespace pages {

class UserSessionState;

class TfrmSearch final : public web::Page {
 public:
  // `resourceEntries`: the schedule page's resource pull-down as shown; its closing "Find
  // available" entry is left out and "Any Resource" added last. The entry equal to
  // `selectedResource` is chosen. `dateText`: the schedule's date text, the first day
  // searched; the last is 30 days later.
  TfrmSearch(UserSessionState& state, std::vector<std::string> resourceEntries, std::string selectedResource,
             std::string dateText);

 private:
  void btnFindClick();
  void bitbtnCancelClick();
  void bnHelpClick();

  session::TIWUserSession& user_;

  web::Region& rgnSearch_ = add<web::Region>("rgnSearch", web::Region::Layout::kColumn);
  web::Region& rgnFields_ = rgnSearch_.add<web::Region>("rgnFields", web::Region::Layout::kForm);
  web::Label& lblRoom_ = rgnFields_.add<web::Label>("lblRoom");
  web::ComboBox& cboRoom_ = rgnFields_.add<web::ComboBox>("cboRoom");
  web::Label& lblDates_ = rgnFields_.add<web::Label>("lblDates");
  web::Label& lblDatesGap_ = rgnFields_.add<web::Label>("lblDatesGap");
  web::Label& lblFrom_ = rgnFields_.add<web::Label>("lblFrom");
  web::DateField& dteFrom_ = rgnFields_.add<web::DateField>("dteFrom");
  web::Label& lblTo_ = rgnFields_.add<web::Label>("lblTo");
  web::DateField& dteTo_ = rgnFields_.add<web::DateField>("dteTo");
  web::Label& lblTopic_ = rgnFields_.add<web::Label>("lblTopic");
  web::Edit& edtTopic_ = rgnFields_.add<web::Edit>("edtTopic");
  web::Label& lblNotes_ = rgnFields_.add<web::Label>("lblNotes");
  web::Edit& edtNotes_ = rgnFields_.add<web::Edit>("edtNotes");
  web::Label& lblContact_ = rgnFields_.add<web::Label>("lblContact");
  web::Edit& edtContact_ = rgnFields_.add<web::Edit>("edtContact");
  web::Label& lblAttendees_ = rgnFields_.add<web::Label>("lblAttendees");
  web::Edit& edtAttendees_ = rgnFields_.add<web::Edit>("edtAttendees");
  web::CheckBox& chkCaseSensitive_ = rgnSearch_.add<web::CheckBox>("chkCaseSensitive");
  web::Region& rgnButtons_ = rgnSearch_.add<web::Region>("rgnButtons", web::Region::Layout::kRow);
  web::Button& btnFind_ = rgnButtons_.add<web::Button>("btnFind");
  web::Button& btnFindNext_ = rgnButtons_.add<web::Button>("btnFindNext");
  web::Button& bitbtnCancel_ = rgnButtons_.add<web::Button>("bitbtnCancel");
  web::Button& bnHelp_ = rgnButtons_.add<web::Button>("bnHelp");
};

}  // namespace pages
