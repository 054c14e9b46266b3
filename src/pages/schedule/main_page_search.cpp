// Find Next on the schedule page: steps through the last search's matches and shows each
// in the schedule.
#include "db/query.h"
#include "pages/schedule/main_page.h"
#include "pages/schedule/schedule_view.h"
#include "session/user_session.h"
#include "util/translate.h"

namespace pages {

using util::TranslateText;

void TfrmMain::FindNext() {
  db::Query& matches = user_.qrySearch;
  if (!matches.active()) {
    alert(TranslateText("You must search for an appointment before finding the next one."));
    return;
  }
  if (matches.isEmpty()) {
    alert(TranslateText("No bookings matching criteria were found."));
    return;
  }
  // Week views cannot show one occurrence on its own; unavailable periods are no matches.
  const bool weekView = IsWeekView(user_.Config.GridState);
  while (!matches.eof()) {
    const std::int64_t id = matches.field("ID").asInteger();
    if (weekView || id == -1) {
      matches.next();
      continue;
    }
    const std::string resource = matches.field("Resource").asText();
    if (cboResource_.indexOf(resource) >= 0) cboResource_.setText(resource);
    // The resource shown is the session's, so pages opened from here come back to it.
    user_.Config.LastRoom = cboResource_.text();
    user_.SessionDate = matches.field("MeetingDate").asDate();
    showDate();
    BuildSchedule();
    for (int index = 0; index < Planner1_.itemCount(); ++index) {
      if (Planner1_.itemTag(index) == id) {
        Planner1_.setSelectedIndex(index);
        break;
      }
    }
    matches.next();
    return;
  }
  alert(TranslateText("Finished searching."));
}

}  // namespace pages
