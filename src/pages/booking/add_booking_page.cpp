// The booking editor's controls, its set-up for each booking action, and its events other
// than the save.
#include "pages/booking/add_booking_page.h"

#include <algorithm>
#include <filesystem>

#include "config/config.h"
#include "data/colours.h"
#include "data/equipment.h"
#include "data/lists.h"
#include "data/lookups.h"
#include "data/option_lists.h"
#include "pages/navigation.h"
#include "pages/user_session_state.h"
#include "session/user_session.h"
#include "util/calendar.h"
#include "util/files.h"
#include "util/text.h"
#include "util/translate.h"
#include "web/session.h"

namespace pages {

using util::TranslateText;

namespace {

constexpr const char* kColorNames[] = {"Black", "Maroon", "Green",  "Olive", "Navy",    "Purple",
                                       "Teal",  "Gray",   "Silver", "Red",   "Lime",    "Yellow",
                                       "Blue",  "Fuchsia", "Aqua",  "LtGray", "DkGray", "White"};

// "E" and "R" share one title. Any action not named here, "A" included, gets the title for adding.
std::string pageHint(const std::string& action) {
  if (action == "E" || action == "R") return TranslateText("Edit Booking");
  if (action == "V") return TranslateText("View Booking");
  if (action == "C") return TranslateText("Copy Booking");
  return TranslateText("Add Booking");
}

// The lines of Catering.txt in the data folder; none when there is no such file.
std::vector<std::string> cateringChoices(const std::filesystem::path& dataFolder) {
  const std::string text = util::ReadTextFile(dataFolder / "Catering.txt");
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Each CR or LF ends a piece and empty pieces are dropped, so both line-ending styles work.
  // "Tea\r\nCoffee" gives "Tea" (0 to 3), then an empty piece at the "\n", then "Coffee", which
  // ends at the end of the text.
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    if (end > start) lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace

// The order matters: the controls get their defaults, then the pull-downs their entries, and then
// the booking's values are chosen among them. Action "A" starts from start_; the other actions
// start from the record the engine holds in OldMeetRec, which must be loaded before the page is
// made.
TfrmAddBooking::TfrmAddBooking(UserSessionState& state, EditorStart start,
                               std::optional<engine::DetachedOccurrence> detach)
    : web::Page(state),
      user_(state.user()),
      action_(state.user().Config.BookingAction),
      start_(std::move(start)),
      detach_(std::move(detach)) {
  buildControls();
  fillLists();
  const config::TConfig& config = user_.Config;
  // Set before the booking is read, because prepareFromLoaded replaces it just for a booking whose
  // Freq is not "s".
  dedtUntill_.setText(util::formatDate(config.DefaultRecurEndDate(), config.locale));
  if (action_ == "A") {
    prepareNew();
  } else {
    prepareFromLoaded();
  }
  // Needs the date box filled by one of the two prepare methods; a date that can't be read falls
  // back to the day the page was opened for.
  edtR2C2_.setText(util::DayName(booking::ReadDate(DateEdit1_.text(), config.locale).value_or(start_.date).weekday()));
  if (action_ == "V") {
    rgFrequency_.setEnabled(false);
    bitbtnOK_.setVisible(false);
  }
  // Comes last because fillLists and prepareFromLoaded both write this box, and either may leave
  // it blank.
  if (util::IsBlank(cedtBooker_.text())) cedtBooker_.setText("NoLogin");
}

// Needs no database: it sets captions, limits, handlers and starting values. The frequency must be
// preset here, since showFrequencyControls reads the chosen index to decide what is visible.
void TfrmAddBooking::buildControls() {
  const config::TConfig& config = user_.Config;
  const std::string hint = pageHint(action_);
  setTitle(hint);
  setHint(hint);
  rgnBooking_.setCaption(hint).setCaptionHeading();
  lblResource_.setCaption(config.ResourceTerm + ":").setFor(cboResource_);
  lblDate_.setCaption(TranslateText("Date:")).setFor(DateEdit1_);
  lblFrom_.setCaption(TranslateText("From:")).setFor(cboFrom_);
  lblTo_.setCaption(TranslateText("To:")).setFor(cboTo_);
  lblTopic_.setCaption(config.TopicTerm + ":").setFor(cboTopic_);
  lblContact_.setCaption(config.ContactTerm + ":").setFor(cboContact_);
  lblNotes_.setCaption(config.NotesTerm + ":").setFor(edtNotes_);
  lblAttendees_.setCaption(TranslateText("Attendees:")).setFor(edtAttendees_);
  lblEquipment_.setCaption(config.EquipmentTerm + ":").setFor(edtEquipment_);
  lblCatering_.setCaption(config.CateringTerm + ":").setFor(edtCatering_);
  lblStatus_.setCaption(TranslateText("Status:")).setFor(cboStatus_);
  lblColor_.setCaption(TranslateText("Color:")).setFor(cboColor_);
  lblAttendance_.setCaption(TranslateText("Attendance:")).setFor(edtAttendance_);
  lblBooker_.setCaption(TranslateText("Booked by:")).setFor(cedtBooker_);
  lblUntill_.setCaption(TranslateText("Until:")).setFor(dedtUntill_);
  // The recurrence rows read as phrases around their fields ("Every [2] week(s)"): the
  // words beside each radio button and box name it.
  RadioButton1_.setLabelledBy(labR1C1_);
  RadioButton2_.setLabelledBy(labR2C1_);
  edtR1C1_.setLabelledBy(labR1C1_).setLabelledBy(labR1C2_);

  const std::string dateFormat = booking::PickerDateFormat(config.locale);
  DateEdit1_.setDateFormat(dateFormat).onChange([this] { DateEdit1AsyncChange(); });
  dedtUntill_.setDateFormat(dateFormat);
  cboResource_.onExit([this] { cboResourceAsyncExit(); });
  // A selector writes its choice into the field without focusing it: the change stands for the exit.
  cboResource_.onChange([this] { cboResourceAsyncExit(); });
  cboTopic_.onChange([this] { cboTopicAsyncChange(); });
  edtNotes_.setMaxLength(250);
  edtEquipment_.setMaxLength(100);
  // Access level "A" alone can type another booker; for the others the box shows what the page put
  // there.
  cedtBooker_.setMaxLength(15).setReadOnly(config.AccessLevel != "A");

  btnResourceSelector_.setHint(TranslateText("Choose resources")).onClick([this] {
    openSelector(booking::SelectorKind::kResource);
  });
  btnAttendeeSelector_.setHint(TranslateText("Choose attendees")).onClick([this] {
    openSelector(booking::SelectorKind::kAttendee);
  });
  btnEquipSelector_.setHint(TranslateText("Choose equipment")).onClick([this] {
    openSelector(booking::SelectorKind::kEquipment);
  });

  // The position of each entry is cast to booking::FrequencyChoice and back, so the order here
  // must stay that of the enum.
  rgFrequency_.setItems({TranslateText("One Time"), TranslateText("Daily"), TranslateText("Weekly"),
                         TranslateText("Monthly")});
  rgFrequency_.setColumns(4).setItemIndex(0).onClick([this] { rgFrequencyClick(); });
  hrFrequency_.setMarkup(web::Html::trusted("<hr>"));
  edtR1C1_.setText("1").onExit([this] { normaliseCountField(edtR1C1_); });
  edtR2C3_.setText("1").onExit([this] { normaliseCountField(edtR2C3_); });
  // Shows the weekday of the date; typed into it would change nothing the booking keeps.
  edtR2C2_.setReadOnly(true);
  // The position is the ordinal itself, 0 for "first" to 4 for "last": applyFrequencyFields and
  // DateEdit1AsyncChange set it as a number, and frequencyFields reads it back as one.
  cbo1_.setItems({TranslateText("first"), TranslateText("second"), TranslateText("third"), TranslateText("fourth"),
                  TranslateText("last")});
  cbo1_.setItemIndex(0);
  for (int weekday = 1; weekday <= 7; ++weekday) dayBoxes_[weekday - 1]->setCaption(util::DayName(weekday));

  bitbtnOK_.setHint(TranslateText("Save the booking")).setCaption(TranslateText("OK"));
  bitbtnOK_.onClick([this] { bitbtnOKClick(); });
  bitbtnCancel_.setHint(TranslateText("Cancel the booking")).setCaption(TranslateText("Cancel"));
  bitbtnCancel_.onClick([this] { bitbtnCancelClick(); });
  bnHelp_.setHint(TranslateText("Help")).setCaption(TranslateText("Help"));
  bnHelp_.onClick([this] { bnHelpClick(); });
}

void TfrmAddBooking::fillLists() {
  const config::TConfig& config = user_.Config;
  db::Connection& db = *user_.DB;
  // times_ holds the times behind the From and To entries; cboTopicAsyncChange uses the chosen
  // index to look a time up in it.
  times_ = booking::DayTimes(config.StartTime, config.EndTime, config.Interval);
  showTimes();
  cboTopic_.setItems(data::TopicList(db));
  cboContact_.setItems(data::ContactList(db));
  // This list shows descriptions, not the stored status values, so prepareFromLoaded translates a
  // booking's status before setting it.
  cboStatus_.setItems(data::StatusDescriptionList(db));
  edtCatering_.setItems(cateringChoices(config.DataFolder));
  // The colour names are the colour table's own keys, so they are shown untranslated.
  cboColor_.setItems(std::vector<std::string>(std::begin(kColorNames), std::end(kColorNames)));
  // A starting value: prepareFromLoaded puts the stored booker in its place unless the booking is
  // being copied.
  cedtBooker_.setText(config.LoginID);
}

void TfrmAddBooking::prepareNew() {
  const config::TConfig& config = user_.Config;
  showFrequencyControls();
  cboResource_.setText(start_.resource);
  // Contact and topic are cleared before the exit handler runs, because it fills in the resource's
  // defaults only where nothing is chosen.
  cboTopic_.setItemIndex(-1);
  cboContact_.setItemIndex(-1);
  cboResourceAsyncExit();
  edtNotes_.setText("");
  edtAttendees_.setText("");
  DateEdit1_.setText(util::formatDate(start_.date, config.locale));
  dayBoxes_[start_.date.weekday() - 1]->setChecked(true);
  // Remembers whose weekday was ticked, so that a later date change can untick that day.
  dayDate_ = start_.date;
  // Both times are offered before either is chosen: offerTime may insert an entry and refill both
  // pull-downs, which shifts the positions of later times.
  if (start_.from) offerTime(*start_.from);
  if (start_.to) offerTime(*start_.to);
  // The fallback when no times were given: the first entry and the one after it. With a list
  // starting 08:00, 08:30 the booking opens as 08:00 to 08:30.
  cboFrom_.setItemIndex(0);
  cboTo_.setItemIndex(1);
  if (start_.from) chooseTime(cboFrom_, *start_.from);
  if (start_.to) chooseTime(cboTo_, *start_.to);
}

// Copies the engine's loaded record into the controls for the actions other than "A". Times and
// list values are first added to the pull-downs where missing, so that what is stored can be shown
// as it is.
void TfrmAddBooking::prepareFromLoaded() {
  const config::TConfig& config = user_.Config;
  engine::TSchedule& engine = *user_.Schedule;
  db::Connection& db = *user_.DB;
  const engine::TMeetRec& old = engine.OldMeetRec;
  const util::Date date = old.StartTime.date();
  if (old.Freq != "s") dedtUntill_.setText(util::formatDate(old.EndDate, config.locale));
  DateEdit1_.setText(util::formatDate(date, config.locale));
  dayDate_ = date;
  // A booking made under another interval keeps its times instead of opening without them.
  offerTime(old.StartTime.time());
  offerTime(old.EndTime.time());
  chooseTime(cboFrom_, old.StartTime.time());
  chooseTime(cboTo_, old.EndTime.time());
  // The exit handler is not called here, so a booking stored without contact or topic opens
  // without them instead of taking the resource's defaults.
  cboResource_.setText(old.Resource);
  chooseOrAdd(cboTopic_, old.Topic);
  chooseOrAdd(cboContact_, old.Contact);
  edtNotes_.setText(old.Notes);
  edtAttendees_.setText(old.Attendees);
  chooseOrAdd(edtCatering_, old.Catering);
  cboStatus_.setText(data::StatusDescription(db, old.Status.str()));
  cboColor_.setText(data::ColorName(old.Color));
  edtAttendance_.setText(std::to_string(old.Attendance));
  // A copy belongs to whoever makes it; otherwise the booking keeps its booker.
  cedtBooker_.setText(action_ == "C" ? config.LoginID : old.LoginID.str());
  // Equipment is not in the record but looked up by EditID. A copy starts without any, and a
  // negative EditID has no booking to look up.
  edtEquipment_.setText(action_ == "C" || engine.EditID < 0 ? std::string() : data::BookingEquipment(db, engine.EditID));
  // Taken as a copy because old refers to the engine's record, which the next step may blank.
  const std::string freq = old.Freq;
  // After this, old reads as an empty record for action "R", so every value needed from it must be
  // taken above.
  if (action_ == "R") engine.OldMeetRec = engine::TMeetRec();
  // A frequency that can't be read leaves the choice at One Time, as buildControls set it.
  if (const auto fields = booking::ReadFreq(freq, date)) applyFrequencyFields(*fields);
}

void TfrmAddBooking::applyFrequencyFields(const booking::FrequencyFields& fields) {
  // The index must be set before showFrequencyControls, which works from it.
  rgFrequency_.setItemIndex(static_cast<int>(fields.choice));
  showFrequencyControls();
  RadioButton1_.setChecked(fields.firstOption);
  RadioButton2_.setChecked(!fields.firstOption);
  // An empty count keeps the "1" from buildControls.
  if (!fields.every.empty()) edtR1C1_.setText(fields.every);
  if (!fields.everyMonths.empty()) edtR2C3_.setText(fields.everyMonths);
  cbo1_.setItemIndex(fields.ordinal);
  if (fields.choice == booking::FrequencyChoice::kWeekly) {
    for (int weekday = 1; weekday <= 7; ++weekday) {
      // Each weekday has its own bit. A mask of DayBit(2) and DayBit(4) ticks dayBoxes_[1] and
      // dayBoxes_[3] and clears the other five.
      dayBoxes_[weekday - 1]->setChecked((fields.dayMask & booking::DayBit(weekday)) != 0);
    }
  }
}

// The reverse of applyFrequencyFields. It reads the controls whether visible or not, so
// fields.choice decides which of the values count.
booking::FrequencyFields TfrmAddBooking::frequencyFields() const {
  booking::FrequencyFields fields;
  const int index = rgFrequency_.itemIndex();
  // With nothing chosen the index is negative; that and any index past 3 count as One Time rather
  // than being cast to a value the enum lacks.
  fields.choice = index >= 0 && index <= 3 ? static_cast<booking::FrequencyChoice>(index)
                                           : booking::FrequencyChoice::kOneTime;
  fields.firstOption = RadioButton1_.checked();
  fields.every = edtR1C1_.text();
  for (int weekday = 1; weekday <= 7; ++weekday) {
    if (dayBoxes_[weekday - 1]->checked()) fields.dayMask += booking::DayBit(weekday);
  }
  fields.ordinal = cbo1_.itemIndex() < 0 ? 0 : cbo1_.itemIndex();
  fields.weekdayName = edtR2C2_.text();
  fields.everyMonths = edtR2C3_.text();
  return fields;
}

// Formats the time just as showTimes does, so that the text matches an entry. A time that may be
// missing from the list has to go through offerTime first.
void TfrmAddBooking::chooseTime(web::ComboBox& list, util::Time time) {
  const config::TConfig& config = user_.Config;
  list.setText(booking::TimeText(time, config.TimeFormat, config.locale));
}

void TfrmAddBooking::offerTime(util::Time time) {
  const config::TConfig& config = user_.Config;
  // Times are compared as displayed, so two that read the same count as one entry. Looking in the
  // From list is enough, since showTimes gives both pull-downs the same entries.
  if (cboFrom_.indexOf(booking::TimeText(time, config.TimeFormat, config.locale)) >= 0) return;
  // Place in the scheduler day: a day past midnight counts its morning after its evening.
  const auto placeOf = [&config](util::Time t) {
    const std::int64_t millis = t.millis();
    // For a day starting at 18:00 and wrapping, 02:00 counts as 7,200,000 + 86,400,000 =
    // 93,600,000 and so comes after 23:00 at 82,800,000. Without the added day it would be put at
    // the top of the list.
    return config.DayWrapsMidnight && t < config.StartTime ? millis + util::kMillisPerDay : millis;
  };
  // Inserting before the first later time keeps times_ in order; when none is later, the new time
  // goes to the end.
  const auto at = std::find_if(times_.begin(), times_.end(), [&](util::Time t) { return placeOf(t) > placeOf(time); });
  times_.insert(at, time);
  showTimes();
}

// Rebuilds both pull-downs from times_, entry for entry. Call it after any change to times_, or a
// chosen index would point to a different time.
void TfrmAddBooking::showTimes() {
  const config::TConfig& config = user_.Config;
  std::vector<std::string> texts;
  texts.reserve(times_.size());
  for (const util::Time t : times_) texts.push_back(booking::TimeText(t, config.TimeFormat, config.locale));
  cboFrom_.setItems(texts);
  cboTo_.setItems(std::move(texts));
}

// A stored value the list no longer offers (a contact deleted since) stays the booking's
// value instead of being dropped by the next save.
void TfrmAddBooking::chooseOrAdd(web::ComboBox& list, const std::string& value) {
  // No choice at all, rather than an empty entry: the negative index lets cboResourceAsyncExit
  // fill in a default later.
  if (value.empty()) {
    list.setItemIndex(-1);
    return;
  }
  // Added to this page's pull-down only; the stored list is not changed.
  if (list.indexOf(value) < 0) list.addItem(value);
  list.setText(value);
}

void TfrmAddBooking::rgFrequencyClick() {
  showFrequencyControls();
  const auto choice = static_cast<booking::FrequencyChoice>(rgFrequency_.itemIndex());
  // Switching to Monthly starts again from every 1 month and "first"; changing the date afterwards
  // sets the ordinal to match it.
  if (choice == booking::FrequencyChoice::kMonthly) {
    edtR1C1_.setText("1");
    cbo1_.setItemIndex(0);
  }
  // Daily and Monthly each offer two alternatives, so one must be picked. A choice already made is
  // kept, and Weekly has no radio buttons.
  if ((choice == booking::FrequencyChoice::kDaily || choice == booking::FrequencyChoice::kMonthly) &&
      !RadioButton1_.checked() && !RadioButton2_.checked()) {
    RadioButton1_.setChecked(true);
  }
}

// Daily, Weekly and Monthly share the same labels and boxes, so each call sets both what is
// visible and what the labels say. One Time matches none of the three and hides the whole region.
void TfrmAddBooking::showFrequencyControls() {
  const auto choice = static_cast<booking::FrequencyChoice>(rgFrequency_.itemIndex());
  const bool daily = choice == booking::FrequencyChoice::kDaily;
  const bool weekly = choice == booking::FrequencyChoice::kWeekly;
  const bool monthly = choice == booking::FrequencyChoice::kMonthly;
  rgnFrequency_.setVisible(daily || weekly || monthly);
  RadioButton1_.setVisible(daily || monthly);
  RadioButton2_.setVisible(daily || monthly);
  labR1C1_.setVisible(daily || weekly || monthly);
  edtR1C1_.setVisible(weekly || monthly);
  labR1C2_.setVisible(weekly || monthly);
  rgnRow2_.setVisible(daily || monthly);
  labR2C1_.setVisible(daily || monthly);
  cbo1_.setVisible(monthly);
  edtR2C2_.setVisible(monthly);
  labR2C3_.setVisible(monthly);
  edtR2C3_.setVisible(monthly);
  labR2C4_.setVisible(monthly);
  rgnDays_.setVisible(weekly);
  if (daily) {
    labR1C1_.setCaption(TranslateText("Every weekday"));
    labR2C1_.setCaption(TranslateText("Every day"));
  } else if (weekly) {
    labR1C1_.setCaption(TranslateText("Every"));
    labR1C2_.setCaption(TranslateText("week(s) on:"));
  } else if (monthly) {
    // The two monthly rows then read "Every [1] month(s)" and "The [first] [Monday] of every [1]
    // month(s)".
    labR1C1_.setCaption(TranslateText("Every"));
    labR1C2_.setCaption(TranslateText("month(s)"));
    labR2C1_.setCaption(TranslateText("The"));
    labR2C3_.setCaption(TranslateText("of every"));
    labR2C4_.setCaption(TranslateText("month(s)"));
  }
}

// The weekly day and the monthly occurrence follow the date, as they were set for the date
// the page opened with.
void TfrmAddBooking::DateEdit1AsyncChange() {
  const auto date = booking::ReadDate(DateEdit1_.text(), user_.Config.locale);
  // While the date can't be read, the weekday, the ticks and dayDate_ stay as they were for the
  // last good date.
  if (!date) return;
  edtR2C2_.setText(util::DayName(date->weekday()));
  // Unticks only the previous date's weekday, so other days the user ticked survive: with Monday
  // and Wednesday ticked, moving from a Monday to a Tuesday leaves Tuesday and Wednesday.
  // Unticking comes first, so a move to the same weekday ends with it ticked.
  if (dayDate_) dayBoxes_[dayDate_->weekday() - 1]->setChecked(false);
  dayBoxes_[date->weekday() - 1]->setChecked(true);
  dayDate_ = *date;
  cbo1_.setItemIndex(booking::MonthlyOrdinalOf(*date));
}

void TfrmAddBooking::cboResourceAsyncExit() {
  db::Connection& db = *user_.DB;
  const std::string resource = cboResource_.text();
  // A contact or topic already chosen is never replaced, so it does no harm that both the exit and
  // the change of the resource box lead here.
  if (cboContact_.itemIndex() < 0) cboContact_.setText(data::ResourceDefaultContact(db, resource));
  if (cboTopic_.itemIndex() < 0) cboTopic_.setText(data::ResourceDefaultTopic(db, resource));
}

// Moves the end to fit the topic's usual length: From at 10:00 with 90 minutes gives 11:30. A
// topic without a duration, or no chosen start, leaves the end alone.
void TfrmAddBooking::cboTopicAsyncChange() {
  const std::int32_t minutes = data::TopicDuration(*user_.DB, cboTopic_.text());
  const int from = cboFrom_.itemIndex();
  if (minutes <= 0 || from < 0) return;
  // The date only carries the sum and is dropped again, so 23:30 plus 60 minutes gives 00:30.
  const util::DateTime end = util::DateTime(util::Date(), times_[static_cast<std::size_t>(from)]).addMinutes(minutes);
  chooseTime(cboTo_, end.time());
}

void TfrmAddBooking::normaliseCountField(web::Edit& field) { field.setText(booking::NormaliseCount(field.text())); }

// Builds the selector page from the entries for its kind and the field's current text, publishes
// it in the session and opens it in a window. The choice comes back through the field itself, not
// through this method.
void TfrmAddBooking::openSelector(booking::SelectorKind kind) {
  const config::TConfig& config = user_.Config;
  db::Connection& db = *user_.DB;
  web::TrustedHtml options;
  switch (kind) {
    case booking::SelectorKind::kResource:
      options = booking::SelectorOptions(data::ResourceOptions(db, config), cboResource_.text());
      break;
    case booking::SelectorKind::kAttendee:
      options = booking::SelectorOptions(data::ContactEMailOptions(db), edtAttendees_.text());
      break;
    case booking::SelectorKind::kEquipment:
      options = booking::SelectorOptions(data::EquipmentOptions(db), edtEquipment_.text());
      break;
  }
  // One spec supplies the template's details, the published file name and the window name, so the
  // three always belong to the same kind.
  const booking::SelectorSpec& spec = booking::SelectorSpecOf(kind);
  const std::string templateText = util::ReadTextFile(user_.environment().home / "Files" / "Selector.html");
  // Served to this session only: another user's selector never shows this one's lists.
  const std::string url = session().publishFile(booking::FillSelectorTemplate(templateText, options, spec),
                                                "text/html; charset=utf-8", std::string(spec.fileName));
  openWindow(url, std::string(spec.windowName), std::string(booking::kSelectorWindowFeatures));
}

// Nothing has to be undone in the database, since the page's edits are held in its controls until
// a save.
void TfrmAddBooking::bitbtnCancelClick() { showSchedule(session()); }

void TfrmAddBooking::bnHelpClick() { openWindow("/Files/addbook.html"); }

}  // namespace pages
