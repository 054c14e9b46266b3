// The configuration page: captions, filling the controls from the settings, the enabling
// rules, the blocks editor, and the buttons other than OK.
#include "pages/config/config_page.h"

#include <filesystem>

#include "config/config.h"
#include "config/settings.h"
#include "config/templates.h"
#include "data/blocks.h"
#include "data/colours.h"
#include "data/record_store.h"
#include "data/resource_list.h"
#include "pages/config/blocks_tree.h"
#include "pages/navigation.h"
#include "pages/user_session_state.h"
#include "session/access_rights.h"
#include "session/security.h"
#include "session/user_session.h"
#include "util/ascii.h"
#include "util/files.h"
#include "util/locale.h"
#include "web/session.h"

namespace pages {

using util::TranslateText;

namespace {

// Builds the configuration page, fills it from the settings and serves its buttons apart from OK.
// The constructor sets what does not depend on the settings; onCreate then reads the settings
// again and fills the controls. Clicks pass through guarded(), which repeats the access check
// before the handler runs. The tables of mail scripts and terms tie a position to a control, and
// fillControls picks the setting by the same position, so their order must stay in step. The block
// buttons change the tree, not the blocks file.
constexpr const char* kHelpUrl = "/Files/configuration.html";
constexpr const char* kBulletinFile = "Bulletin.Dt";

// The empty last entry has to stay: selectColor chooses it for a value that has no name.
const std::vector<std::string> kColorChoices{"Black", "Maroon", "Green",   "Olive", "Navy",   "Purple", "Teal",
                                             "Gray",  "Silver", "Red",     "Lime",  "Yellow", "Blue",   "Fuchsia",
                                             "Aqua",  "LtGray", "DkGray",  "White", ""};

// `name` also supplies the label's name: the constructor skips its first three characters, so each
// name needs a three-letter prefix.
struct MailScript {
  const char* name;
  const char* caption;
};
// In the order of config::kEMailTemplateDefaults: Rejection, Deletion, Request, Approved,
// Changed, Added, Catering.
constexpr MailScript kMailScripts[7] = {
    {"memRejectionEMailScript", "Rejection script"}, {"memDeletionEMailScript", "Deletion script"},
    {"memRequestEMailScript", "Request script"},     {"memApprovalEMailScript", "Approval script"},
    {"memChangedEMailScript", "Changed script"},     {"memAddedEMailScript", "Added script"},
    {"memCateringEMailScript", "Catering script"},
};
// Shown in this order on the tab.
constexpr int kMailScriptOrder[7] = {0, 1, 5, 2, 3, 4, 6};

// In the order of kTermFields.
struct Term {
  const char* name;
  const char* caption;
};
// A term added here needs its setting at the same position in kTermFields, and a name with the
// "edt" prefix, which is cut off to make the label's name.
constexpr Term kTerms[7] = {
    {"edtResourceTerm", "Resource:"},   {"edtTopicTerm", "Topic:"},         {"edtNotesTerm", "Notes:"},
    {"edtContactTerm", "Contact:"},     {"edtExtensionTerm", "Extension:"}, {"edtEquipmentTerm", "Equipment:"},
    {"edtCateringTerm", "Catering:"},
};

// The date field's own pattern (d, m, y tokens) for the locale's short date format.
std::string dateFieldPattern(const util::LocaleSettings& locale) {
  // Lower case gives the tokens of the field's pattern: "M/d/yyyy" becomes "m/d/yyyy".
  std::string pattern = util::toLowerAscii(locale.shortDateFormat);
  for (char& c : pattern) {
    // A slash in the format stands for the locale's separator, so with '.' as separator
    // "dd/mm/yyyy" becomes "dd.mm.yyyy".
    if (c == '/') c = locale.dateSeparator;
  }
  return pattern;
}

// The long time format, without its seconds when `time` has none ("7:00 AM", not "7:00:00 AM"):
// the text reads back as the same time, so saving the page keeps the stored value.
std::string timeFormatFor(util::Time time, const util::LocaleSettings& locale) {
  std::string format = locale.longTimeFormat;
  if (time.second() != 0 || time.millisecond() != 0) return format;
  const std::size_t seconds = util::toLowerAscii(format).find('s');
  // Without an s there is nothing to cut. An s at the very start has no separator before it, and
  // `seconds - 1` would wrap round because the index is unsigned.
  if (seconds == std::string::npos || seconds == 0) return format;
  // `end` moves past one s or several. In "h:mm:ss AMPM" `seconds` is 5 and `end` becomes 7, so
  // erase(4, 3) takes out ":ss" and leaves "h:mm AMPM".
  std::size_t end = seconds;
  while (end < format.size() && (format[end] == 's' || format[end] == 'S')) ++end;
  // The separator before the seconds goes with them.
  format.erase(seconds - 1, end - seconds + 1);
  return format;
}

void selectColor(web::ComboBox& combo, std::int32_t value) {
  // A value without a name chooses the empty entry, which saves as "no colour".
  combo.setText(data::ColorName(value));
}

}  // namespace

// The constructor calls this right before it adds the matching control, so that label and control
// are added as neighbours. `caption` is passed untranslated.
web::Label& TfrmConfig::label(web::Container& parent, std::string name, std::string caption) {
  return parent.add<web::Label>(std::move(name), TranslateText(caption));
}

// Leaves the stored values to onCreate, which reads the settings first. It does create the memos
// and term boxes that fillControls reaches through mailScripts_ and terms_, so those pointers are
// set before any filling.
TfrmConfig::TfrmConfig(UserSessionState& state) : web::Page(state), user_(state.user()) {
  setTitle(TranslateText("Quorval Configuration"));
  setHeading(title());

  grpProgramOptions_.setCaption(TranslateText("Program options"));
  // fillControls holds the matching list of boxes and settings; a new check box needs a line in
  // both, or it shows no caption or no stored value.
  const std::pair<web::CheckBox*, const char*> boxes[] = {
      {&chkContact_, "Force contact"},
      {&chkAllowDoubleBooking_, "Allow double booking"},
      {&chkAllowPastBooking_, "Allow past booking"},
      {&chkHideEquipment_, "Hide equipment from pull-downs"},
      {&chkRestrictViewing_, "Restrict user viewing"},
      {&chkRestrictResourceViewing_, "Restrict resource viewing"},
      {&chkSuperuserDataAccess_, "Superuser data access"},
      {&chkRequireBookingApproval_, "Require booking approval"},
      {&chkAllowSuperuserEdits_, "Allow superuser edits"},
      {&chkAllowUserEdits_, "Allow user edits"},
      {&chkAllowUserDeletes_, "Allow user deletes"},
      {&chkLimitRAAG_, "Limit Resources At A Glance"},
      {&chkShowTopicHighlight_, "Show topic highlight"},
      {&chkAutoRefresh_, "Auto refresh every"},
      {&chkDefaultEndDate_, "Default end date"},
      {&chkNotifyAttendees_, "Notify attendees"},
      {&chkAutoNotify_, "Auto notify"},
      {&chkUseMAPI_, "Use MAPI"},
      {&chkSendEMailReminder_, "Send e-mail reminder"},
      {&chkRemindPerson_, "Remind contact"},
      {&chkRemindResourceContact_, "Remind resource contact"},
      {&chkAuthentication_, "Enable authentication"},
      {&chkBlocks_, "Enable Blocks"},
      {&chkBlocksMustContainSameType_, "Blocks Must Contain Same Type"},
      {&chkShowBlockBookedIfResourceBooked_, "Show Block Booked If Resource Booked"},
      {&chkBulletin_, "Show Startup Bulletin"},
  };
  for (const auto& [box, caption] : boxes) box->setCaption(TranslateText(caption));
  // These two show their setting but cannot be changed here; applyEnablingRules does not touch
  // them, so they stay disabled.
  chkRestrictResourceViewing_.setEnabled(false);
  chkShowTopicHighlight_.setEnabled(false);

  // The position is the stored value, since fillControls chooses by index: SidebarPosition 0 is
  // "Left" and 3 is "Top". Reordering the entries would change the meaning of saved settings.
  cboSidebarPosition_.setItems({"Left", "LeftRight", "Right", "Top"});
  lblSidebarPosition_.setFor(cboSidebarPosition_);
  cboBookingShape_.setItems({"Rectangle", "Round", "Hexagon"});
  lblBookingShape_.setFor(cboBookingShape_);
  for (web::ComboBox* colors : {&ccboBackground_, &ccboDefaultBooking_, &ccboUnavailableColor_}) {
    colors->setItems(kColorChoices);
  }
  lblMinCol_.setFor(edtMinCol_);
  lblMinRowHeight_.setFor(edtMinRowHeight_);
  lblBackground_.setFor(ccboBackground_);
  lblDefaultBooking_.setFor(ccboDefaultBooking_);
  lblUnavailableColor_.setFor(ccboUnavailableColor_);

  grpTimeOptions_.setCaption(TranslateText("Time options"));
  grpBookingTimePeriod_.setCaption(TranslateText("Booking Time Period"));
  lblAllowBooking_.setFor(edtAllowBookingXMonthsInAdvance_);
  lblStart_.setFor(cedtStart_);
  lblEnd_.setFor(cedtEnd_);
  lblInterval_.setFor(edtInc_);
  lblNoAdvanceLimit_.setCssClass("q-unit");
  rgnInterval_.setCssClass("q-with-unit");
  lblIntervalUnit_.setCssClass("q-unit");
  lblEndDate_.setFor(dedtEndDate_);
  edtRefreshRate_.setLabelledBy(chkAutoRefresh_).setLabelledBy(lblSeconds_);
  lblScheduleItemScript_.setFor(memScheduleItemScript_);
  lblMonthlyScheduleItemScript_.setFor(memMonthlyScheduleItemScript_);

  grpMailOptions_.setCaption(TranslateText("Mail options"));
  grpReminderOptions_.setCaption(TranslateText("Reminder options"));
  grpSMTP_.setCaption(TranslateText("SMTP Server options"));
  grpEmails_.setCaption(TranslateText("Emails"));
  lblRange_.setFor(edtReminderDayRange_);
  lblSMTPHost_.setFor(edtSMTPHost_);
  lblSMTPPort_.setFor(edtSMTPPort_);
  lblEmailLoginID_.setFor(edtEmailLoginID_);
  lblEmailPassword_.setFor(edtEmailPassword_);
  lblDomain_.setFor(edtDomain_);
  lblDefaultFrom_.setFor(edtDefaultFromEMailAddress_);
  lblCateringEmail_.setFor(edtCateringEmail_);

  // The loop follows the order on the tab but files each memo under its table index: the third one
  // shown is index 5, "Added script", and goes to mailScripts_[5]. Code that fills the memos can
  // then ignore the display order.
  for (const int index : kMailScriptOrder) {
    const MailScript& script = kMailScripts[index];
    // `script.name + 3` points past "mem", so "memAddedEMailScript" gives the label name
    // "lblAddedEMailScript".
    web::Label& caption = label(tabEmailScripts_, std::string("lbl") + (script.name + 3), script.caption);
    mailScripts_[index] = &tabEmailScripts_.add<web::Memo>(script.name, 4);
    caption.setFor(*mailScripts_[index]);
  }
  // Here the table order is the display order too, so one index serves both.
  for (std::size_t i = 0; i < std::size(kTerms); ++i) {
    web::Label& caption = label(rgnTerms_, std::string("lbl") + (kTerms[i].name + 3), kTerms[i].caption);
    terms_[i] = &rgnTerms_.add<web::Edit>(kTerms[i].name);
    caption.setFor(*terms_[i]);
  }
  btnRestoreDefaults_.setCaption(TranslateText("Restore defaults"));
  btnRestoreDefaults_.setHint(TranslateText("Revert back to default terms"));

  lbResources_.setMultiSelect(true).setRows(12);
  lblResources_.setFor(lbResources_);
  lblBlockName_.setFor(edtBlockName_);
  btnNewBlock_.setCaption(TranslateText("New Block"));
  btnDelete_.setCaption(TranslateText("Delete"));

  btnOK_.setCaption(TranslateText("OK"));
  btnOK_.setHint(TranslateText("Save changes"));
  btnOK_.setCssClass("q-primary");
  btnCancel_.setCaption(TranslateText("Cancel"));
  btnCancel_.setHint(TranslateText("Don't save changes"));
  BitBtn3_.setCaption(TranslateText("Help"));

  btnOK_.onClick([this] { guarded(&TfrmConfig::btnOKClick); });
  btnCancel_.onClick([this] { guarded(&TfrmConfig::btnCancelClick); });
  BitBtn3_.onClick([this] { guarded(&TfrmConfig::BitBtn3Click); });
  btnRestoreDefaults_.onClick([this] { guarded(&TfrmConfig::btnRestoreDefaultsClick); });
  chkRequireBookingApproval_.onClick([this] { guarded(&TfrmConfig::chkRequireBookingApprovalClick); });
  // One handler serves all of these boxes because applyEnablingRules works out every state it
  // governs afresh, whichever box was clicked.
  for (web::CheckBox* box : {&chkBulletin_, &chkBlocks_, &chkDefaultEndDate_, &chkAuthentication_, &chkUseMAPI_,
                             &chkAutoRefresh_, &chkSendEMailReminder_}) {
    box->onClick([this] { guarded(&TfrmConfig::applyEnablingRules); });
  }
  TreeView1_.onClick([this] { guarded(&TfrmConfig::TreeView1TreeItemClick); });
  btnNewBlock_.onClick([this] { guarded(&TfrmConfig::btnNewBlockClick); });
  btnDelete_.onClick([this] { guarded(&TfrmConfig::btnDeleteClick); });
  bbtnLeft_.onClick([this] { guarded(&TfrmConfig::bbtnLeftClick); });
}

// Runs `step` only if the session may still use the page. The settings that the check reads can
// change after the page was opened, so passing it in onCreate is not enough. On refusal the step
// is skipped and the page stays open. A new click handler should be registered through this method
// too.
void TfrmConfig::guarded(void (TfrmConfig::*step)()) {
  if (const auto refusal = session::configurationPageRefusal(user_.Config)) {
    alert(*refusal);
    return;
  }
  (this->*step)();
}

void TfrmConfig::onCreate() {
  // Tested before anything is read, so a refused user is sent to the schedule with no settings
  // placed in the controls.
  if (const auto refusal = session::configurationPageRefusal(user_.Config)) {
    alert(*refusal);
    showSchedule(session());
    return;
  }
  PageControl1_.setActiveIndex(0);
  // Another session may have saved the settings since this one read them.
  user_.Config.ReadOptions();
  fillControls();
  fillBlocks();
  const std::filesystem::path bulletin = user_.Config.DataFolder / kBulletinFile;
  // A missing bulletin file is no error; the memo is simply not filled.
  if (std::filesystem::exists(bulletin)) memBulletin_.setText(util::ReadTextFile(bulletin));
  data::ResourceListRequest everyResource;
  // The category is given as the translated word, not as the English "All".
  everyResource.category = TranslateText("All");
  lbResources_.setItems(data::ResourceList(*user_.DB, user_.Config, everyResource));
  // Comes after fillControls because the rules read the check boxes; run earlier, they would work
  // from the boxes' initial state.
  applyEnablingRules();
}

// Works through const references, so filling the page cannot alter a setting. onCreate calls it
// after ReadOptions, which makes the values shown those last saved.
void TfrmConfig::fillControls() {
  const config::TConfig& c = user_.Config;
  const config::TMail& mail = c.Mail;
  const std::pair<web::CheckBox*, bool> boxes[] = {
      {&chkContact_, c.Contact},
      {&chkAllowDoubleBooking_, c.AllowDoubleBooking},
      {&chkAllowPastBooking_, c.AllowPastBooking},
      {&chkHideEquipment_, c.HideEquipment},
      {&chkRestrictViewing_, c.RestrictViewing},
      {&chkRestrictResourceViewing_, c.RestrictResourceViewing},
      {&chkSuperuserDataAccess_, c.SuperuserDataAccess},
      {&chkRequireBookingApproval_, c.RequireBookingApproval},
      {&chkAllowSuperuserEdits_, c.AllowSuperuserEdits},
      {&chkAllowUserEdits_, c.AllowUserEdits},
      {&chkAllowUserDeletes_, c.AllowUserDeletes},
      {&chkLimitRAAG_, c.LimitRAAG},
      {&chkShowTopicHighlight_, c.ShowTopicHighlight},
      {&chkAutoRefresh_, c.AutoRefresh},
      {&chkDefaultEndDate_, c.DefaultEndDate},
      {&chkNotifyAttendees_, mail.NotifyAttendees},
      {&chkAutoNotify_, mail.AutoNotify},
      {&chkUseMAPI_, mail.UseMAPI},
      {&chkSendEMailReminder_, mail.SendEMailReminder},
      {&chkRemindPerson_, mail.RemindPerson},
      {&chkRemindResourceContact_, mail.RemindResourceContact},
      {&chkAuthentication_, mail.Authentication},
      {&chkBlocks_, c.EnableBlocks},
      {&chkBlocksMustContainSameType_, c.BlocksMustContainSameType},
      {&chkShowBlockBookedIfResourceBooked_, c.BlockBookedIfResourceBooked},
      {&chkBulletin_, c.StartUpBulletin},
  };
  for (const auto& [box, value] : boxes) box->setChecked(value);

  cboSidebarPosition_.setItemIndex(c.SidebarPosition);
  cboBookingShape_.setItemIndex(c.BookingShape);
  // The shape is carried through unseen; only a stored shape that is none of the choices
  // (a hand-edited settings file) shows the pull-down, so that the refusal of OK can be
  // answered by choosing one.
  const bool shapeUnknown = cboBookingShape_.itemIndex() < 0;
  // A stored shape of 1 selects "Round" and both controls stay hidden; a stored 7 selects nothing,
  // and label and pull-down appear together.
  lblBookingShape_.setVisible(shapeUnknown);
  cboBookingShape_.setVisible(shapeUnknown);
  edtMinCol_.setText(std::to_string(c.MinColWidth));
  edtMinRowHeight_.setText(std::to_string(c.MinRowHeight));
  selectColor(ccboBackground_, c.ScheduleColor);
  selectColor(ccboDefaultBooking_, c.DefaultBookingColor);
  selectColor(ccboUnavailableColor_, c.UnavailableColor);

  edtAllowBookingXMonthsInAdvance_.setText(std::to_string(c.AllowBookingXMonthsInAdvance));
  edtRefreshRate_.setText(std::to_string(c.RefreshRate));
  // The formatter takes a date with a time, so the time is put on a default date, which a time
  // format does not show.
  const auto longTime = [&](util::Time time) {
    return util::formatDateTime(timeFormatFor(time, c.locale), util::DateTime(util::Date(), time), c.locale);
  };
  cedtStart_.setText(longTime(c.StartTime));
  cedtEnd_.setText(longTime(c.EndTime));
  edtInc_.setText(std::to_string(c.Interval));
  dedtEndDate_.setDateFormat(dateFieldPattern(c.locale));
  dedtEndDate_.setText(util::formatDate(c.EndDate, c.locale));

  memScheduleItemScript_.setText(config::joinLines(c.ScheduleItemLines));
  memMonthlyScheduleItemScript_.setText(config::joinLines(c.MonthlyScheduleItemLines));
  // In the order of kMailScripts, not in that of the tab: index 3 is the approval script in both.
  // A swapped pair would show a script under another one's label.
  const config::EMailTemplate* templates[7] = {&c.RejectionEMailScript, &c.DeletionEMailScript,
                                               &c.RequestEMailScript,   &c.ApprovedEMailScript,
                                               &c.ChangedEMailScript,   &c.AddedEMailScript,
                                               &c.CateringEMailScript};
  for (std::size_t i = 0; i < std::size(templates); ++i) {
    // The first line of the memo is the subject and the rest is the body. An empty subject still
    // leaves its line break, so the body does not move up into the subject's place.
    mailScripts_[i]->setText(templates[i]->Subject + "\r\n" + templates[i]->Body);
  }

  // The stored mail password never goes to the browser: an empty box keeps it.
  edtSMTPHost_.setText(mail.HostAddress);
  edtSMTPPort_.setText(std::to_string(mail.SMTPPort));
  edtEmailLoginID_.setText(mail.EMailLoginID);
  edtEmailPassword_.setText("");
  edtDomain_.setText(mail.Domain);
  edtDefaultFromEMailAddress_.setText(mail.DefaultFromEMailAddress);
  // Written by the locale's rules because CheckConfigEntries reads this field with a locale as
  // well; a fraction has to come back as the same number.
  edtReminderDayRange_.setText(data::fieldText(db::Value(mail.ReminderDayRange), c.locale));
  edtCateringEmail_.setText(c.CateringEmail);

  // `c.*kTermFields[i]` reads a setting through a pointer to member, so the index alone joins
  // setting and edit box.
  for (std::size_t i = 0; i < std::size(kTermFields); ++i) terms_[i]->setText(c.*kTermFields[i]);
}

void TfrmConfig::fillBlocks() {
  const std::filesystem::path file = data::BlockFile::pathFor(user_.Config);
  // A missing file counts as empty text. FillBlocksTree clears the tree first, so the result is an
  // empty tree and not leftover entries.
  FillBlocksTree(TreeView1_, std::filesystem::exists(file) ? util::ReadTextFile(file) : std::string());
}

// Derives each state from the boxes and not from the click that led here, so it can run at any
// time and repeatedly with the same result. It changes only what is enabled or visible: texts and
// ticks in disabled controls are kept and return when the option is switched back.
void TfrmConfig::applyEnablingRules() {
  const bool mapi = chkUseMAPI_.checked();
  // MAPI wins over authentication. With both ticked `login` is false: the login fields and the
  // authentication box are disabled, but the box keeps its tick for when MAPI is switched off.
  const bool login = !mapi && chkAuthentication_.checked();
  chkAuthentication_.setEnabled(!mapi);
  edtSMTPHost_.setEnabled(!mapi);
  lblSMTPHost_.setEnabled(!mapi);
  // The element type is spelled out because edits and labels are different classes, and a plain
  // braced list of their addresses has no common type to deduce.
  for (web::Control* control : std::initializer_list<web::Control*>{&edtEmailLoginID_, &edtEmailPassword_,
                                                                    &lblEmailLoginID_, &lblEmailPassword_}) {
    control->setEnabled(login);
  }
  const bool reminder = chkSendEMailReminder_.checked();
  chkRemindPerson_.setEnabled(reminder);
  chkRemindResourceContact_.setEnabled(reminder);
  edtReminderDayRange_.setEnabled(reminder);
  edtRefreshRate_.setEnabled(chkAutoRefresh_.checked());
  lblSeconds_.setEnabled(chkAutoRefresh_.checked());
  // The opposite sense to the other boxes: a date is typed only while the default is off, which is
  // also the only case where CheckConfigEntries tests it.
  dedtEndDate_.setEnabled(!chkDefaultEndDate_.checked());
  lblEndDate_.setEnabled(!chkDefaultEndDate_.checked());
  const bool blocks = chkBlocks_.checked();
  for (web::Control* control : std::initializer_list<web::Control*>{
           &chkBlocksMustContainSameType_, &lblBlocks_, &lblResources_, &TreeView1_, &lbResources_}) {
    control->setEnabled(blocks);
  }
  // The bulletin text is hidden, not cleared, so ticking the box again shows what was typed.
  memBulletin_.setVisible(chkBulletin_.checked());
}

// Acts on ticking only; unticking does not take back the statuses already ensured.
void TfrmConfig::chkRequireBookingApprovalClick() {
  // At once, whether or not the page is saved later: bookings waiting for approval need them.
  if (chkRequireBookingApproval_.checked()) session::ensureApprovalStatuses(user_);
}

// Puts the default terms into the edit boxes and leaves the settings alone, so Cancel still
// discards the change.
void TfrmConfig::btnRestoreDefaultsClick() {
  for (std::size_t i = 0; i < std::size(kTermFields); ++i) terms_[i]->setText(config::DefaultText(kTermFields[i]));
}

// The name is made unique against every caption in the tree, members included. With the name field
// empty and no such entries yet, two presses give "Block" and then "Block1".
void TfrmConfig::btnNewBlockClick() {
  const std::string name = NewBlockName(TreeView1_, edtBlockName_.text());
  TreeView1_.addItem(web::TreeView::kNone, name, name);
}

// Adds the chosen resources under the selected entry; without a selection nothing happens. If that
// entry is itself a member, they go one level deeper, and TreeBlocks still counts them among the
// members of the top entry above.
void TfrmConfig::bbtnLeftClick() {
  const int block = TreeView1_.selected();
  if (block == web::TreeView::kNone) return;
  const std::vector<int> chosen = lbResources_.selectedIndices();
  // Runs through the indices backwards: 2 and 5 are added as 5, then 2.
  for (auto it = chosen.rbegin(); it != chosen.rend(); ++it) {
    // Trimmed because the tree's captions are names without surrounding blanks, as FillBlocksTree
    // makes them.
    const std::string name(util::trimBlanks(lbResources_.items()[static_cast<std::size_t>(*it)]));
    TreeView1_.addItem(block, name, name);
  }
}

void TfrmConfig::btnDeleteClick() {
  const int entry = TreeView1_.selected();
  if (entry == web::TreeView::kNone) return;
  // Asked before the removal, so the last remaining entry stays in the tree.
  if (TreeView1_.itemCount() == 1) {
    alert(TranslateText("There must be at least one block."));
    return;
  }
  TreeView1_.removeItem(entry);
}

// Leaves without writing, so edits in the controls are lost. Approval statuses ensured by ticking
// the approval box are the exception: they were handled at the click.
void TfrmConfig::btnCancelClick() { showSchedule(session()); }

void TfrmConfig::BitBtn3Click() { openWindow(kHelpUrl, "_blank"); }

}  // namespace pages
