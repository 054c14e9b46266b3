// The schedule page's booking actions: add, whole day, edit, view, copy and delete from
// the menu and tool buttons, and the grid's create, delete, move and resize. Every rule
// is checked here on the server, whatever the browser sent.
#include <string>

#include "engine/booking_loader.h"
#include "engine/schedule.h"
#include "engine/view_kind.h"
#include "pages/booking/booking_form.h"
#include "pages/navigation.h"
#include "pages/schedule/main_page.h"
#include "pages/user_session_state.h"
#include "pages/schedule/schedule_view.h"
#include "session/access_rights.h"
#include "session/security.h"
#include "session/user_session.h"
#include "util/translate.h"
#include "web/session.h"

namespace pages {

using util::TranslateText;

// The message is shown here, so callers simply return when they get nothing. With three items the
// valid indexes are 0 to 2; an index outside them, or one of an item that is not shown, counts as
// no selection.
std::optional<std::int64_t> TfrmMain::selectedBooking() {
  const int index = Planner1_.selectedIndex();
  if (index < 0 || index >= Planner1_.itemCount() || !Planner1_.itemShown(index)) {
    alert(TranslateText("An item must be selected first."));
    return std::nullopt;
  }
  // The tag is the booking's id and does not tell which date of a series was picked. EditBooking
  // and DeleteBooking set SessionDate for that.
  return Planner1_.itemTag(index);
}

// The counterpart of SetDateFromColumn for the month views. Both test the view themselves, so
// callers run one after the other without asking which view is shown. If the item has no known
// origin, SessionDate stays as it was.
void TfrmMain::setDateFromItem(int index) {
  if (!IsMonthView(user_.Config.GridState)) return;
  if (const std::optional<ItemOrigin> origin = itemOrigin(index)) user_.SessionDate = origin->date;
}

// The checks come first and the session is changed after the last of them, so a refused add leaves
// BookingAction and OldMeetRec alone. Without times the editor opens with none set.
void TfrmMain::AddBooking(std::optional<util::Time> from, std::optional<util::Time> to) {
  const config::TConfig& config = user_.Config;
  const util::Date today = user_.clock().today();
  if (booking::BeyondBookingLimit(user_.SessionDate, today, config.AllowBookingXMonthsInAdvance)) {
    alert(TranslateText("You cannot book that far in advance."));
    return;
  }
  // This looks at today, not at the date to be booked. With an end date of 31 May, adding still
  // works on 31 May and is refused from 1 June.
  if (today > config.EndDate) {
    alert(TranslateText("Your schedule default end date is earlier than today."));
    return;
  }
  const std::string resource = cboResource_.text();
  // This entry of the pull-down is a choice to search, not a resource that can be booked, so the
  // add ends without a message. The list holds translated text, hence the comparison with the
  // translation.
  if (resource == TranslateText(kFindAvailable)) return;
  if (!session::CanBookResource(user_, resource)) {
    alert(TranslateText("You do not have permission to book the resource:") + resource + ".");
    return;
  }
  user_.Config.BookingAction = "A";
  // OpenBooking leaves the last booking it loaded in OldMeetRec. The blank record removes it, so
  // that a new booking does not start with another one's data.
  user_.Schedule->OldMeetRec = engine::TMeetRec{};
  showBookingEditor(session(), EditorStart{resource, user_.SessionDate, from, to});
}

void TfrmMain::BookForWholeDay() { AddBooking(user_.Config.StartTime, user_.Config.EndTime); }

void TfrmMain::EditBooking() {
  const std::optional<std::int64_t> id = selectedBooking();
  if (!id) return;
  if (auto refusal = session::editBookingRefusal(user_.Config)) {
    alert(*refusal);
    return;
  }
  const int index = Planner1_.selectedIndex();
  user_.Config.BookingAction = "E";
  // The date must be settled before OpenBooking, which passes SessionDate to the editor.
  // BookingAction is set beforehand too, because OpenBooking chooses its path by it.
  SetDateFromColumn(Planner1_.item(index).column);
  setDateFromItem(index);
  OpenBooking(*id, true);
}

void TfrmMain::ViewBooking() {
  const std::optional<std::int64_t> id = selectedBooking();
  if (!id) return;
  const int index = Planner1_.selectedIndex();
  // The resource comes from the selected item, not from the pull-down, since a view of several
  // resources shows items of more than one.
  const std::optional<ItemOrigin> origin = itemOrigin(index);
  if (user_.Config.RestrictResourceViewing && origin) {
    if (auto refusal = session::viewResourceRefusal(user_, origin->resource)) {
      alert(*refusal);
      return;
    }
  }
  user_.Config.BookingAction = "V";
  OpenBooking(*id, true);
}

void TfrmMain::CopyBooking() {
  const std::optional<std::int64_t> id = selectedBooking();
  if (!id) return;
  if (IsMonthView(user_.Config.GridState)) return;
  user_.Config.BookingAction = "C";
  OpenBooking(*id, true);
}

void TfrmMain::DeleteBooking() {
  const std::optional<std::int64_t> id = selectedBooking();
  if (!id) return;
  if (auto refusal = session::deleteBookingRefusal(user_.Config)) {
    alert(*refusal);
    return;
  }
  const int index = Planner1_.selectedIndex();
  user_.Config.BookingAction = "D";
  SetDateFromColumn(Planner1_.item(index).column);
  setDateFromItem(index);
  OpenBooking(*id, false);
  // The recurring choice, when it opened, takes over; otherwise the schedule is shown anew.
  if (!session().pageReplaced()) Refresh();
}

// Callers set BookingAction first; the letter decides the path. "D" on a single booking ends in
// the delete and kDeleted. "E" on a single booking gives kReady, with the editor if openEditor is
// true; a drag passes false and saves the change itself.
TfrmMain::Opened TfrmMain::OpenBooking(std::int64_t id, bool openEditor, std::optional<PendingMove> move) {
  // A negative id is turned away without a message, before the engine's state is touched.
  if (id < 0) return Opened::kRefused;
  config::TConfig& config = user_.Config;
  engine::TSchedule& engine = *user_.Schedule;
  const std::string action = config.BookingAction;
  // For booking 42, an edit sets EditID to 42, while a copy sets -1, so that the original is not
  // taken for the booking being edited. CurrentID below becomes 42 in both cases.
  engine.EditID = action == "C" ? -1 : id;

  // The booking is read from the database again, so the owner rules below judge its stored owner
  // and not what the page showed when it was built.
  const std::optional<engine::TMeetRec> loaded = engine::LoadMeetRec(*user_.DB, id);
  if (!loaded) {
    alert(TranslateText("Booking ID:") + " " + std::to_string(id) + " " + TranslateText("not found in database."));
    return Opened::kRefused;
  }
  const engine::TMeetRec& booking = *loaded;
  if (action == "E") {
    if (auto refusal = session::editOthersBookingRefusal(config, booking.LoginID.str())) {
      alert(*refusal);
      return Opened::kRefused;
    }
  }
  if (action == "V") {
    if (auto refusal = session::viewOthersBookingRefusal(config, booking.LoginID.str())) {
      alert(*refusal);
      return Opened::kRefused;
    }
  }
  // Reached after the owner checks for edit and view, so a refusal there keeps the earlier
  // OldMeetRec and CurrentID.
  engine.OldMeetRec = booking;
  engine.CurrentID = id;

  // A Freq of "s" marks a single booking; with another value the user must first choose what the
  // change applies to. A drag's move goes along, as the choice page has to carry it out. View and
  // copy change nothing in the series and skip the choice.
  if ((action == "E" || action == "D") && booking.Freq.str() != "s") {
    showRecurringChoice(session(), id, openEditor, std::move(move));
    return Opened::kHandedOver;
  }
  if (action != "D") {
    if (openEditor)
      showBookingEditor(session(), EditorStart{booking.Resource.str(), user_.SessionDate, std::nullopt, std::nullopt});
    return Opened::kReady;
  }
  if (auto refusal = session::deleteOthersBookingRefusal(config, booking.LoginID.str())) {
    alert(*refusal);
    return Opened::kRefused;
  }
  // The message is read after the delete, so text left by an earlier engine call would otherwise
  // be shown as this one's result.
  engine.Message.clear();
  if (!engine.DeleteBooking(id)) {
    alert(TranslateText("Booking ID:") + " " + std::to_string(id) + " " + TranslateText("not found in database."));
    return Opened::kRefused;
  }
  // The freed time could not go to the waiting request: the delete stands, the reason is shown.
  if (!engine.Message.empty()) alert(engine.Message);
  return Opened::kDeleted;
}

void TfrmMain::SetDateFromColumn(int column) {
  if (!IsWeekView(user_.Config.GridState)) return;
  user_.SessionDate = DateFromColumnCaption(Planner1_.columnCaption(column), user_.SessionDate);
}

util::DateTime TfrmMain::CellToDateTime(int column, int row) const { return Planner1_.cellToDateTime(column, row); }

// A resize changes just the times, so it returns before the day shift and resource, which keep
// their defaults.
PendingMove TfrmMain::pendingMoveFor(const web::PlannerItemEvent& event, bool resize) const {
  PendingMove move;
  move.newStart = CellToDateTime(event.column, event.begin);
  move.newEnd = CellToDateTime(event.column, event.end);
  if (resize) return move;
  switch (engine::viewKindOf(user_.Config.GridState).columns) {
    case engine::ViewColumns::kDays:
      // Columns are days here: from column 1 to 3 the shift is 2, from 4 to 2 it is -2.
      move.dayShift = event.column - event.oldColumn;
      break;
    case engine::ViewColumns::kResourceDays: {
      // Each resource takes seven columns, one per day. From column 2 to 10 the shift is 10 % 7 -
      // 2 = 1 day, and 10 / 7 = 1 picks the second resource. A group past the last caption leaves
      // newResource unset.
      move.dayShift = event.column % 7 - event.oldColumn % 7;
      const auto& groups = Planner1_.groupCaptions();
      const int group = event.column / 7;
      if (group >= 0 && group < static_cast<int>(groups.size())) move.newResource = groups[group];
      break;
    }
    case engine::ViewColumns::kResources:
      move.newResource = Planner1_.columnCaption(event.column);
      break;
    case engine::ViewColumns::kDay:
    case engine::ViewColumns::kMonth:
      break;
  }
  return move;
}

void TfrmMain::plannerItemCreate(web::PlannerItemEvent& event) {
  if (IsMonthView(user_.Config.GridState)) {
    // Month rows are days: the booking starts on the first day selected, at no set time.
    user_.SessionDate = CellToDateTime(event.column, event.begin).date();
    showDate();
    AddBooking();
    return;
  }
  // SessionDate has to be right before AddBooking runs, because its booking limit is checked
  // against that date. Only the times of the two cells are passed on.
  SetDateFromColumn(event.column);
  const util::DateTime from = CellToDateTime(event.column, event.begin);
  const util::DateTime to = CellToDateTime(event.column, event.end);
  AddBooking(from.time(), to.time());
}

void TfrmMain::plannerItemDelete(web::PlannerItemEvent& event) {
  const std::int64_t id = Planner1_.itemTag(event.item);
  if (auto refusal = session::deleteBookingRefusal(user_.Config)) {
    alert(*refusal);
    event.allow = false;
    return;
  }
  user_.Config.BookingAction = "D";
  // The old column is where the item stands, and so gives the date of the occurrence to delete.
  SetDateFromColumn(event.oldColumn);
  setDateFromItem(event.item);
  // The grid drops the item only when the delete is done. For a series the choice page is still
  // open, so the item stays for now.
  event.allow = OpenBooking(id, false) == Opened::kDeleted;
}

void TfrmMain::plannerItemMove(web::PlannerItemEvent& event) {
  // An item dropped where it was needs no save, and for a series no question.
  if (event.column == event.oldColumn && event.begin == event.oldBegin && event.end == event.oldEnd) return;
  saveDraggedItem(event, false);
}

void TfrmMain::plannerItemSize(web::PlannerItemEvent& event) { saveDraggedItem(event, true); }

void TfrmMain::saveDraggedItem(web::PlannerItemEvent& event, bool resize) {
  // Month rows are days, not times: items there stay where they are.
  if (IsMonthView(user_.Config.GridState)) {
    event.allow = false;
    return;
  }
  const std::int64_t id = Planner1_.itemTag(event.item);
  // The move is worked out before the booking is opened, because OpenBooking may have to hand it
  // to the recurring choice. It gets a copy; the original is needed for the save below.
  const PendingMove move = pendingMoveFor(event, resize);
  user_.Config.BookingAction = "E";
  // A series handed over counts as not moved yet: the item goes back while the choice is open.
  if (OpenBooking(id, false, move) != Opened::kReady) {
    event.allow = false;
    return;
  }
  // An empty text means the move was saved. EditID was set by OpenBooking just above, so this call
  // cannot come before it.
  const std::string message = ApplyPendingMove(user_, move, id, user_.Schedule->EditID);
  if (!message.empty()) {
    alert(message);
    event.allow = false;
  }
}

void TfrmMain::plannerItemEdit(web::PlannerItemEvent& event) {
  (void)event;
  // EditBooking works on the planner's selection; the item named in the event is not used.
  EditBooking();
}

}  // namespace pages
