// OK on the configuration page: the checks, then the settings, templates, data files, the
// series end-date shift and the settings file, then back to the schedule.
#include <filesystem>

#include "config/config.h"
#include "config/resource_blocks.h"
#include "config/settings.h"
#include "config/templates.h"
#include "data/blocks.h"
#include "data/colours.h"
#include "data/lookups.h"
#include "engine/schedule.h"
#include "pages/config/blocks_tree.h"
#include "pages/config/config_page.h"
#include "pages/navigation.h"
#include "pages/user_session_state.h"
#include "session/user_session.h"
#include "util/files.h"
#include "util/locale.h"
#include "web/session.h"

namespace pages {

using util::TranslateText;

namespace {

// Relative to the DataFolder of the settings, as the mail template file names are.
constexpr const char* kBulletinFile = "Bulletin.Dt";

}  // namespace

// Nothing is parsed or trimmed here, so the checks see exactly what the saving steps will parse
// later. The same-type rule for blocks is not part of the result because it needs the database.
ConfigEntries TfrmConfig::entries() const {
  ConfigEntries e;
  e.interval = edtInc_.text();
  e.start = cedtStart_.text();
  e.end = cedtEnd_.text();
  e.sidebarPosition = cboSidebarPosition_.text();
  // The choices travel with the text so that the check can tell whether the text is one of them.
  e.sidebarChoices = cboSidebarPosition_.items();
  e.bookingShape = cboBookingShape_.text();
  e.bookingShapeChoices = cboBookingShape_.items();
  e.monthsInAdvance = edtAllowBookingXMonthsInAdvance_.text();
  e.refreshSeconds = edtRefreshRate_.text();
  e.minColumnWidth = edtMinCol_.text();
  e.rowHeight = edtMinRowHeight_.text();
  e.reminderDayRange = edtReminderDayRange_.text();
  e.smtpPort = edtSMTPPort_.text();
  e.defaultFromAddress = edtDefaultFromEMailAddress_.text();
  e.cateringAddress = edtCateringEmail_.text();
  e.domain = edtDomain_.text();
  // Passed together with the date, since the date matters only when this flag is false.
  e.defaultEndDate = chkDefaultEndDate_.checked();
  e.endDate = dedtEndDate_.text();
  return e;
}

// Looks up each member's category in the database and stops at the first mismatch. The blocks come
// from the tree, so unsaved edits are checked too.
bool TfrmConfig::blocksHoldOneTypeEach() {
  for (const config::ResourceBlock& block : TreeBlocks(TreeView1_)) {
    // An empty block breaks no rule, and front() below would be undefined on an empty list.
    if (block.members.empty()) continue;
    // The first member sets the category for its block alone: a block with categories X, X, Y
    // fails at the third member, while one block of X and another of Y pass.
    const std::string category = data::ResourceCategory(*user_.DB, block.members.front());
    for (const std::string& member : block.members) {
      if (data::ResourceCategory(*user_.DB, member) != category) return false;
    }
  }
  return true;
}

// Until every check has passed, nothing is written or changed; a refusal shows its message and
// opens the tab it concerns.
void TfrmConfig::btnOKClick() {
  auto refusal = CheckConfigEntries(entries(), user_.Config.locale);
  // The order of the conditions keeps an earlier refusal from being overwritten and spares the
  // database lookups when the entries are already refused or the rule is off.
  if (!refusal && chkBlocksMustContainSameType_.checked() && !blocksHoldOneTypeEach()) {
    refusal = ConfigRefusal{TranslateText("Each resource block can only contain resources of the same type."),
                            ConfigTab::kResourceBlocks};
  }
  if (refusal) {
    alert(refusal->message);
    PageControl1_.setActiveIndex(static_cast<int>(refusal->tab));
    return;
  }
  // The template files first: one that cannot be written ends the save (the error reaches
  // the user) before any setting has changed.
  saveTemplateFiles();
  saveSettings();
  saveDataFiles();
  // Comes after saveSettings, whose AllowDoubleBooking it needs, and before SaveOptions, so that
  // the new end date reaches the settings file.
  saveEndDate();
  // A settings file that could not be written is said so; the page stays for another try.
  if (const std::string failure = user_.Config.SaveOptions(); !failure.empty()) {
    alert(TranslateText("The settings could not be saved:") + " " + failure);
    return;
  }
  showSchedule(session());
}

// Exceptions are not caught here, so a failed write leaves btnOKClick before saveSettings is
// reached.
void TfrmConfig::saveTemplateFiles() {
  for (std::size_t i = 0; i < config::kEMailTemplateDefaults.size(); ++i) {
    util::WriteTextFile(mailScripts_[i]->text(), user_.Config.DataFolder / config::kEMailTemplateDefaults[i].fileName);
  }
}

void TfrmConfig::saveSettings() {
  config::TConfig& c = user_.Config;
  const util::LocaleSettings& locale = c.locale;
  c.Contact = chkContact_.checked();
  c.AllowDoubleBooking = chkAllowDoubleBooking_.checked();
  c.AllowPastBooking = chkAllowPastBooking_.checked();
  c.HideEquipment = chkHideEquipment_.checked();
  c.RestrictViewing = chkRestrictViewing_.checked();
  c.RestrictResourceViewing = chkRestrictResourceViewing_.checked();
  c.SuperuserDataAccess = chkSuperuserDataAccess_.checked();
  c.RequireBookingApproval = chkRequireBookingApproval_.checked();
  c.AllowUserEdits = chkAllowUserEdits_.checked();
  c.AllowUserDeletes = chkAllowUserDeletes_.checked();
  // The checks have read every number below.
  c.MinColWidth = *config::TypedWholeNumber(&config::TConfig::MinColWidth, edtMinCol_.text());
  c.MinRowHeight = *config::TypedWholeNumber(&config::TConfig::MinRowHeight, edtMinRowHeight_.text());
  c.AllowBookingXMonthsInAdvance = *config::TypedWholeNumber(&config::TConfig::AllowBookingXMonthsInAdvance, edtAllowBookingXMonthsInAdvance_.text());
  c.ShowTopicHighlight = chkShowTopicHighlight_.checked();
  c.AutoRefresh = chkAutoRefresh_.checked();
  c.RefreshRate = *config::TypedWholeNumber(&config::TConfig::RefreshRate, edtRefreshRate_.text());
  // Valid as an index because the check has compared the text with the list of choices.
  c.SidebarPosition = cboSidebarPosition_.itemIndex();
  c.BookingShape = cboBookingShape_.itemIndex();
  c.ScheduleColor = data::ColorValue(ccboBackground_.text());
  c.DefaultBookingColor = data::ColorValue(ccboDefaultBooking_.text());
  c.UnavailableColor = data::ColorValue(ccboUnavailableColor_.text());
  c.SetDayTimes(*util::parseTime(cedtStart_.text(), locale), *util::parseTime(cedtEnd_.text(), locale));
  c.Interval = *config::TypedWholeNumber(&config::TConfig::Interval, edtInc_.text());
  // A schedule that is already loaded keeps its own day bounds, so they are copied again from the
  // settings, after SetDayTimes has stored them. Without a loaded schedule there is nothing to
  // update.
  if (user_.Schedule) {
    user_.Schedule->DayStart = c.StartTime;
    user_.Schedule->DayEnd = c.EndTime;
  }

  c.ScheduleItemLines = config::splitLines(memScheduleItemScript_.text());
  c.MonthlyScheduleItemLines = config::splitLines(memMonthlyScheduleItemScript_.text());
  // Paired by position with mailScripts_ and the template file names; swapping two entries would
  // load one mail's text into another's setting.
  config::EMailTemplate* templates[7] = {&c.RejectionEMailScript, &c.DeletionEMailScript, &c.RequestEMailScript,
                                         &c.ApprovedEMailScript,  &c.ChangedEMailScript,  &c.AddedEMailScript,
                                         &c.CateringEMailScript};
  // Splits the same memo text that saveTemplateFiles has written, so the settings in memory and
  // the files agree without reading the files again.
  for (std::size_t i = 0; i < std::size(templates); ++i) *templates[i] = config::splitEMailTemplate(mailScripts_[i]->text());

  c.EnableBlocks = chkBlocks_.checked();
  c.BlocksMustContainSameType = chkBlocksMustContainSameType_.checked();
  c.BlockBookedIfResourceBooked = chkShowBlockBookedIfResourceBooked_.checked();
  c.StartUpBulletin = chkBulletin_.checked();
  c.AllowSuperuserEdits = chkAllowSuperuserEdits_.checked();

  config::TMail& mail = c.Mail;
  mail.HostAddress = edtSMTPHost_.text();
  mail.SMTPPort = static_cast<std::uint16_t>(*config::TypedWholeNumber(&config::TMail::SMTPPort, edtSMTPPort_.text()));
  mail.NotifyAttendees = chkNotifyAttendees_.checked();
  mail.AutoNotify = chkAutoNotify_.checked();
  mail.Authentication = chkAuthentication_.checked();
  mail.UseMAPI = chkUseMAPI_.checked();
  mail.EMailLoginID = edtEmailLoginID_.text();
  // The condition keeps the stored password when the user leaves the box empty.
  if (!edtEmailPassword_.text().empty()) mail.EMailPassword = edtEmailPassword_.text();
  mail.DefaultFromEMailAddress = edtDefaultFromEMailAddress_.text();
  mail.Domain = edtDomain_.text();
  mail.SendEMailReminder = chkSendEMailReminder_.checked();
  mail.RemindPerson = chkRemindPerson_.checked();
  mail.RemindResourceContact = chkRemindResourceContact_.checked();
  mail.ReminderDayRange = *util::parseDecimal(edtReminderDayRange_.text(), locale);
  c.CateringEmail = edtCateringEmail_.text();

  for (std::size_t i = 0; i < std::size(kTermFields); ++i) {
    // An empty box restores the default for that term: with i = 1 and no text, TopicTerm becomes
    // DefaultText(&TConfig::TopicTerm).
    c.*kTermFields[i] = terms_[i]->text().empty() ? config::DefaultText(kTermFields[i]) : terms_[i]->text();
  }
  c.LimitRAAG = chkLimitRAAG_.checked();
}

void TfrmConfig::saveDataFiles() {
  // Two separate try blocks, so a bulletin that cannot be written does not keep the resource
  // blocks from being saved.
  try {
    util::WriteTextFile(memBulletin_.text(), user_.Config.DataFolder / kBulletinFile);
  } catch (const std::exception&) {
    alert(TranslateText("Could not write to file.  You may lack user rights."));
  }
  try {
    config::WriteResourceBlocks(TreeBlocks(TreeView1_), data::BlockFile::pathFor(user_.Config));
  } catch (const std::exception& failure) {
    alert(failure.what());
  }
}

void TfrmConfig::saveEndDate() {
  config::TConfig& c = user_.Config;
  // Has to be read before the two end-date fields are overwritten below; ChangeDefaultEndDate
  // needs the old date to find the series that ran to it.
  const util::Date previous = c.DefaultRecurEndDate();
  const bool useDefault = chkDefaultEndDate_.checked();
  const util::Date entered = useDefault ? config::kBuiltInRecurEndDate : *util::parseDate(dedtEndDate_.text(), c.locale);
  // With the box ticked before and after, nothing has changed, whatever date is stored. Ticking or
  // clearing it counts as a change, and with it clear both times only a different date does.
  const bool changed = useDefault != c.DefaultEndDate || (!useDefault && entered != c.EndDate);
  c.DefaultEndDate = useDefault;
  c.EndDate = entered;
  // The new date is already stored at this point; only the shifting of existing series is skipped.
  if (!changed || !user_.Schedule) return;
  // Series that ran to the old end date run to the new one; unless double booking is
  // allowed, none moves when one of them would then conflict.
  const std::int64_t conflicting = user_.Schedule->ChangeDefaultEndDate(
      previous, c.AllowDoubleBooking, [](engine::TSchedule& engine) { return engine.ResourceConflict(); });
  // A negative result means no conflict; zero or more is the number of the booking named in the
  // message. The new end date stays in the settings in both cases.
  if (conflicting >= 0) {
    alert(TranslateText("Recurring bookings were not moved to the new end date: booking") + " " +
          std::to_string(conflicting) + " " + TranslateText("would conflict with another booking."));
  }
}

}  // namespace pages
