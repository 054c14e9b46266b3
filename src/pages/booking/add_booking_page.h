// TfrmAddBooking: the page a booking is entered, changed, copied or looked at on, with its
// frequency controls, its three pop-up selectors, its field checks and its save.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/detach_occurrence.h"
#include "pages/booking/booking_form.h"
#include "pages/booking/selector_page.h"
#include "pages/navigation.h"
#include "util/date.h"
#include "web/controls.h"
#include "web/page.h"

namespace session {
class TIWUserSession;
}

namespace pages {

class UserSessionState;

class TfrmAddBooking final : public web::Page {
 public:
  // Prepares the page for the configuration's BookingAction: "A" from `start`; "E", "V",
  // "C" and "R" from the engine's OldMeetRec and EditID (loaded by the caller). With
  // `detach`, the save replaces that occurrence of a recurring booking: the occurrence is
  // cancelled in the same transaction that stores its replacement, so leaving the page
  // without saving leaves the series as it was.
  TfrmAddBooking(UserSessionState& state, EditorStart start,
                 std::optional<engine::DetachedOccurrence> detach = std::nullopt);

 private:
  // Set-up (add_booking_page.cpp).
  void buildControls();
  void fillLists();
  void prepareNew();
  void prepareFromLoaded();
  void applyFrequencyFields(const booking::FrequencyFields& fields);
  // The frequency controls as they stand.
  booking::FrequencyFields frequencyFields() const;
  void chooseTime(web::ComboBox& list, util::Time time);
  // Adds `time` to the From and To lists, in its place in the day, when they lack it.
  void offerTime(util::Time time);
  // Puts `times_` into the From and To lists.
  void showTimes();
  void chooseOrAdd(web::ComboBox& list, const std::string& value);

  // Events (add_booking_page.cpp).
  void rgFrequencyClick();
  void showFrequencyControls();
  void DateEdit1AsyncChange();
  void cboResourceAsyncExit();
  void cboTopicAsyncChange();
  void normaliseCountField(web::Edit& field);
  void openSelector(booking::SelectorKind kind);
  void bitbtnCancelClick();
  void bnHelpClick();

  // Save (add_booking_save.cpp).
  void bitbtnOKClick();
  struct Entered;
  // Runs the field checks in order and reads the fields on the way; the first failing
  // check's message, or nullopt when all pass.
  std::optional<std::string> fieldRefusal(Entered& entered);
  // Fills the engine's inputs and the working booking for one resource.
  void prepareSave(const Entered& entered, const std::string& resource);
  // Saves once per resource, in order; true when the editor may close.
  bool saveEachResource(const Entered& entered);

  session::TIWUserSession& user_;
  std::string action_;
  EditorStart start_;
  std::optional<engine::DetachedOccurrence> detach_;
  std::vector<util::Time> times_;  // the times of cboFrom and cboTo, entry by entry
  std::optional<util::Date> dayDate_;  // the date the weekly day box was ticked for

  web::Region& rgnBooking_ = add<web::Region>("rgnBooking", web::Region::Layout::kColumn);
  web::Region& rgnFields_ = rgnBooking_.add<web::Region>("rgnFields", web::Region::Layout::kForm);
  web::Label& lblResource_ = rgnFields_.add<web::Label>("lblResource");
  web::Region& rgnResource_ = rgnFields_.add<web::Region>("rgnResource", web::Region::Layout::kFlow);
  web::Edit& cboResource_ = rgnResource_.add<web::Edit>("cboResource");
  web::Button& btnResourceSelector_ = rgnResource_.add<web::Button>("btnResourceSelector", "...");
  web::Label& lblDate_ = rgnFields_.add<web::Label>("lblDate");
  web::DateField& DateEdit1_ = rgnFields_.add<web::DateField>("DateEdit1");
  web::Label& lblFrom_ = rgnFields_.add<web::Label>("lblFrom");
  web::ComboBox& cboFrom_ = rgnFields_.add<web::ComboBox>("cboFrom");
  web::Label& lblTo_ = rgnFields_.add<web::Label>("lblTo");
  web::ComboBox& cboTo_ = rgnFields_.add<web::ComboBox>("cboTo");
  web::Label& lblTopic_ = rgnFields_.add<web::Label>("lblTopic");
  web::ComboBox& cboTopic_ = rgnFields_.add<web::ComboBox>("cboTopic");
  web::Label& lblContact_ = rgnFields_.add<web::Label>("lblContact");
  web::ComboBox& cboContact_ = rgnFields_.add<web::ComboBox>("cboContact");
  web::Label& lblNotes_ = rgnFields_.add<web::Label>("lblNotes");
  web::Edit& edtNotes_ = rgnFields_.add<web::Edit>("edtNotes");
  web::Label& lblAttendees_ = rgnFields_.add<web::Label>("lblAttendees");
  web::Region& rgnAttendees_ = rgnFields_.add<web::Region>("rgnAttendees", web::Region::Layout::kFlow);
  web::Edit& edtAttendees_ = rgnAttendees_.add<web::Edit>("edtAttendees");
  web::Button& btnAttendeeSelector_ = rgnAttendees_.add<web::Button>("btnAttendeeSelector", "...");
  web::Label& lblEquipment_ = rgnFields_.add<web::Label>("lblEquipment");
  web::Region& rgnEquipment_ = rgnFields_.add<web::Region>("rgnEquipment", web::Region::Layout::kFlow);
  web::Edit& edtEquipment_ = rgnEquipment_.add<web::Edit>("edtEquipment");
  web::Button& btnEquipSelector_ = rgnEquipment_.add<web::Button>("btnEquipSelector", "...");
  web::Label& lblCatering_ = rgnFields_.add<web::Label>("lblCatering");
  web::ComboBox& edtCatering_ = rgnFields_.add<web::ComboBox>("edtCatering");
  web::Label& lblStatus_ = rgnFields_.add<web::Label>("lblStatus");
  web::ComboBox& cboStatus_ = rgnFields_.add<web::ComboBox>("cboStatus");
  web::Label& lblColor_ = rgnFields_.add<web::Label>("lblColor");
  web::ComboBox& cboColor_ = rgnFields_.add<web::ComboBox>("cboColor");
  web::Label& lblAttendance_ = rgnFields_.add<web::Label>("lblAttendance");
  web::Edit& edtAttendance_ = rgnFields_.add<web::Edit>("edtAttendance");
  web::Label& lblBooker_ = rgnFields_.add<web::Label>("lblBooker");
  web::Edit& cedtBooker_ = rgnFields_.add<web::Edit>("cedtBooker");

  web::RadioGroup& rgFrequency_ = rgnBooking_.add<web::RadioGroup>("rgFrequency");
  web::HtmlBlock& hrFrequency_ = rgnBooking_.add<web::HtmlBlock>("hrFrequency");
  web::Region& rgnFrequency_ = rgnBooking_.add<web::Region>("rgnFrequency", web::Region::Layout::kColumn);
  web::Region& rgnRow1_ = rgnFrequency_.add<web::Region>("rgnRow1", web::Region::Layout::kFlow);
  web::RadioButton& RadioButton1_ = rgnRow1_.add<web::RadioButton>("RadioButton1", "grpFrequency");
  web::Label& labR1C1_ = rgnRow1_.add<web::Label>("labR1C1");
  web::Edit& edtR1C1_ = rgnRow1_.add<web::Edit>("edtR1C1");
  web::Label& labR1C2_ = rgnRow1_.add<web::Label>("labR1C2");
  web::Region& rgnRow2_ = rgnFrequency_.add<web::Region>("rgnRow2", web::Region::Layout::kFlow);
  web::RadioButton& RadioButton2_ = rgnRow2_.add<web::RadioButton>("RadioButton2", "grpFrequency");
  web::Label& labR2C1_ = rgnRow2_.add<web::Label>("labR2C1");
  web::ComboBox& cbo1_ = rgnRow2_.add<web::ComboBox>("cbo1");
  web::Edit& edtR2C2_ = rgnRow2_.add<web::Edit>("edtR2C2");
  web::Label& labR2C3_ = rgnRow2_.add<web::Label>("labR2C3");
  web::Edit& edtR2C3_ = rgnRow2_.add<web::Edit>("edtR2C3");
  web::Label& labR2C4_ = rgnRow2_.add<web::Label>("labR2C4");
  web::Region& rgnDays_ = rgnFrequency_.add<web::Region>("rgnDays", web::Region::Layout::kFlow);
  web::CheckBox& chkSu_ = rgnDays_.add<web::CheckBox>("chkSu");
  web::CheckBox& chkMo_ = rgnDays_.add<web::CheckBox>("chkMo");
  web::CheckBox& chkTu_ = rgnDays_.add<web::CheckBox>("chkTu");
  web::CheckBox& chkWe_ = rgnDays_.add<web::CheckBox>("chkWe");
  web::CheckBox& chkTh_ = rgnDays_.add<web::CheckBox>("chkTh");
  web::CheckBox& chkFr_ = rgnDays_.add<web::CheckBox>("chkFr");
  web::CheckBox& chkSa_ = rgnDays_.add<web::CheckBox>("chkSa");
  web::Region& rgnUntil_ = rgnFrequency_.add<web::Region>("rgnUntil", web::Region::Layout::kFlow);
  web::Label& lblUntill_ = rgnUntil_.add<web::Label>("lblUntill");
  web::DateField& dedtUntill_ = rgnUntil_.add<web::DateField>("dedtUntill");

  web::Region& rgnButtons_ = rgnBooking_.add<web::Region>("rgnButtons", web::Region::Layout::kRow);
  web::ImageButton& bitbtnOK_ = rgnButtons_.add<web::ImageButton>("bitbtnOK", "./Files/save.gif");
  web::ImageButton& bitbtnCancel_ = rgnButtons_.add<web::ImageButton>("bitbtnCancel", "./Files/delete.gif");
  web::ImageButton& bnHelp_ = rgnButtons_.add<web::ImageButton>("bnHelp", "./Files/help.gif");

  // The day check boxes, Sunday first.
  web::CheckBox* dayBoxes_[7] = {&chkSu_, &chkMo_, &chkTu_, &chkWe_, &chkTh_, &chkFr_, &chkSa_};
};

}  // namespace pages
