// Making each page, and the guards of the Options page and the data pages.
#include "pages/navigation.h"

#include <utility>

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

session::TIWUserSession& userOf(const web::Page& page) {
  return page.session().state<UserSessionState>().user();
}

}  // namespace

void showSchedule(web::Session& session) { session.show<TfrmMain>(); }

void showLogin(web::Session& session) { session.show<TfrmLogin>(); }

void showChangePassword(web::Session& session) { session.show<TfrmChangePassword>(); }

void showReports(web::Session& session, std::string resource) { session.show<TfrmReports>(std::move(resource)); }

void showSearch(web::Session& session, std::vector<std::string> resourceEntries, std::string selectedResource,
                std::string dateText) {
  session.show<TfrmSearch>(std::move(resourceEntries), std::move(selectedResource), std::move(dateText));
}

void showSearchResults(web::Session& session, const std::string& notice) {
  TfrmMain& schedule = session.show<TfrmMain>();
  if (!notice.empty()) schedule.alert(notice);
  schedule.FindNext();
}

void showBookingEditor(web::Session& session, EditorStart start, std::optional<engine::DetachedOccurrence> detach) {
  session.show<TfrmAddBooking>(std::move(start), std::move(detach));
}

void showRecurringChoice(web::Session& session, std::int64_t bookingId, bool openEditor,
                         std::optional<PendingMove> move) {
  session.show<TfrmRecur>(bookingId, openEditor, std::move(move));
}

void showOptions(web::Page& from) {
  if (auto refusal = session::configurationPageRefusal(userOf(from).Config)) {
    from.alert(*refusal);
    return;
  }
  from.session().show<TfrmConfig>();
}

void showDataPage(web::Page& from, DataPage page) {
  session::TIWUserSession& user = userOf(from);
  if (auto refusal = session::dataPagesRefusal(user.Config)) {
    from.alert(*refusal);
    return;
  }
  web::Session& session = from.session();
  switch (page) {
    case DataPage::kDataManager:
      session::OpenAllTables(user);
      session.show<TfrmTables>();
      return;
    case DataPage::kCategories: session.show<TfrmManageCategories>(); return;
    case DataPage::kContacts: session.show<TfrmManageContacts>(); return;
    case DataPage::kRAAG: session.show<TfrmManageRAAG>(); return;
    case DataPage::kResources: session.show<TfrmManageResources>(); return;
    case DataPage::kSecurity: session.show<TfrmManageSecurity>(); return;
    case DataPage::kStatus: session.show<TfrmManageStatus>(); return;
    case DataPage::kTopics: session.show<TfrmManageTopics>(); return;
  }
}

}  // namespace pages
