// Making each page, and the guards of the Options page and the data pages.
#include "pages/navigation.h"

#include <iterator>
#include <string>
#include <utility>

#include "pages/account/api_tokens_page.h"
#include "pages/account/calendar_feeds_page.h"
#include "pages/admin/categories_page.h"
#include "pages/admin/contacts_page.h"
#include "pages/admin/raag_page.h"
#include "pages/admin/resources_page.h"
#include "pages/admin/status_page.h"
#include "pages/admin/topics_page.h"
#include "pages/admin/users_page.h"
#include "pages/booking/add_booking_page.h"
#include "pages/booking/recur_page.h"
#include "pages/booking/search_page.h"
#include "pages/config/config_page.h"
#include "pages/data_manager/data_manager_page.h"
#include "pages/reports/reports_page.h"
#include "pages/schedule/change_password_page.h"
#include "pages/schedule/login_page.h"
#include "pages/schedule/main_page.h"
#include "pages/user_session_state.h"
#include "session/access_rights.h"
#include "session/open_table.h"
#include "session/user_session.h"
#include "web/session.h"

namespace pages {
namespace {

// Builds pages in the session and tags them with a history name, which returnTo later maps back to
// a show function; the login page alone gets no name. Functions open to every user take the
// session. The guarded ones take the current page instead, because a refusal is alerted there
// before anything is replaced. The guards read the user's Config on each call, so a page reached
// through the history meets the same check as one opened from a menu.
session::TIWUserSession& userOf(const web::Page& page) {
  return page.session().state<UserSessionState>().user();
}

// The history names of the pages. The data pages' names follow DataPage's order.
constexpr const char* kSchedulePlace = "schedule";
constexpr const char* kPasswordPlace = "password";
constexpr const char* kTokensPlace = "tokens";
constexpr const char* kFeedsPlace = "feeds";
constexpr const char* kReportsPlace = "reports";
constexpr const char* kOptionsPlace = "options";
// This name and the next two are set on pages that returnTo answers with the schedule.
constexpr const char* kEditorPlace = "editor";
constexpr const char* kRecurringPlace = "recurring";
constexpr const char* kSearchPlace = "search";
// Used as an index in both directions: showDataPage reads entry 2, "contacts", for
// DataPage::kContacts, and returnTo casts a matching 2 back to that value. A change to the enum
// needs the same change at the same position here.
constexpr const char* kDataPlaces[] = {"data",      "categories", "contacts", "raag",
                                      "resources", "security",   "status",   "topics"};

// Hands back the same page under its own type, so a caller can name the page and go on using it,
// as showSearchResults does.
template <class T>
T& placed(T& page, const char* place) {
  page.setPlace(place);
  return page;
}

}  // namespace

void showSchedule(web::Session& session) { placed(session.show<TfrmMain>(), kSchedulePlace); }

void showLogin(web::Session& session) { session.show<TfrmLogin>(); }

void showChangePassword(web::Session& session) { placed(session.show<TfrmChangePassword>(), kPasswordPlace); }

void showApiTokens(web::Session& session) { placed(session.show<TfrmApiTokens>(), kTokensPlace); }

void showCalendarFeeds(web::Session& session) { placed(session.show<TfrmCalendarFeeds>(), kFeedsPlace); }

// The history name does not carry the resource, so coming back through returnTo opens the page
// with none chosen.
void showReports(web::Session& session, std::string resource) {
  placed(session.show<TfrmReports>(std::move(resource)), kReportsPlace);
}

void showSearch(web::Session& session, std::vector<std::string> resourceEntries, std::string selectedResource,
                std::string dateText) {
  placed(session.show<TfrmSearch>(std::move(resourceEntries), std::move(selectedResource), std::move(dateText)),
         kSearchPlace);
}

void showSearchResults(web::Session& session, const std::string& notice) {
  // The reference is kept because the alert and FindNext must both act on the schedule page just
  // made.
  TfrmMain& schedule = placed(session.show<TfrmMain>(), kSchedulePlace);
  if (!notice.empty()) schedule.alert(notice);
  schedule.FindNext();
}

void showBookingEditor(web::Session& session, EditorStart start, std::optional<engine::DetachedOccurrence> detach) {
  placed(session.show<TfrmAddBooking>(std::move(start), std::move(detach)), kEditorPlace);
}

void showRecurringChoice(web::Session& session, std::int64_t bookingId, bool openEditor,
                         std::optional<PendingMove> move) {
  placed(session.show<TfrmRecur>(bookingId, openEditor, std::move(move)), kRecurringPlace);
}

void showOptions(web::Page& from) {
  // A refusal holds the message to show, and an empty optional means the user may go on. Returning
  // before show is what keeps the current page in place.
  if (auto refusal = session::configurationPageRefusal(userOf(from).Config)) {
    from.alert(*refusal);
    return;
  }
  placed(from.session().show<TfrmConfig>(), kOptionsPlace);
}

void showDataPage(web::Page& from, DataPage page) {
  session::TIWUserSession& user = userOf(from);
  if (auto refusal = session::dataPagesRefusal(user.Config)) {
    from.alert(*refusal);
    return;
  }
  web::Session& session = from.session();
  // The enum's value is the index, which holds only while DataPage numbers its values from 0
  // without gaps.
  const char* place = kDataPlaces[static_cast<int>(page)];
  switch (page) {
    case DataPage::kDataManager:
      // The tables are opened before the page is made, and only after the guard above, so a
      // refused user opens none.
      session::OpenAllTables(user);
      placed(session.show<TfrmTables>(), place);
      return;
    case DataPage::kCategories: placed(session.show<TfrmManageCategories>(), place); return;
    case DataPage::kContacts: placed(session.show<TfrmManageContacts>(), place); return;
    case DataPage::kRAAG: placed(session.show<TfrmManageRAAG>(), place); return;
    case DataPage::kResources: placed(session.show<TfrmManageResources>(), place); return;
    case DataPage::kSecurity: placed(session.show<TfrmManageSecurity>(), place); return;
    case DataPage::kStatus: placed(session.show<TfrmManageStatus>(), place); return;
    case DataPage::kTopics: placed(session.show<TfrmManageTopics>(), place); return;
  }
}

void returnTo(web::Page& from, const std::string& place) {
  web::Session& session = from.session();
  // Before a login, and after a logout, no history entry leads anywhere but the login page.
  if (!session.owner()) return;
  // A name alone cannot rebuild the last three: the editor needs its EditorStart, the recurring
  // choice a booking id, and the search its resource list and date text.
  if (place == kSchedulePlace || place == kEditorPlace || place == kRecurringPlace || place == kSearchPlace) {
    showSchedule(session);
  } else if (place == kPasswordPlace) {
    showChangePassword(session);
  } else if (place == kTokensPlace) {
    showApiTokens(session);
  } else if (place == kFeedsPlace) {
    showCalendarFeeds(session);
  } else if (place == kReportsPlace) {
    showReports(session);
  } else if (place == kOptionsPlace) {
    // Takes the page rather than the session, so that a user whose rights have been withdrawn
    // meanwhile sees the refusal on the page they are on.
    showOptions(from);
  } else {
    // The names in the table all differ, so at most one entry matches. A name found nowhere runs
    // through the loop without effect.
    for (int page = 0; page < static_cast<int>(std::size(kDataPlaces)); ++page) {
      if (place == kDataPlaces[page]) showDataPage(from, static_cast<DataPage>(page));
    }
  }
}

}  // namespace pages
