// TfrmConfig: the settings of the whole system on ten tabs, with the templates, the
// resource blocks and the bulletin; checked and saved on OK, dropped on Cancel.
#pragma once

#include <string>

#include "config/config.h"
#include "pages/config/config_checks.h"
#include "util/translate.h"
#include "web/controls.h"
#include "web/page.h"

namespace session {
// A forward declaration is enough here because the page only keeps a reference to the session; a
// source file that reaches into it, as the saving code does for Config, DB and Schedule, includes
// the full definition.
class TIWUserSession;
}

namespace pages {

class UserSessionState;

// The settings of the Terms tab's fields, in their order.
inline constexpr std::string config::TConfig::*kTermFields[7] = {
    &config::TConfig::ResourceTerm,  &config::TConfig::TopicTerm,     &config::TConfig::NotesTerm,
    &config::TConfig::ContactTerm,   &config::TConfig::ExtensionTerm, &config::TConfig::EquipmentTerm,
    &config::TConfig::CateringTerm};

// Only level "A" may open the page or act on it; every handler checks that on the server.
class TfrmConfig final : public web::Page {
 public:
  // The whole control tree is built by the member initialisers below, in declaration order, before
  // the constructor's body runs. Adding a control therefore means placing its member after the
  // parent it is added to.
  explicit TfrmConfig(UserSessionState& state);
  // The level check; then the settings re-read when their file changed, and every control
  // filled from them (IWAppFormCreate).
  void onCreate() override;

 private:
  using Layout = web::Region::Layout;

  void fillControls();
  void fillBlocks();
  void applyEnablingRules();
  // Collects what was typed as plain text, so the checks in config_checks.h can judge it without
  // knowing any control.
  ConfigEntries entries() const;
  // Check 14: with "same type" on, every block's members share one category.
  bool blocksHoldOneTypeEach();
  // The saving steps of OK, once every check has passed (config_page_save.cpp).
  void saveTemplateFiles();
  // Changes only the settings in memory; the settings file is written later by SaveOptions. It
  // dereferences parsed numbers and times without testing them, so it may run only after
  // CheckConfigEntries has accepted the same entries.
  void saveSettings();
  // Must follow saveSettings, because it reads the freshly saved AllowDoubleBooking, and must come
  // before SaveOptions, because it sets the end date in the settings.
  void saveEndDate();
  // Writes the bulletin and the resource blocks. A failure here is shown to the user but does not
  // stop the rest of the save, unlike a failure in saveTemplateFiles.
  void saveDataFiles();

  void btnOKClick();
  void btnCancelClick();
  void BitBtn3Click();
  void btnRestoreDefaultsClick();
  void chkRequireBookingApprovalClick();
  // The empty body means that a click on a tree item changes nothing in this page's state.
  void TreeView1TreeItemClick() {}
  void btnNewBlockClick();
  void btnDeleteClick();
  void bbtnLeftClick();
  // Runs `step` only while the logged-in level is "A"; otherwise says why.
  void guarded(void (TfrmConfig::*step)());
  // Member initialisers call this while the page is still under construction, so it must not use
  // members declared further down; at that moment they are not yet initialised.
  web::Label& label(web::Container& parent, std::string name, std::string caption);

  // Not owned: the session has to outlive the page. Its Config is both the source of the locale
  // used for parsing and the target of the save, and its Schedule may be null, which the saving
  // code tests.
  session::TIWUserSession& user_;

  // Declared before the tabs because their initialisers call addTab on it. A refused OK turns a
  // ConfigTab value straight into a tab index, so the order of the addTab calls has to agree with
  // that enum: Resource Blocks, for instance, is the ninth call. Moving or inserting a tab means
  // changing both.
  web::TabControl& PageControl1_ = add<web::TabControl>("PageControl1");

  // The caption is translated once, while the page is being built, as are those of the other tabs.
  web::TabSheet& tabGeneral_ = PageControl1_.addTab("tabGeneral", util::TranslateText("General"));
  web::Region& grpProgramOptions_ = tabGeneral_.add<web::Region>("grpProgramOptions", Layout::kColumn);
  web::CheckBox& chkContact_ = grpProgramOptions_.add<web::CheckBox>("chkContact");
  web::CheckBox& chkAllowDoubleBooking_ = grpProgramOptions_.add<web::CheckBox>("chkAllowDoubleBooking");
  web::CheckBox& chkAllowPastBooking_ = grpProgramOptions_.add<web::CheckBox>("chkAllowPastBooking");
  web::CheckBox& chkHideEquipment_ = grpProgramOptions_.add<web::CheckBox>("chkHideEquipment");

  web::TabSheet& tabSecurity_ = PageControl1_.addTab("tabSecurity", util::TranslateText("Security"));
  web::CheckBox& chkRestrictViewing_ = tabSecurity_.add<web::CheckBox>("chkRestrictViewing");
  web::CheckBox& chkRestrictResourceViewing_ = tabSecurity_.add<web::CheckBox>("chkRestrictResourceViewing");
  web::CheckBox& chkSuperuserDataAccess_ = tabSecurity_.add<web::CheckBox>("chkSuperuserDataAccess");
  web::CheckBox& chkRequireBookingApproval_ = tabSecurity_.add<web::CheckBox>("chkRequireBookingApproval");
  web::CheckBox& chkAllowSuperuserEdits_ = tabSecurity_.add<web::CheckBox>("chkAllowSuperuserEdits");
  web::CheckBox& chkAllowUserEdits_ = tabSecurity_.add<web::CheckBox>("chkAllowUserEdits");
  web::CheckBox& chkAllowUserDeletes_ = tabSecurity_.add<web::CheckBox>("chkAllowUserDeletes");

  web::TabSheet& tabSchedule_ = PageControl1_.addTab("tabSchedule", util::TranslateText("Schedule"));
  web::CheckBox& chkLimitRAAG_ = tabSchedule_.add<web::CheckBox>("chkLimitRAAG");
  web::CheckBox& chkShowTopicHighlight_ = tabSchedule_.add<web::CheckBox>("chkShowTopicHighlight");
  web::Region& rgnSchedule_ = tabSchedule_.add<web::Region>("rgnSchedule", Layout::kForm);
  web::Label& lblSidebarPosition_ = label(rgnSchedule_, "lblSidebarPosition", "Sidebar position:");
  // Checked by its text against its own items but saved as an item index. The order of the items
  // is therefore part of the stored setting's meaning, and reordering them would change what an
  // existing number selects. The booking shape below works the same way.
  web::ComboBox& cboSidebarPosition_ = rgnSchedule_.add<web::ComboBox>("cboSidebarPosition");
  web::Label& lblBookingShape_ = label(rgnSchedule_, "lblBookingShape", "Booking shape:");
  web::ComboBox& cboBookingShape_ = rgnSchedule_.add<web::ComboBox>("cboBookingShape");
  web::Label& lblMinCol_ = label(rgnSchedule_, "lblMinCol", "Min column width:");
  web::Edit& edtMinCol_ = rgnSchedule_.add<web::Edit>("edtMinCol");
  web::Label& lblMinRowHeight_ = label(rgnSchedule_, "lblMinRowHeight", "Row height:");
  web::Edit& edtMinRowHeight_ = rgnSchedule_.add<web::Edit>("edtMinRowHeight");
  web::Label& lblBackground_ = label(rgnSchedule_, "lblBackground", "Background color:");
  // The three colour boxes are saved by passing their text to data::ColorValue, not by position,
  // so their items can be reordered but each text must stay one that ColorValue understands.
  web::ComboBox& ccboBackground_ = rgnSchedule_.add<web::ComboBox>("ccboBackground");
  web::Label& lblDefaultBooking_ = label(rgnSchedule_, "lblDefaultBooking", "Default booking color:");
  web::ComboBox& ccboDefaultBooking_ = rgnSchedule_.add<web::ComboBox>("ccboDefaultBooking");
  web::Label& lblUnavailableColor_ = label(rgnSchedule_, "lblUnavailableColor", "Unavailable color:");
  web::ComboBox& ccboUnavailableColor_ = rgnSchedule_.add<web::ComboBox>("ccboUnavailableColor");

  web::TabSheet& tabDateTime_ = PageControl1_.addTab("tabDateTime", util::TranslateText("Date/Time"));
  web::Region& grpTimeOptions_ = tabDateTime_.add<web::Region>("grpTimeOptions", Layout::kColumn);
  web::Region& rgnAdvance_ = grpTimeOptions_.add<web::Region>("rgnAdvance", Layout::kRow);
  web::Label& lblAllowBooking_ = label(rgnAdvance_, "lblAllowBooking", "Allow booking for");
  // Saved as a whole number; the label beside it tells the user that 0 lifts the limit, so 0 has
  // to remain an accepted entry.
  web::Edit& edtAllowBookingXMonthsInAdvance_ = rgnAdvance_.add<web::Edit>("edtAllowBookingXMonthsInAdvance");
  web::Label& lblMonthsInAdvance_ = label(rgnAdvance_, "lblMonthsInAdvance", "months in advance");
  web::Label& lblNoAdvanceLimit_ = label(rgnAdvance_, "lblNoAdvanceLimit", "(0 = no limit)");
  web::Region& rgnRefresh_ = grpTimeOptions_.add<web::Region>("rgnRefresh", Layout::kRow);
  web::CheckBox& chkAutoRefresh_ = rgnRefresh_.add<web::CheckBox>("chkAutoRefresh");
  // Read on every save, whether or not chkAutoRefresh_ is ticked, so the text must be a valid
  // number even while refreshing is off.
  web::Edit& edtRefreshRate_ = rgnRefresh_.add<web::Edit>("edtRefreshRate");
  web::Label& lblSeconds_ = label(rgnRefresh_, "lblSeconds", "seconds");
  web::Region& rgnDay_ = grpTimeOptions_.add<web::Region>("rgnDay", Layout::kForm);
  web::Label& lblStart_ = label(rgnDay_, "lblStart", "Start:");
  // Start and end are parsed with the user's locale and handed over as a pair to SetDayTimes;
  // neither is saved alone.
  web::Edit& cedtStart_ = rgnDay_.add<web::Edit>("cedtStart");
  web::Label& lblEnd_ = label(rgnDay_, "lblEnd", "End:");
  web::Edit& cedtEnd_ = rgnDay_.add<web::Edit>("cedtEnd");
  web::Label& lblInterval_ = label(rgnDay_, "lblInterval", "Interval:");
  web::Region& rgnInterval_ = rgnDay_.add<web::Region>("rgnInterval", Layout::kRow);
  web::Edit& edtInc_ = rgnInterval_.add<web::Edit>("edtInc");
  web::Label& lblIntervalUnit_ = label(rgnInterval_, "lblIntervalUnit", "minutes");
  web::Region& grpBookingTimePeriod_ = tabDateTime_.add<web::Region>("grpBookingTimePeriod", Layout::kColumn);
  // When ticked, the date field below is not parsed on saving and the built-in end date is stored
  // instead.
  web::CheckBox& chkDefaultEndDate_ = grpBookingTimePeriod_.add<web::CheckBox>("chkDefaultEndDate");
  web::Region& rgnEndDate_ = grpBookingTimePeriod_.add<web::Region>("rgnEndDate", Layout::kRow);
  web::Label& lblEndDate_ = label(rgnEndDate_, "lblEndDate", "Booking End Date:");
  web::DateField& dedtEndDate_ = rgnEndDate_.add<web::DateField>("dedtEndDate");

  web::TabSheet& tabScripts_ = PageControl1_.addTab("tabScripts", util::TranslateText("Scripts"));
  web::Label& lblScheduleItemScript_ = label(tabScripts_, "lblScheduleItemScript", "Schedule item script");
  // Split into lines on saving and kept in the settings, whereas the mail scripts are also written
  // to template files of their own.
  web::Memo& memScheduleItemScript_ = tabScripts_.add<web::Memo>("memScheduleItemScript", 5);
  web::Label& lblMonthlyScheduleItemScript_ =
      label(tabScripts_, "lblMonthlyScheduleItemScript", "Monthly schedule item script");
  web::Memo& memMonthlyScheduleItemScript_ = tabScripts_.add<web::Memo>("memMonthlyScheduleItemScript", 5);

  web::TabSheet& tabEMail_ = PageControl1_.addTab("tabEMail", util::TranslateText("E-Mail"));
  web::Region& grpMailOptions_ = tabEMail_.add<web::Region>("grpMailOptions", Layout::kColumn);
  web::CheckBox& chkNotifyAttendees_ = grpMailOptions_.add<web::CheckBox>("chkNotifyAttendees");
  web::CheckBox& chkAutoNotify_ = grpMailOptions_.add<web::CheckBox>("chkAutoNotify");
  web::CheckBox& chkUseMAPI_ = grpMailOptions_.add<web::CheckBox>("chkUseMAPI");
  web::Region& grpReminderOptions_ = tabEMail_.add<web::Region>("grpReminderOptions", Layout::kColumn);
  web::CheckBox& chkSendEMailReminder_ = grpReminderOptions_.add<web::CheckBox>("chkSendEMailReminder");
  web::CheckBox& chkRemindPerson_ = grpReminderOptions_.add<web::CheckBox>("chkRemindPerson");
  web::CheckBox& chkRemindResourceContact_ = grpReminderOptions_.add<web::CheckBox>("chkRemindResourceContact");
  web::Region& rgnRange_ = grpReminderOptions_.add<web::Region>("rgnRange", Layout::kRow);
  web::Label& lblRange_ = label(rgnRange_, "lblRange", "Range:");
  // Parsed as a decimal with the user's locale, not through TypedWholeNumber like the other
  // numeric boxes, so the decimal sign follows the locale.
  web::Edit& edtReminderDayRange_ = rgnRange_.add<web::Edit>("edtReminderDayRange");
  web::Label& lblDays_ = label(rgnRange_, "lblDays", "day(s)");
  web::Region& grpSMTP_ = tabEMail_.add<web::Region>("grpSMTP", Layout::kColumn);
  web::CheckBox& chkAuthentication_ = grpSMTP_.add<web::CheckBox>("chkAuthentication");
  web::Region& rgnSMTP_ = grpSMTP_.add<web::Region>("rgnSMTP", Layout::kForm);
  web::Label& lblSMTPHost_ = label(rgnSMTP_, "lblSMTPHost", "SMTP mail host:");
  web::Edit& edtSMTPHost_ = rgnSMTP_.add<web::Edit>("edtSMTPHost");
  web::Label& lblSMTPPort_ = label(rgnSMTP_, "lblSMTPPort", "SMTP port:");
  // The number is narrowed to 16 bits on saving, so the check has to hold it to at most 65535;
  // 65536 would otherwise wrap to 0.
  web::Edit& edtSMTPPort_ = rgnSMTP_.add<web::Edit>("edtSMTPPort");
  web::Label& lblEmailLoginID_ = label(rgnSMTP_, "lblEmailLoginID", "Login ID:");
  web::Edit& edtEmailLoginID_ = rgnSMTP_.add<web::Edit>("edtEmailLoginID");
  web::Label& lblEmailPassword_ = label(rgnSMTP_, "lblEmailPassword", "Password:");
  // An empty box on OK means "keep the stored password"; only a non-empty entry replaces it.
  web::Edit& edtEmailPassword_ = rgnSMTP_.add<web::Edit>("edtEmailPassword", web::Edit::kMasked);
  web::Label& lblDomain_ = label(rgnSMTP_, "lblDomain", "Domain:");
  web::Edit& edtDomain_ = rgnSMTP_.add<web::Edit>("edtDomain");
  web::Region& grpEmails_ = tabEMail_.add<web::Region>("grpEmails", Layout::kForm);
  web::Label& lblDefaultFrom_ = label(grpEmails_, "lblDefaultFrom", "Default from address:");
  web::Edit& edtDefaultFromEMailAddress_ = grpEmails_.add<web::Edit>("edtDefaultFromEMailAddress");
  web::Label& lblCateringEmail_ = label(grpEmails_, "lblCateringEmail", "Catering email:");
  web::Edit& edtCateringEmail_ = grpEmails_.add<web::Edit>("edtCateringEmail");

  web::TabSheet& tabEmailScripts_ = PageControl1_.addTab("tabEmailScripts", util::TranslateText("Email Scripts"));
  // The pointers start as null and must all be set before OK can run, since saving dereferences
  // each of them. The index also picks the file name and the settings template, so all three
  // orders have to match: index 0 is the rejection mail and index 6 the catering mail.
  web::Memo* mailScripts_[7] = {};  // in the order of config::kEMailTemplateDefaults

  web::TabSheet& tabTerms_ = PageControl1_.addTab("tabTerms", util::TranslateText("Terms"));
  web::Region& rgnTerms_ = tabTerms_.add<web::Region>("rgnTerms", Layout::kForm);
  // Each index matches the same index in kTermFields, so index 2 is the box for NotesTerm. All
  // seven pointers must be set before a save; a box left empty stores the default text for its
  // term.
  web::Edit* terms_[7] = {};  // Resource, Topic, Notes, Contact, Extension, Equipment, Catering
  web::Button& btnRestoreDefaults_ = tabTerms_.add<web::Button>("btnRestoreDefaults");

  web::TabSheet& tabResourceBlocks_ = PageControl1_.addTab("tabResourceBlocks", util::TranslateText("Resource Blocks"));
  web::CheckBox& chkBlocks_ = tabResourceBlocks_.add<web::CheckBox>("chkBlocks");
  // Besides being a setting, this box decides whether OK looks up the category of every block's
  // members before saving.
  web::CheckBox& chkBlocksMustContainSameType_ = tabResourceBlocks_.add<web::CheckBox>("chkBlocksMustContainSameType");
  web::CheckBox& chkShowBlockBookedIfResourceBooked_ =
      tabResourceBlocks_.add<web::CheckBox>("chkShowBlockBookedIfResourceBooked");
  web::Region& rgnBlocks_ = tabResourceBlocks_.add<web::Region>("rgnBlocks", Layout::kRow);
  web::Region& rgnTree_ = rgnBlocks_.add<web::Region>("rgnTree", Layout::kColumn);
  web::Label& lblBlocks_ = label(rgnTree_, "lblBlocks", "Blocks");
  // On OK the blocks are read back from this tree, both for the same-type check and for the file.
  // Edits to the blocks therefore have to end up in the tree to be saved.
  web::TreeView& TreeView1_ = rgnTree_.add<web::TreeView>("TreeView1");
  web::Button& bbtnLeft_ = rgnBlocks_.add<web::Button>("bbtnLeft", "<");
  web::Region& rgnResources_ = rgnBlocks_.add<web::Region>("rgnResources", Layout::kColumn);
  web::Label& lblResources_ = label(rgnResources_, "lblResources", "Resources");
  // Not read by the save: a resource counts as a block's member only through the tree.
  web::ListBox& lbResources_ = rgnResources_.add<web::ListBox>("lbResources");
  web::Region& rgnNewBlock_ = tabResourceBlocks_.add<web::Region>("rgnNewBlock", Layout::kRow);
  web::Label& lblBlockName_ = label(rgnNewBlock_, "lblBlockName", "Block Name:");
  web::Edit& edtBlockName_ = rgnNewBlock_.add<web::Edit>("edtBlockName");
  web::Button& btnNewBlock_ = rgnNewBlock_.add<web::Button>("btnNewBlock");
  web::Button& btnDelete_ = rgnNewBlock_.add<web::Button>("btnDelete");

  web::TabSheet& tabBulletin_ = PageControl1_.addTab("tabBulletin", util::TranslateText("Bulletin"));
  // Stored as StartUpBulletin in the settings, while the text below goes to a data file. The text
  // is written even when this box is clear, so switching the bulletin off does not lose it.
  web::CheckBox& chkBulletin_ = tabBulletin_.add<web::CheckBox>("chkBulletin");
  web::Memo& memBulletin_ = tabBulletin_.add<web::Memo>("memBulletin", 12);

  // Added to the page and not to a tab, so the buttons belong to no single tab and OK covers the
  // entries of all of them.
  web::Region& rgnButtons_ = add<web::Region>("rgnButtons", Layout::kRow);
  web::Button& btnOK_ = rgnButtons_.add<web::Button>("btnOK");
  web::Button& btnCancel_ = rgnButtons_.add<web::Button>("btnCancel");
  web::Button& BitBtn3_ = rgnButtons_.add<web::Button>("BitBtn3");
};

}  // namespace pages
