// Moving between pages. A page opens another only through these functions, so no page
// includes another page's header, and the rights that guard the Options page and the data
// pages are checked in this one place.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/detach_occurrence.h"
#include "pages/schedule/pending_move.h"
#include "util/date.h"

namespace web {
class Page;
class Session;
}  // namespace web

namespace pages {

// What the schedule page hands over for a new booking (BookingAction "A"): the resource
// selected, the schedule's date, and the From and To times when the user picked cells.
struct EditorStart {
  std::string resource;
  util::Date date;
  std::optional<util::Time> from = std::nullopt, to = std::nullopt;
};

// The pages open to every user. Each makes the page and shows it in place of the current one.
void showSchedule(web::Session& session);
void showLogin(web::Session& session);
void showChangePassword(web::Session& session);
// The user's tokens for programs, and the addresses of the user's calendar feeds.
void showApiTokens(web::Session& session);
void showCalendarFeeds(web::Session& session);
// `resource`: the resource chosen when the page opens; empty chooses none.
void showReports(web::Session& session, std::string resource = {});
// The search page with the schedule's resource list and choice, and its date text.
void showSearch(web::Session& session, std::vector<std::string> resourceEntries, std::string selectedResource,
                std::string dateText);
// The schedule once a search has filled the results: it moves to the first booking found, and
// shows `notice` as an alert first when it is not empty.
void showSearchResults(web::Session& session, const std::string& notice);
// The booking editor (see TfrmAddBooking for `start` and `detach`).
void showBookingEditor(web::Session& session, EditorStart start,
                       std::optional<engine::DetachedOccurrence> detach = std::nullopt);
// The choice between one occurrence and the whole series (see TfrmRecur).
void showRecurringChoice(web::Session& session, std::int64_t bookingId, bool openEditor,
                         std::optional<PendingMove> move);

// The Options page, for level "A" only; any other user gets the refusal as an alert on `from`,
// which stays.
void showOptions(web::Page& from);

enum class DataPage { kDataManager, kCategories, kContacts, kRAAG, kResources, kSecurity, kStatus, kTopics };
// A data page: the data manager (with every table opened first) or one of the record pages,
// for level "A", and "S" while SuperuserDataAccess is on; any other user gets the refusal as an
// alert on `from`, which stays.
void showDataPage(web::Page& from, DataPage page = DataPage::kDataManager);

// Back or Forward in the browser to the page named `place` (web::Page::place) while `from`
// is shown: the same show as the page's menu entry, with its refusals, and only while a user
// is logged in. A page that cannot be opened again on its own (the booking editor, the
// recurring choice, the search) gives way to the schedule; an unknown name changes nothing.
void returnTo(web::Page& from, const std::string& place);

}  // namespace pages
