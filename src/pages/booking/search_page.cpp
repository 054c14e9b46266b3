// The search page: its fields and Find.
#include "pages/booking/search_page.h"

#include "config/config.h"
#include "engine/expansion_drivers.h"
#include "engine/search_results.h"
#include "pages/booking/booking_form.h"
#include "pages/navigation.h"
#include "pages/user_session_state.h"
#include "session/user_session.h"
#include "util/ascii.h"
#include "util/text.h"
#include "util/translate.h"
#include "web/session.h"

namespace pages {

using util::TranslateText;

// Sets up the search criteria from the schedule page's resource list and date text, then turns
// them into one expansion run when Find is pressed. The click handler validates both dates and the
// length of the period before it touches the session's engine, so a refused search leaves the
// engine's bounds as they were. After that it fills the engine's series and day bounds, runs the
// expansion, opens the user's result query and moves on to the results. Cancel returns to the
// schedule without running anything.
TfrmSearch::TfrmSearch(UserSessionState& state, std::vector<std::string> resourceEntries, std::string selectedResource,
                       std::string dateText)
    : web::Page(state), user_(state.user()) {
  const config::TConfig& config = user_.Config;
  const std::string title = TranslateText("Find Existing Booking");
  setTitle(title);
  setHint(title);
  rgnSearch_.setCaption(title).setCaptionHeading();
  lblRoom_.setCaption(config.ResourceTerm.empty() ? TranslateText("Resource:") : config.ResourceTerm + ":")
      .setFor(cboRoom_);
  lblDates_.setCaption(TranslateText("Dates"));
  lblFrom_.setCaption(TranslateText("From:")).setFor(dteFrom_);
  lblTo_.setCaption(TranslateText("To:")).setFor(dteTo_);
  lblTopic_.setCaption((config.TopicTerm.empty() ? TranslateText("Topic") : config.TopicTerm) + ":").setFor(edtTopic_);
  lblNotes_.setCaption((config.NotesTerm.empty() ? TranslateText("Notes") : config.NotesTerm) + ":").setFor(edtNotes_);
  lblContact_.setCaption(TranslateText("Contact:")).setFor(edtContact_);
  lblAttendees_.setCaption(TranslateText("Attendees:")).setFor(edtAttendees_);
  chkCaseSensitive_.setCaption(TranslateText("Case sensitive"));
  btnFind_.setCaption(TranslateText("Find")).setHint(TranslateText("Search for available people within time period"));
  btnFind_.setDefault(true).onClick([this] { btnFindClick(); });
  // Kept for its place on the page; stepping through matches is the schedule page's.
  btnFindNext_.setCaption(TranslateText("Next")).setVisible(false);
  bitbtnCancel_.setCaption(TranslateText("Cancel")).setHint(TranslateText("Cancel the booking"));
  bitbtnCancel_.setCancel(true).onClick([this] { bitbtnCancelClick(); });
  bnHelp_.setCaption(TranslateText("Help")).onClick([this] { bnHelpClick(); });

  // Emptiness is tested first because back() on an empty vector is undefined. The entry is
  // compared in its translated form, as the schedule page shows it: "Room 1", "Find available"
  // becomes "Room 1", "Any Resource".
  if (!resourceEntries.empty() && resourceEntries.back() == TranslateText("Find available")) resourceEntries.pop_back();
  resourceEntries.push_back(TranslateText("Any Resource"));
  cboRoom_.setItems(std::move(resourceEntries));
  cboRoom_.setText(selectedResource);
  const std::string dateFormat = booking::PickerDateFormat(config.locale);
  dteFrom_.setDateFormat(dateFormat).setText(dateText);
  dteTo_.setDateFormat(dateFormat);
  // To is filled only when the incoming text reads as a date; otherwise it is left as created. A
  // start of 1 March gives 31 March.
  if (const auto from = booking::ReadDate(dateText, config.locale)) {
    dteTo_.setText(util::formatDate(from->addDays(30), config.locale));
  }
}

void TfrmSearch::btnFindClick() {
  const config::TConfig& config = user_.Config;
  engine::TSchedule& engine = *user_.Schedule;
  const auto from = booking::ReadDate(dteFrom_.text(), config.locale);
  if (!from) {
    alert(booking::InvalidDateMessage(dteFrom_.text()));
    return;
  }
  const auto to = booking::ReadDate(dteTo_.text(), config.locale);
  if (!to) {
    alert(booking::InvalidDateMessage(dteTo_.text()));
    return;
  }
  // daysUntil counts the steps between the dates, so a period with both ends included holds one
  // day more. That is why the test is >=: with a limit of 10, 1 to 10 March gives 9 and passes,
  // while 1 to 11 March gives 10 and is refused.
  if (from->daysUntil(*to) >= engine::kMaxSearchDays) {
    alert(TranslateText("A search covers at most") + " " + std::to_string(engine::kMaxSearchDays) + " " +
          TranslateText("days; choose a shorter period."));
    return;
  }
  engine.SeriesStart = *from;
  engine.SeriesEnd = *to;
  // Both bounds carry the configured times of day on a default date; the days searched travel
  // separately in SeriesStart, SeriesEnd and the request.
  engine.BookStart = util::DateTime(util::Date(), config.StartTime);
  engine.BookEnd = util::DateTime(util::Date(), config.EndTime);
  engine.Category = user_.SessionCategory;
  engine::ExpansionRequest request;
  request.search = true;
  request.resource = util::trimBlanks(cboRoom_.text());
  request.first = *from;
  request.last = *to;
  // Letters are compared without regard to case whether or not the box is ticked.
  request.topic = edtTopic_.text();
  request.notes = edtNotes_.text();
  request.contact = edtContact_.text();
  request.attendee = edtAttendees_.text();
  request.rowLimit = engine::kMaxSearchResults;
  // The run comes before openSearchResults, which opens the rows it makes. `cut` is kept from the
  // run because it decides the notice handed to the results page.
  const bool cut = engine::RunExpansion(engine, request).cut;
  engine::openSearchResults(engine, user_.qrySearch);
  user_.SearchForward = true;
  showSearchResults(session(), cut ? TranslateText("Only the first") + " " +
                                          std::to_string(engine::kMaxSearchResults) + " " +
                                          TranslateText("bookings are shown; narrow the search.")
                                    : std::string());
}

void TfrmSearch::bitbtnCancelClick() { showSchedule(session()); }

void TfrmSearch::bnHelpClick() { openWindow("/Files/find.html"); }

}  // namespace pages
