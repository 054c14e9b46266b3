// The recurring-choice page: one occurrence or the whole series, for a delete, an edit
// in the editor, or a drag in the grid.
#include "pages/booking/recur_page.h"

#include "config/config.h"
#include "engine/detach_occurrence.h"
#include "pages/navigation.h"
#include "pages/user_session_state.h"
#include "session/access_rights.h"
#include "session/user_session.h"
#include "util/translate.h"
#include "web/session.h"

namespace pages {

using util::TranslateText;

TfrmRecur::TfrmRecur(UserSessionState& state, std::int64_t bookingId, bool openEditor, std::optional<PendingMove> move)
    : web::Page(state),
      user_(state.user()),
      bookingId_(bookingId),
      openEditor_(openEditor),
      move_(std::move(move)),
      edit_(state.user().Config.BookingAction == "E") {
  const std::string title =
      edit_ ? TranslateText("Edit Recurring Event") : TranslateText("Delete Recurring Event");
  setTitle(title);
  setHint(title);
  rgnRecur_.setCaption(title).setCaptionHeading();
  lblRecur_.setCaption(TranslateText("This booking is part of a recurring event."));
  if (edit_) {
    RadioGroup1_.setItems({TranslateText("Edit this booking only."), TranslateText("Edit the entire recurring event.")});
  } else {
    RadioGroup1_.setItems(
        {TranslateText("Delete this booking only."), TranslateText("Delete the entire recurring event.")});
  }
  RadioGroup1_.setItemIndex(-1);
  bitbtnOK_.setCaption(TranslateText("OK")).setDefault(true).onClick([this] { bitbtnOKClick(); });
  bitbtnCancel_.setCaption(TranslateText("Cancel")).setCancel(true).onClick([this] { bitbtnCancelClick(); });
}

void TfrmRecur::bitbtnOKClick() {
  const int choice = RadioGroup1_.itemIndex();
  // Neither entry chosen settles nothing; above all it is not the whole series.
  if (choice < 0) {
    alert(TranslateText("Choose one of the two entries first."));
    return;
  }
  if (edit_) {
    editChosen(choice == 0);
  } else {
    deleteChosen(choice == 0);
  }
}

void TfrmRecur::deleteChosen(bool onlyThisOne) {
  engine::TSchedule& engine = *user_.Schedule;
  // The owner rule holds for every delete, not only for one-time bookings.
  if (const auto refusal = session::deleteOthersBookingRefusal(user_.Config, engine.OldMeetRec.LoginID.str())) {
    alert(*refusal);
    showSchedule(session());
    return;
  }
  if (onlyThisOne) {
    if (!engine::detachOccurrence(engine, {bookingId_, user_.SessionDate})) {
      alert(engine.Message);
      return;
    }
  } else {
    engine::deleteSeries(engine, bookingId_);
    if (!engine.Message.empty()) alert(engine.Message);
  }
  showSchedule(session());
}

void TfrmRecur::editChosen(bool onlyThisOne) {
  engine::TSchedule& engine = *user_.Schedule;
  config::TConfig& config = user_.Config;
  if (!onlyThisOne) {
    // The whole series: the editor edits it; a drag of the series is dropped.
    if (openEditor_) {
      showBookingEditor(session(), EditorStart{engine.OldMeetRec.Resource, user_.SessionDate, {}, {}});
    } else {
      showSchedule(session());
    }
    return;
  }
  const engine::DetachedOccurrence occurrence{bookingId_, user_.SessionDate};
  if (!engine::isLiveOccurrence(engine, occurrence)) {
    alert(TranslateText("This appointment no longer exists."));
    return;
  }
  // The occurrence as a one-time booking of its own, on its date with its times of day (an
  // occurrence past midnight still ends on the next day).
  engine::TMeetRec& single = engine.OldMeetRec;
  const int spanDays = single.StartTime.date().daysUntil(single.EndTime.date());
  single.Freq = "s";
  single.StartDate = occurrence.date;
  single.StartTime = util::DateTime(occurrence.date, single.StartTime.time());
  single.EndTime = util::DateTime(occurrence.date.addDays(spanDays), single.EndTime.time());
  single.EndDate = single.EndTime.date();
  config.BookingAction = "R";
  if (move_) {
    // Cancelled and moved in one transaction: a refused move leaves the series as it was.
    if (!engine::detachOccurrence(engine, occurrence,
                                  [&] { return ApplyPendingMove(user_, *move_, bookingId_, -1); })) {
      alert(engine.Message);
    }
    showSchedule(session());
    return;
  }
  if (openEditor_) {
    showBookingEditor(session(), EditorStart{single.Resource, occurrence.date, {}, {}}, occurrence);
  } else {
    showSchedule(session());
  }
}

void TfrmRecur::bitbtnCancelClick() { showSchedule(session()); }

}  // namespace pages
